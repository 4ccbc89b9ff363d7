/*
 * Keeps the list of enabled renderers that RenderSystem walks, and gives renderers and mesh
 * filters private copies of shared assets on demand. The list holds plain pointers without
 * ownership, so OnEnable adds an entry and both OnDisable and the destructor take it out.
 */
#include "engine/rendering/Renderer.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
} // namespace

TARNEL_REGISTER(Renderer, Behaviour) {
    t.Field("materials", &Renderer::sharedMaterials);
}

Renderer::~Renderer() {
    // Covers a renderer destroyed while still listed; if it is already gone, nothing is erased.
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    // Instances that left their slots are dropped first, so a freed one never passes for ours.
    std::erase_if(instances_, [&](const std::shared_ptr<Material>& i) {
        return std::find(sharedMaterials.begin(), sharedMaterials.end(), i) == sharedMaterials.end();
    });
    // Two slots sharing one material get two separate copies, and a second call copies nothing.
    // Empty slots stay empty.
    for (auto& slot : sharedMaterials) {
        if (!slot || std::find(instances_.begin(), instances_.end(), slot) != instances_.end()) continue;
        auto copy = std::make_shared<Material>(*slot);
        copy->name = slot->name + " (Instance)";
        slot = copy;
        instances_.push_back(std::move(copy));
    }
    return sharedMaterials;
}

// Copies the materials of all slots, not just the first. The pointer stays valid while the slot
// holds that instance.
Material* Renderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    return materials()[0].get();
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

void Renderer::OnEnable() {
    Registry().push_back(this);
}

void Renderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // Render clears the flag only for listed renderers, so it has to be cleared on leaving.
    visible_ = false;
}

TARNEL_REGISTER(MeshFilter, Component) {
    t.Field("mesh", &MeshFilter::sharedMesh);
}

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    // Assigning another mesh makes this differ again, so the next access copies anew. The weak
    // pointer lets a replaced copy be freed.
    if (ownMesh_.lock() != sharedMesh) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        ownMesh_ = sharedMesh;
    }
    return sharedMesh.get();
}

TARNEL_REGISTER(MeshRenderer, Renderer) {}

// The filter is looked up on each call, so a swapped mesh shows at the next draw.
const Mesh* MeshRenderer::PrepareMesh(const RenderView&, Matrix4x4& model) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return nullptr;
    model = transform()->localToWorldMatrix();
    return filter->sharedMesh.get();
}

} // namespace engine
