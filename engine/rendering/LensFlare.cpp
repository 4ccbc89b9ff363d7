#include "engine/rendering/LensFlare.h"

#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Half the height of a flare of brightness 1, as a share of half the view's height.
constexpr float kHalfSizeAtBrightnessOne = 0.2f;

std::vector<LensFlare*>& Registry() {
    static std::vector<LensFlare*> flares;
    return flares;
}

} // namespace

TARNEL_REGISTER(LensFlare, Behaviour) {
    t.Field("brightness", &LensFlare::brightness)
        .Field("color", &LensFlare::color)
        .Field("fadeSpeed", &LensFlare::fadeSpeed);
}

const std::vector<LensFlare*>& LensFlare::All() {
    return Registry();
}

void LensFlare::OnEnable() {
    fade_ = 0.0f;
    inView_ = false;
    Registry().push_back(this);
}

void LensFlare::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void LensFlare::Update() {
    // Real time: a flare still fades in while the game is paused.
    if (fadeSpeed > 0.0f)
        fade_ = MoveTowards(fade_, inView_ ? 1.0f : 0.0f, fadeSpeed * Time::UnscaledDeltaTime());
    inView_ = false;
}

void LensFlare::DrawVisible(GraphicsDevice& device, int cullingMask, const Matrix4x4& clipFromWorld,
                            const RenderView& view) {
    for (LensFlare* flare : Registry()) {
        const int layer = flare->gameObject()->layer;
        if (layer < 0 || layer >= 32 || ((cullingMask >> layer) & 1) == 0) continue;
        const glm::vec4 clip = clipFromWorld * glm::vec4(flare->transform()->position(), 1.0f);
        // In front of the camera and inside all six planes.
        if (clip.w <= 0.0f || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w ||
            std::abs(clip.z) > clip.w)
            continue;
        flare->inView_ = true;
        flare->Draw(device, clip, clipFromWorld, view);
    }
}

void LensFlare::Draw(GraphicsDevice& device, const glm::vec4& clip, const Matrix4x4& clipFromWorld,
                     const RenderView& view) {
    const float fade = fadeSpeed > 0.0f ? fade_ : 1.0f;
    if (brightness <= 0.0f || fade <= 0.0f) return;
    if (materialDevice_ != device.Id()) {
        materialDevice_ = device.Id();
        material_ = std::make_unique<Material>(device.Shaders().Find("LensFlare"));
        material_->name = "LensFlare";
    }
    // How far clip y moves per world unit along the camera's up axis: turns a share of the view's
    // height into world units at the flare's depth, for perspective and orthographic cameras alike.
    const float clipPerUnit = (clipFromWorld * glm::vec4(view.up, 0.0f)).y;
    if (clipPerUnit <= 0.0f) return;
    const float halfSize = kHalfSizeAtBrightnessOne * brightness * clip.w / clipPerUnit;

    if (mesh_.SubMeshCount() == 0) {
        mesh_.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh_.SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh_.SetIndices({0, 1, 2, 0, 2, 3});
    }
    Matrix4x4 model(1.0f);
    model[0] = glm::vec4(view.right * halfSize, 0.0f);
    model[1] = glm::vec4(view.up * halfSize, 0.0f);
    model[2] = glm::vec4(view.forward, 0.0f);
    model[3] = glm::vec4(transform()->position(), 1.0f);
    material_->SetColor("_Color", {color.r * fade, color.g * fade, color.b * fade, color.a});
    for (int pass = 0; pass < material_->PassCount(); ++pass)
        device.DrawMesh(mesh_, 0, *material_, pass, model);
}

} // namespace engine
