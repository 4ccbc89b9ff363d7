#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/rendering/Camera.h"

// Gives two portal cameras screen-sized targets and shows each on its portal material.
class PortalTextureSetup : public engine::Behaviour {
    TARNEL_OBJECT(PortalTextureSetup)
public:
    engine::Ref<engine::Camera> cameraA;
    engine::Ref<engine::Camera> cameraB;
    std::shared_ptr<engine::Material> cameraMatA;
    std::shared_ptr<engine::Material> cameraMatB;

    void Start() override;
};
