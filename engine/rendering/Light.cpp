/*
 * Keeps one shared list of the enabled lights, which OnEnable and OnDisable maintain and All()
 * exposes by reference, so a caller looping over it must not enable or disable lights meanwhile.
 */
#include "engine/rendering/Light.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
} // namespace

TARNEL_REGISTER(Light, Behaviour) {
    t.Field("lightType", &Light::type) // "type" names the component in content
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);
}

const std::vector<Light*>& Light::All() {
    return Registry();
}

void Light::OnEnable() {
    Registry().push_back(this);
}

void Light::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

} // namespace engine
