/*
 * Holds vertex attributes and index lists, and derives bounds, normals and a validity message from
 * them. The setters that replace this data raise version_, and Validate reruns Check only when
 * that number has moved since its last run. Setters accept arrays of mismatched length, so a mesh
 * can be filled in any order and is judged as a whole afterwards.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include <utility>

namespace engine {

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    ++version_;
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    ++version_;
}

void Mesh::SetUv(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<size_t>(count < 0 ? 0 : count));
    ++version_;
}

const std::vector<uint32_t>& Mesh::Indices(int submesh) const {
    // Static, so the reference returned for an out-of-range submesh stays valid after the call.
    static const std::vector<uint32_t> none;
    return submesh >= 0 && submesh < SubMeshCount() ? submeshes_[static_cast<size_t>(submesh)] : none;
}

void Mesh::SetIndices(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    // Submeshes skipped over stay empty: setting submesh 2 on a new mesh gives three, with 0 and 1
    // empty.
    if (submesh >= SubMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, not zero, so a mesh away from the origin does not get bounds
    // stretched to it.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const glm::vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
    for (const auto& indices : submeshes_) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // Normals may be computed before Validate has run, so triangles with bad indices are
            // skipped here.
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // Left unnormalised: its length is twice the triangle's area, which gives larger faces
            // more weight in the sums.
            const glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex without triangles, or whose face normals cancel out, has length 0 and gets +Y
        // instead of a division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    }
    SetNormals(std::move(normals));
}

const std::string& Mesh::Validate() const {
    // version_ starts at 1 and checkedVersion_ at 0, so the first call runs the check.
    if (checkedVersion_ != version_) {
        checkedVersion_ = version_;
        problem_ = Check();
    }
    return problem_;
}

std::string Mesh::Check() const {
    const size_t count = vertices_.size();
    if (!normals_.empty() && normals_.size() != count) return "normal count differs from vertex count";
    if (!uv_.empty() && uv_.size() != count) return "uv count differs from vertex count";
    if (!colors_.empty() && colors_.size() != count) return "colour count differs from vertex count";
    for (size_t s = 0; s < submeshes_.size(); ++s) {
        if (submeshes_[s].size() % 3 != 0)
            return "submesh " + std::to_string(s) + " index count is not a multiple of 3";
        for (uint32_t index : submeshes_[s])
            if (index >= count)
                return "submesh " + std::to_string(s) + " index " + std::to_string(index) + " out of range";
    }
    return {};
}

} // namespace engine
