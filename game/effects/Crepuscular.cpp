/*
 * Draws the light shafts by passing the camera's image through a private copy of the material.
 * Start makes the copy and notes its weight, OnRenderImage aims and draws, and SetEffectActive
 * starts a coroutine that changes nothing but the weight. Until Start has run with a material set,
 * fades do nothing.
 */
#include "game/effects/Crepuscular.h"

#include "engine/math/Math.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/time/Clock.h"
#include "game/effects/RenderPathLinks.h"

TARNEL_REGISTER(Crepuscular, engine::Behaviour) {
    t.Field("material", &Crepuscular::material).Field("light", &Crepuscular::light);
    t.Method("SetEffectActive", &Crepuscular::SetEffectActive)
        .Method("SetEffectEnabled", &Crepuscular::SetEffectEnabled);
}

void Crepuscular::Start() {
    if (!material) return;
    // Copied because the weight and light position are rewritten at run time, which must not reach
    // the material the scene assigned.
    _material = std::make_shared<engine::Material>(*material);
    _originalWeight = _material->GetFloat("_Weight");
}

float Crepuscular::Weight() const {
    return _material ? _material->GetFloat("_Weight") : 0;
}

bool Crepuscular::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    engine::GraphicsDevice* device = engine::GraphicsDevice::Current();
    if (!device) return true;
    // Without a game shell the own camera places the light; with a shell but no active camera the
    // light stays where it was.
    _myCamera =
        RenderPathLinks::activeCamera ? RenderPathLinks::activeCamera() : GetComponent<engine::Camera>();
    if (_material && light && _myCamera) {
        const engine::Vector3 toward = transform()->position() - light->forward();
        _material->SetVector("_LightPos", glm::vec4(_myCamera->WorldToViewportPoint(toward), 0));
    }
    device->Blit(source, destination, _material.get(), 0);
    return true;
}

void Crepuscular::SetEffectActive(bool state) {
    if (!isActiveAndEnabled() || !_material) return;
    // Two fades left running together would both write _Weight in the same frame.
    if (_fade.IsRunning()) StopCoroutine(_fade);
    _fade = StartCoroutine(state ? IE_FadeWeight(0, _originalWeight) : IE_FadeWeight(_originalWeight, 0));
}

engine::Routine Crepuscular::IE_FadeWeight(float from, float to) {
    float t = 0;
    while (t < 1) {
        // With frames of 0.1 s, t goes 0.3, 0.6, 0.9, 1.2, so the fade takes four steps.
        t += 3 * engine::Time::DeltaTime();
        _material->SetFloat("_Weight", engine::Lerp(from, to, t));
        co_await engine::WaitForNextFrame{};
    }
}
