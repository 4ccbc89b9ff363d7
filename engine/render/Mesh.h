#pragma once
#include "engine/math/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuSlot.h"

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Triangles with per-vertex position, normal, uv and colour, split into submeshes (one per
// material slot). Front faces wind clockwise as seen from the front, as in any left-handed world:
// cross(b - a, c - a) points out of the face.
class Mesh {
public:
    // Content names it by its path under assets/.
    using IsAsset = void;

    std::string name;

    const std::vector<glm::vec3>& Vertices() const { return vertices_; }
    // Also recalculates the bounds.
    void SetVertices(std::vector<glm::vec3> vertices);
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    void SetNormals(std::vector<glm::vec3> normals);
    const std::vector<glm::vec2>& Uv() const { return uv_; }
    void SetUv(std::vector<glm::vec2> uv);
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);

    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Triangle list of a submesh; out of range gives an empty list.
    const std::vector<uint32_t>& Indices(int submesh = 0) const;
    // Grows the submesh count to fit.
    void SetIndices(std::vector<uint32_t> indices, int submesh = 0);

    const Bounds& GetBounds() const { return bounds_; }
    // Overrides the bounds until the vertices change (culling margins).
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    void RecalculateBounds();
    // Smooth normals from the triangles, weighted by face area.
    void RecalculateNormals();

    // Empty when the mesh can be drawn: attribute arrays empty or as long as the vertices,
    // indices in range and in whole triangles. Checked once per change of the data.
    const std::string& Validate() const;

    uint64_t Version() const { return version_; }
    GpuSlot& Gpu() const { return gpu_; }

private:
    std::string Check() const;

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable uint64_t checkedVersion_ = 0;
    mutable std::string problem_;
    mutable GpuSlot gpu_;
};

} // namespace engine
