#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

// Where a camera looks from while renderers build their geometry for it (camera-facing quads).
struct RenderView {
    Vector3 position{0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
};

// Draws a mesh with one material per submesh. Slots beyond the submesh count draw the last submesh
// again (an overlay material). The shared materials are assets or instances; materials() turns
// every slot this renderer does not own into its own copy, so edits through it stay on this renderer.
class Renderer : public Behaviour {
    TARNEL_OBJECT(Renderer)
public:
    ~Renderer() override;

    std::vector<std::shared_ptr<Material>> sharedMaterials;

    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own instances, copied from the shared ones on first access.
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m) { sharedMaterials = std::move(m); }
    // The first slot's instance; null when there is no slot.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    // Drawn by some camera during the last render.
    bool isVisible() const { return visible_; }

    // The enabled renderers on active objects.
    static const std::vector<Renderer*>& All();

    // The mesh to draw for this view with its model matrix; null when there is nothing to draw.
    virtual const Mesh* PrepareMesh(const RenderView& view, Matrix4x4& model) = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    bool visible_ = false;
    std::vector<std::shared_ptr<Material>> instances_;
};

// The mesh a renderer on the same object draws.
class MeshFilter : public Component {
    TARNEL_OBJECT(MeshFilter)
public:
    std::shared_ptr<Mesh> sharedMesh;

    // This object's own copy of the mesh, made on first access; changes stay on this object.
    Mesh* mesh();
    void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }

private:
    std::weak_ptr<Mesh> ownMesh_;
};

class MeshRenderer : public Renderer {
    TARNEL_OBJECT(MeshRenderer)
public:
    const Mesh* PrepareMesh(const RenderView& view, Matrix4x4& model) override;
};

} // namespace engine
