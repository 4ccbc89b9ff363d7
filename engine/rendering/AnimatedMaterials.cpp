// Animation clips that key a material property change the renderer's own copies, never the shared asset.
#include <variant>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/rendering/Renderer.h"

namespace engine {

namespace {

void ApplyToRenderer(Transform& target, const std::string& property, const MaterialPropertyValue& value) {
    auto* renderer = target.GetComponent<Renderer>();
    if (!renderer) return;
    for (auto& material : renderer->materials()) {
        if (!material || !material->HasProperty(property)) continue;
        if (auto* f = std::get_if<float>(&value)) material->SetFloat(property, *f);
        else material->SetColor(property, std::get<Color>(value));
    }
}

[[maybe_unused]] const bool sinkWired = [] {
    Animator::materialPropertySink = ApplyToRenderer;
    return true;
}();

} // namespace

} // namespace engine
