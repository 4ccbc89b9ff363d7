#include "game/world/Portal.h"

#include "engine/core/LayerMask.h"
#include "game/ui/GameGUI.h"
#include "game/world/PortalMirror.h"
#include "game/world/PortalTeleporter.h"

TARNEL_REGISTER(Portal, engine::Behaviour) {
    t.Field("portalCamera", &Portal::portalCamera)
        .Field("pairPortal", &Portal::pairPortal)
        .Field("_portalLoopAudio", &Portal::_portalLoopAudio)
        .Field("_portalOutAudio", &Portal::_portalOutAudio)
        .Field("_portalInScale", &Portal::_portalInScale)
        .Field("_portalOutScale", &Portal::_portalOutScale)
        .Field("_explosionOutGO", &Portal::_explosionOutGO)
        .Field("_effectGO", &Portal::_effectGO)
        .Field("_readyEffectGO", &Portal::_readyEffectGO)
        .Field("_outPosition", &Portal::_outPosition)
        .Field("_myTeleporter", &Portal::_myTeleporter)
        .Field("_layerObjects", &Portal::_layerObjects);
    t.Method("Activate", &Portal::Activate)
        .Method("Deactivate", &Portal::Deactivate)
        .Method("ResetToStart", &Portal::ResetToStart)
        .Method("SetIsReady", &Portal::SetIsReady);
}

namespace {

void ShowObject(const engine::Ref<engine::GameObject>& go, bool state) {
    if (go) go->SetActive(state);
}

void EnableScale(const engine::Ref<ScaleAnimation>& animation, bool state) {
    if (animation) animation->SetEnabled(state);
}

} // namespace

void Portal::Awake() {
    if (portalCamera) portalCamera->SetEnabled(false);
    if (PortalTeleporter* teleporter = _myTeleporter.Get())
        teleporter->OnPlayerTeleported.Add(this, &Portal::OnPlayerTeleporterUsed);
}

void Portal::OnPlayerTeleporterUsed() {
    OnPlayerTeleported.Invoke(this);
}

void Portal::LateUpdate() {
    if (!portalCamera || !portalCamera->enabled()) return;
    const GameGUI* gui = GameGUI::Instance();
    UpdateView(gui ? gui->GetActiveCamera() : engine::Camera::main());
}

void Portal::UpdateView(const engine::Camera* viewer) {
    engine::Camera* camera = portalCamera.Get();
    Portal* pair = pairPortal.Get();
    if (!viewer || !camera || !pair || viewer->gameObject()->CompareTag(PortalCameraTag)) return;
    camera->SetProjectionMatrix(viewer->projectionMatrix());
    const engine::Transform& view = *viewer->transform();
    const PortalMirror::Pose pose =
        PortalMirror::ViewThrough(*transform(), *pair->transform(), view.position(), view.forward());
    camera->transform()->SetPositionAndRotation(pose.position, engine::LookRotation(pose.forward));
}

void Portal::Activate() {
    if (_isActive) return;
    _isActive = true;
    StopAllCoroutines();
    // Opened again before its close showed: it still looks open.
    if (!_deactivateAnimStart) return;
    _deactivateAnimStart = false;
    StartCoroutine(IE_Open());
}

engine::Routine Portal::IE_Open() {
    SetLayer("Overworld");
    EnableScale(_portalInScale, true);
    EnableScale(_portalOutScale, false);
    if (portalCamera) portalCamera->SetEnabled(true);
    ShowObject(_explosionOutGO, false);
    Restart(_effectGO.Get());
    co_await engine::WaitForSeconds(OpenGlowDelay);
    ShowObject(_readyEffectGO, false);
    if (_portalLoopAudio) _portalLoopAudio->Source().Play();
}

void Portal::Deactivate() {
    // A closed portal has no closing show to play.
    if (!_isActive) return;
    StopAllCoroutines();
    _isActive = false;
    StartCoroutine(IE_Close());
}

engine::Routine Portal::IE_Close() {
    co_await engine::WaitForSeconds(CloseBurstDelay);
    _deactivateAnimStart = true;
    if (_portalOutAudio) _portalOutAudio->Source().Play();
    Restart(_explosionOutGO.Get());
    co_await engine::WaitForSeconds(CloseScaleDelay);
    EnableScale(_portalInScale, false);
    if (_portalOutScale) {
        _portalOutScale->SetStartScale({1.5f, 1.5f, 1.5f});
        _portalOutScale->SetEnabled(true);
    }
    if (_portalLoopAudio) _portalLoopAudio->Source().Stop();
    co_await engine::WaitForSeconds(CloseGlowDelay);
    ShowObject(_readyEffectGO, _isReady);
    if (portalCamera) portalCamera->SetEnabled(false);
    co_await engine::WaitForSeconds(CloseEffectDelay);
    ShowObject(_effectGO, false);
    SetLayer("Default");
}

void Portal::ResetToStart() {
    _deactivateAnimStart = true;
    _isActive = false;
    StopAllCoroutines();
    EnableScale(_portalInScale, false);
    EnableScale(_portalOutScale, false);
    if (_portalLoopAudio) _portalLoopAudio->Source().Stop();
    ShowObject(_readyEffectGO, _isReady);
    if (portalCamera) portalCamera->SetEnabled(false);
    ShowObject(_effectGO, false);
    SetLayer("Default");
}

void Portal::SetIsReady(bool value) {
    _isReady = value;
    if (_isActive || !_readyEffectGO) return;
    _readyEffectGO->SetActive(false);
    _readyEffectGO->SetActive(value);
}

void Portal::SetLayer(const char* layerName) {
    const int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) return;
    for (const auto& go : _layerObjects)
        if (go) go->layer = layer;
}

void Portal::Restart(engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    go->SetActive(true);
}
