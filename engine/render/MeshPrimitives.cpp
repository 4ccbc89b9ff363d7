/*
 * Generates simple shapes as meshes with normals and texture coordinates. Each Create function
 * fills a Builder with vertices, connects them by index, and ends with Build, which moves the
 * arrays into a new Mesh. Sphere, capsule and the cylinder's wall are profiles of rings passed to
 * Revolve; the flat shapes add their vertices directly. Winding is settled centrally in
 * Builder::Triangle from the vertex normals, so normals must be right before triangles are added.
 */
#include "engine/render/MeshPrimitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> indices;

    // Grows the three arrays together, so the returned index is valid in each of them.
    uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    // Winds each triangle so it faces along its vertex normals; degenerate ones (at poles) are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // Compares the squared length of the cross product, which is twice the area: triangles
        // smaller than about 5e-7 square units are dropped.
        if (glm::dot(face, face) < 1e-12f) return;
        if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Corners go round the outline in either direction. Each half is tested by itself, so where
    // two corners meet at a pole, one triangle is dropped and the other kept.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A grid of (columns + 1) x (rows + 1) vertices, connected row by row.
    void Grid(uint32_t first, int columns, int rows) {
        // With 2 columns the stride is 3, so from first = 0 the cell at row 1, column 0 has i = 3
        // and joins vertices 3, 4, 7 and 6.
        const uint32_t stride = static_cast<uint32_t>(columns) + 1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
                Quad(i, i + 1, i + stride + 1, i + stride);
            }
    }

    // Moves the arrays out, so a Builder is good for one mesh. The indices go to submesh 0.
    std::shared_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUv(std::move(uv));
        mesh->SetIndices(std::move(indices));
        return mesh;
    }
};

// Unit direction on the XZ plane: angle 0 is +X and a quarter turn is +Z.
glm::vec3 Radial(float angle) {
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

// Rings of a shape turned about Y: each ring is a height, a radius and the normal's (radial, up) parts.
struct Ring {
    float y, radius, normalRadial, normalUp;
};

// Turns the profile into a grid with one row of vertices per ring. Rings must be listed in order
// along the profile, since neighbours in the list are joined. height must not be zero, as it
// divides the v coordinate, which runs from 0 at bottom to 1 at bottom + height.
void Revolve(Builder& b, const std::vector<Ring>& rings, int segments, float bottom, float height) {
    const uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (const Ring& ring : rings)
        for (int s = 0; s <= segments; ++s) {
            // s includes segments, so the first position is repeated with u = 1. Sharing one
            // vertex would squeeze the whole texture backwards into the last segment. 24 segments
            // thus give 25 vertices per ring.
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 dir = Radial(u * kTau);
            const glm::vec3 n = glm::normalize(dir * ring.normalRadial + glm::vec3(0, ring.normalUp, 0));
            b.Add(dir * ring.radius + glm::vec3(0, ring.y, 0), n, {u, (ring.y - bottom) / height});
        }
    b.Grid(first, segments, static_cast<int>(rings.size()) - 1);
}

// up is 1 or -1 and decides the side the disc faces, because Triangle winds to match the normals.
// It has its own rim vertices, so a cylinder keeps a hard edge between wall and cap.
void Disc(Builder& b, float y, float radius, float up, int segments) {
    const uint32_t centre = b.Add({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const glm::vec3 dir = Radial(static_cast<float>(s) / static_cast<float>(segments) * kTau);
        // Maps the rim onto the circle inscribed in the unit texture square, around the centre's
        // (0.5, 0.5).
        b.Add(dir * radius + glm::vec3(0, y, 0), {0, up, 0}, {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f});
    }
    for (int s = 0; s < segments; ++s)
        b.Triangle(centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
}

} // namespace

std::shared_ptr<Mesh> CreateBox(const glm::vec3& size) {
    Builder b;
    const glm::vec3 half = size * 0.5f;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            // Only u changes sign with n, which keeps cross(u, v) equal to n: +Y x +Z gives +X,
            // and -Y x +Z gives -X.
            const glm::vec3 u = axes[(axis + 1) % 3] * sign;
            const glm::vec3 v = axes[(axis + 2) % 3];
            const glm::vec3 c = n * half;
            const glm::vec3 hu = u * half, hv = v * half;
            // Every face adds four vertices of its own, 24 in total, so normals are not shared
            // across edges.
            const uint32_t i = b.Add(c - hu - hv, n, {0, 0});
            b.Add(c + hu - hv, n, {1, 0});
            b.Add(c + hu + hv, n, {1, 1});
            b.Add(c - hu + hv, n, {0, 1});
            b.Quad(i, i + 1, i + 2, i + 3);
        }
    return b.Build("Box");
}

std::shared_ptr<Mesh> CreateSphere(float radius, int longitudeSegments, int latitudeSegments) {
    // With one segment there would be only the two pole rings, both of radius zero, and every
    // triangle would be degenerate.
    const int lat = std::max(latitudeSegments, 2);
    std::vector<Ring> rings;
    for (int i = 0; i <= lat; ++i) {
        const float theta = static_cast<float>(i) / static_cast<float>(lat) * std::numbers::pi_v<float>;
        rings.push_back(
            {radius * std::cos(theta), radius * std::sin(theta), std::sin(theta), std::cos(theta)});
    }
    // The loop went from the north pole down; reversing gives the bottom-to-top order used by the
    // other revolved shapes.
    std::reverse(rings.begin(), rings.end());
    Builder b;
    Revolve(b, rings, std::max(longitudeSegments, 3), -radius, 2.0f * radius);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    Revolve(b, {{-h, radius, 1, 0}, {h, radius, 1, 0}}, segments, -h, height);
    Disc(b, h, radius, 1.0f, segments);
    Disc(b, -h, radius, -1.0f, segments);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments, int capRings) {
    capRings = std::max(capRings, 2);
    // A height below the diameter is raised to it, leaving a sphere. Radius 0.5 and height 2 give
    // h = 1 and centre = 0.5, so the cap centres lie at y = -0.5 and 0.5.
    const float h = std::max(height * 0.5f, radius);
    const float centre = h - radius;
    std::vector<Ring> rings;
    for (int i = capRings; i >= 0; --i) { // bottom cap, south pole to equator
        const float a =
            static_cast<float>(i) / static_cast<float>(capRings) * std::numbers::pi_v<float> * 0.5f;
        rings.push_back({-centre - radius * std::sin(a), radius * std::cos(a), std::cos(a), -std::sin(a)});
    }
    // The equator is added a second time at +centre. The grid row between the two equator rings
    // forms the straight wall; when centre is 0 that row has no area and Triangle drops it.
    for (int i = 0; i <= capRings; ++i) { // top cap, equator to north pole
        const float a =
            static_cast<float>(i) / static_cast<float>(capRings) * std::numbers::pi_v<float> * 0.5f;
        rings.push_back({centre + radius * std::sin(a), radius * std::cos(a), std::cos(a), std::sin(a)});
    }
    Builder b;
    Revolve(b, rings, std::max(segments, 3), -h, 2.0f * h);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> CreatePlane(float size, int cells) {
    cells = std::max(cells, 1);
    Builder b;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            // Serves as both uv and position: at size 10, t.x = 0 lies at x = -5 and t.x = 1 at x
            // = 5.
            const glm::vec2 t{static_cast<float>(x) / static_cast<float>(cells),
                              static_cast<float>(z) / static_cast<float>(cells)};
            b.Add({(t.x - 0.5f) * size, 0, (t.y - 0.5f) * size}, {0, 1, 0}, t);
        }
    b.Grid(0, cells, cells);
    return b.Build("Plane");
}

std::shared_ptr<Mesh> CreateQuad(float width, float height) {
    Builder b;
    const float w = width * 0.5f, h = height * 0.5f;
    const glm::vec3 n{0, 0, -1};
    b.Add({-w, -h, 0}, n, {0, 0});
    b.Add({-w, h, 0}, n, {0, 1});
    b.Add({w, h, 0}, n, {1, 1});
    b.Add({w, -h, 0}, n, {1, 0});
    b.Quad(0, 1, 2, 3);
    return b.Build("Quad");
}

std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Box:
        return CreateBox({1, 1, 1});
    case PrimitiveType::Sphere:
        return CreateSphere(0.5f);
    case PrimitiveType::Cylinder:
        return CreateCylinder(0.5f, 2.0f);
    case PrimitiveType::Capsule:
        return CreateCapsule(0.5f, 2.0f);
    case PrimitiveType::Plane:
        return CreatePlane(10.0f, 10);
    case PrimitiveType::Quad:
        return CreateQuad(1.0f, 1.0f);
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

} // namespace engine
