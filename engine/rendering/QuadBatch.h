#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

// Camera-facing quads gathered for one draw (lines, particles), then moved into a mesh.
struct QuadBatch {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;

    // Corners in order round the quad, drawn as the triangles 0-1-2 and 0-2-3.
    void Add(const std::array<Vector3, 4>& corners, const Vector3& normal,
             const std::array<Vector2, 4>& cornerUv, const std::array<Color, 4>& cornerColors) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), corners.begin(), corners.end());
        normals.insert(normals.end(), 4, normal);
        uv.insert(uv.end(), cornerUv.begin(), cornerUv.end());
        colors.insert(colors.end(), cornerColors.begin(), cornerColors.end());
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    bool Empty() const { return indices.empty(); }
    void MoveInto(Mesh& mesh) {
        mesh.SetVertices(std::move(vertices));
        mesh.SetNormals(std::move(normals));
        mesh.SetUv(std::move(uv));
        mesh.SetColors(std::move(colors));
        mesh.SetIndices(std::move(indices));
    }
};

} // namespace engine
