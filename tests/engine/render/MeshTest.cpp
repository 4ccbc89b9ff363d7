/*
 * Checks generated primitives, a mesh's bounds and validation, and the JSON form of a mesh, all
 * without a graphics device. Shapes are judged by size, centre, winding and normals instead of by
 * listed vertices. One winding rule runs through the tests: the cross product of a triangle's
 * edges, taken in index order, points out of its front, both for the primitives and for normals
 * the JSON parser computes. Error texts are compared whole, so changing their wording means
 * changing the expectations here.
 */
#include "engine/render/MeshFile.h"
#include "engine/render/MeshPrimitives.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace engine {
namespace {

struct PrimitiveCase {
    PrimitiveType type;
    const char* name;
    // Full extent on each axis, not half: the quad spans -0.5 to 0.5 in x and is listed as 1. A
    // flat shape has 0 on its thin axis.
    glm::vec3 size;
    // True for solids around the origin, whose triangles can be tested for facing away from it. On
    // Plane and Quad the origin lies in the surface, so that test would give zero and fail.
    bool closed;
};

class Primitives : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, HaveTheirSizeAndFaceOutwardsWithClockwiseFronts) {
    const PrimitiveCase& c = GetParam();
    auto mesh = CreatePrimitive(c.type);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Validate(), "");
    EXPECT_EQ(mesh->name, c.name);
    const Bounds& b = mesh->GetBounds();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(b.Size()[axis], c.size[axis], 1e-4f) << c.name << " axis " << axis;
    EXPECT_NEAR(glm::length(b.center), 0.0f, 1e-4f);
    // Stops the test on a mismatch, because the loop below uses vertex indices to read the normals
    // as well.
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    ASSERT_EQ(mesh->Uv().size(), mesh->Vertices().size());

    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    const auto& indices = mesh->Indices(0);
    // Even the quad needs two triangles. An empty index list would skip the loop and pass without
    // checking anything.
    ASSERT_GE(indices.size(), 6u);
    for (size_t i = 0; i < indices.size(); i += 3) {
        const uint32_t a = indices[i], bb = indices[i + 1], cc = indices[i + 2];
        // Space is left-handed here, so for corners in clockwise order this vector points towards
        // the viewer of the front. Its length is twice the triangle's area, so a triangle
        // collapsed to a line gives zero and fails the check that follows.
        const glm::vec3 face = glm::cross(v[bb] - v[a], v[cc] - v[a]);
        const glm::vec3 centroid = (v[a] + v[bb] + v[cc]) / 3.0f;
        // On curved shapes no single corner normal equals the face direction, so the sum of the
        // three stands in for it. Only the sign matters, so nothing is normalised.
        ASSERT_GT(glm::dot(face, n[a] + n[bb] + n[cc]), 0.0f)
            << c.name << " triangle " << i / 3 << " winds backwards";
        if (c.closed) {
            // Works because the solids are convex and centred on the origin, which puts the origin
            // behind each outward face.
            ASSERT_GT(glm::dot(face, centroid), 0.0f) << c.name << " triangle " << i / 3 << " faces inwards";
        }
    }
    // Length needs its own check, since the sign tests above accept normals of any length.
    for (const glm::vec3& normal : n)
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(All, Primitives,
                         testing::Values(PrimitiveCase{PrimitiveType::Box, "Box", {1, 1, 1}, true},
                                         PrimitiveCase{PrimitiveType::Sphere, "Sphere", {1, 1, 1}, true},
                                         PrimitiveCase{PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}, true},
                                         PrimitiveCase{PrimitiveType::Capsule, "Capsule", {1, 2, 1}, true},
                                         PrimitiveCase{PrimitiveType::Plane, "Plane", {10, 0, 10}, false},
                                         PrimitiveCase{PrimitiveType::Quad, "Quad", {1, 1, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, PlaneFacesUpAndQuadFacesTheCamera) {
    EXPECT_EQ(CreatePrimitive(PrimitiveType::Plane)->Normals()[0], glm::vec3(0, 1, 0));
    auto quad = CreatePrimitive(PrimitiveType::Quad);
    // A camera looking along +Z sees faces whose normals point back along -Z.
    EXPECT_EQ(quad->Normals()[0], glm::vec3(0, 0, -1));
    // Texture coordinate (0, 0) at the lower left as a camera looking along +Z sees it.
    EXPECT_EQ(quad->Vertices()[0], glm::vec3(-0.5f, -0.5f, 0));
    EXPECT_EQ(quad->Uv()[0], glm::vec2(0, 0));
}

TEST(Mesh, BoundsFollowVerticesUntilOverridden) {
    Mesh mesh;
    mesh.SetVertices({{-1, 0, 2}, {3, 1, 4}});
    EXPECT_EQ(mesh.GetBounds(), Bounds::FromMinMax({-1, 0, 2}, {3, 1, 4}));
    // (1, 0.5, 3) is the midpoint of the two vertices, for example (-1 + 3) / 2 = 1 in x, so the
    // override keeps the centre and only grows the box.
    const Bounds grown{{1, 0.5f, 3}, {5, 5, 5}};
    mesh.SetBounds(grown);
    EXPECT_EQ(mesh.GetBounds(), grown);
    // Setting vertices discards the override. A single point at the origin gives a box of no size
    // there, which equals default bounds.
    mesh.SetVertices({{0, 0, 0}});
    EXPECT_EQ(mesh.GetBounds(), Bounds{});
}

TEST(Mesh, ValidateCatchesWhatWouldReadOutOfRange) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetIndices({0, 1, 2});
    EXPECT_EQ(mesh.Validate(), "");
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range. The second argument
    // picks the submesh; leaving it out above filled submesh 0.
    mesh.SetIndices({0, 1, 3}, 1);
    EXPECT_EQ(mesh.Validate(), "submesh 1 index 3 out of range");
    mesh.SetIndices({0, 1}, 1);
    EXPECT_EQ(mesh.Validate(), "submesh 1 index count is not a multiple of 3");
    // Clears the earlier fault, as a submesh without indices is accepted, so that one uv for three
    // vertices is the only thing left to report.
    mesh.SetIndices({}, 1);
    mesh.SetUv({{0, 0}});
    EXPECT_EQ(mesh.Validate(), "uv count differs from vertex count");
}

TEST(MeshFile, RoundTripsThroughJson) {
    auto box = CreatePrimitive(PrimitiveType::Box);
    box->SetColors(std::vector<Color>(box->Vertices().size(), Color(0.5f, 0.25f, 1, 1)));
    // A second submesh over the same vertices shows that index lists stay apart and keep their
    // order.
    box->SetIndices({0, 1, 2}, 1);
    std::string error;
    auto loaded = ParseMeshJson(MeshToJson(*box), "box.json", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->name, "Box");
    // Exact equality, so the JSON has to carry enough digits to restore each float unchanged.
    EXPECT_EQ(loaded->Vertices(), box->Vertices());
    EXPECT_EQ(loaded->Normals(), box->Normals());
    EXPECT_EQ(loaded->Uv(), box->Uv());
    EXPECT_EQ(loaded->Colors(), box->Colors());
    ASSERT_EQ(loaded->SubMeshCount(), 2);
    EXPECT_EQ(loaded->Indices(0), box->Indices(0));
    EXPECT_EQ(loaded->Indices(1), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(MeshFile, ComputesNormalsWhenTheFileHasNone) {
    std::string error;
    // The edges from the first vertex are (0, 1, 0) and (1, 0, 0), and their cross product is (0,
    // 0, -1). All corners belong to this one triangle, so its direction is also theirs.
    auto mesh =
        ParseMeshJson(R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "submeshes": [[0,1,2]]})", "tri.json", error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->Normals().size(), 3u);
    EXPECT_EQ(mesh->Normals()[0], glm::vec3(0, 0, -1)); // clockwise seen from -Z
}

// The text is handed straight to the parser, so nothing is read from disk; the name given with it
// serves only to label the error.
struct BadMeshFile {
    const char* text;
    const char* error;
};

class MeshFileErrors : public testing::TestWithParam<BadMeshFile> {};

TEST_P(MeshFileErrors, NameTheFile) {
    std::string error;
    EXPECT_FALSE(ParseMeshJson(GetParam().text, "rock.json", error));
    EXPECT_EQ(error, GetParam().error);
}

// Each row breaks one rule. With a single vertex, index 1 is already out of range, while -1 is
// refused earlier as not being an index at all; six normal values make two normals for one vertex.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshFileErrors,
    testing::Values(BadMeshFile{"[1, 2]", "rock.json: not a JSON object"},
                    BadMeshFile{R"({"submeshes": []})", R"(rock.json: needs "vertices" and "submeshes")"},
                    BadMeshFile{R"({"vertices": [0, 0], "submeshes": []})",
                                R"(rock.json: "vertices" length is not a multiple of 3)"},
                    BadMeshFile{R"({"vertices": [0, 0, "a"], "submeshes": []})",
                                R"(rock.json: "vertices" holds a value that is not a number)"},
                    BadMeshFile{R"({"vertices": [0, 0, 0], "submeshes": [[0, 0, 1]]})",
                                "rock.json: submesh 0 index 1 out of range"},
                    BadMeshFile{R"({"vertices": [0, 0, 0], "submeshes": [[0, -1, 0]]})",
                                "rock.json: submesh 0 holds a value that is not an index"},
                    BadMeshFile{R"({"vertices": [0, 0, 0], "normals": [0, 1, 0, 0, 1, 0], "submeshes": []})",
                                "rock.json: normal count differs from vertex count"}));

} // namespace
} // namespace engine
