/*
 * On start, each of the two cameras gets a render target of its own, which is then handed to the
 * matching material as its main texture. A missing camera skips its pair, while a missing material
 * still leaves the camera with a target.
 */
#include "game/world/PortalTextureSetup.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"

TARNEL_REGISTER(PortalTextureSetup, engine::Behaviour) {
    t.Field("cameraA", &PortalTextureSetup::cameraA)
        .Field("cameraB", &PortalTextureSetup::cameraB)
        .Field("cameraMatA", &PortalTextureSetup::cameraMatA)
        .Field("cameraMatB", &PortalTextureSetup::cameraMatB);
}

namespace {
void Setup(engine::Camera* camera, engine::Material* material) {
    if (!camera) return;
    // An old target has to go first, or TargetSize would report its size.
    camera->targetTexture.reset();
    // The screen, as the camera sees it without a target.
    const glm::ivec2 size = camera->TargetSize();
    camera->targetTexture = std::make_shared<engine::RenderTexture>(size.x, size.y, 24);
    if (material) material->SetMainTexture(camera->targetTexture);
}
} // namespace

void PortalTextureSetup::Start() {
    Setup(cameraA.Get(), cameraMatA.get());
    Setup(cameraB.Get(), cameraMatB.get());
}
