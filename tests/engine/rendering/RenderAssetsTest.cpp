/*
 * Checks how meshes, materials and textures are found by path: built-in shapes behind the
 * primitive: prefix, materials read from JSON, and both as named by the components of a scene.
 * Assets keeps what it has loaded and hands out the same object for the same path, so TearDown
 * empties it to give each test a fresh start. A lookup that fails returns null and leaves a reason
 * in the error string that names the offending part.
 */
#include "RenderingFixture.h"

#include "engine/render/Texture2D.h"
#include "engine/rendering/RenderAssets.h"

namespace engine {
namespace {

class RenderAssets : public ::testing::Test {
protected:
    void TearDown() override { Assets::ClearCache(); }
    NullDevice device;
};

TEST_F(RenderAssets, PrimitivesByNameAreSharedAndUnknownOnesFail) {
    std::string error;
    auto box = Assets::Load<Mesh>("primitive:Box", error);
    ASSERT_NE(box, nullptr) << error;
    EXPECT_EQ(box->name, "Box");
    EXPECT_EQ(box->GetBounds().Size(), Vector3(1, 1, 1));
    // This compares pointers: the second load has to return the very same mesh, not an equal one.
    EXPECT_EQ(Assets::Load<Mesh>("primitive:Box", error), box);
    EXPECT_EQ(Assets::PathOfAsset(box.get()), "primitive:Box");
    for (const char* name : {"Sphere", "Cylinder", "Capsule", "Plane", "Quad"})
        EXPECT_NE(PrimitiveByName(name), nullptr) << name;
    // The error carries the whole path as asked for, prefix included, so that content authors can
    // find it.
    EXPECT_EQ(Assets::Load<Mesh>("primitive:Cone", error), nullptr);
    EXPECT_NE(error.find("primitive:Cone"), std::string::npos) << error;
}

TEST_F(RenderAssets, MaterialFileSetsShaderQueueAndProperties) {
    const Json json = Json::parse(R"({"shader": "Lit", "renderQueue": 2450,
        "properties": {"_Color": [1, 0, 0, 1], "_Glossiness": 0.25, "_Offset": [1, 2],
                       "_Tint": [0.5, 0.5, 0.5]}})");
    std::string error;
    auto m = MaterialFromJson(json, "Red", error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->name, "Red");
    EXPECT_EQ(m->GetShader()->Name(), "Lit");
    // The number in the file decides the queue, whatever the shader would use by itself.
    EXPECT_EQ(m->RenderQueue(), 2450);
    EXPECT_EQ(m->GetColor("_Color"), Color::Red());
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    // Two numbers are filled up with zeros to a vector of four; three, as for _Tint below, get a 1
    // in the fourth place.
    EXPECT_EQ(m->GetVector("_Offset"), glm::vec4(1, 2, 0, 0));
    EXPECT_EQ(m->GetColor("_Tint"), Color(0.5f, 0.5f, 0.5f, 1.0f)) << "three numbers are an opaque colour";
}

struct BadMaterial {
    const char* json;
    const char* reason; // a piece of the error
};

TEST_F(RenderAssets, BadMaterialsAreRefusedWithAReason) {
    // Each text is valid JSON, so the refusal comes from reading the material and not from the
    // parser. In turn: no shader, an unknown shader, a queue that is not whole, too few numbers, a
    // value of the wrong type, a texture file that does not exist, and a texture entry without a
    // path.
    const BadMaterial cases[] = {
        {R"({"properties": {}})", "shader"},
        {R"({"shader": "NoSuchShader"})", "NoSuchShader"},
        {R"({"shader": "Lit", "renderQueue": 1.5})", "renderQueue"},
        {R"({"shader": "Lit", "properties": {"_Color": [1]}})", "_Color"},
        {R"({"shader": "Lit", "properties": {"_Color": true}})", "_Color"},
        {R"({"shader": "Lit", "properties": {"_MainTex": "textures/none.png"}})", "none.png"},
        {R"({"shader": "Lit", "properties": {"_MainTex": {"scale": [1, 1]}}})", "_MainTex"},
    };
    for (const BadMaterial& c : cases) {
        // Fresh for each case, so the reason of an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_EQ(MaterialFromJson(Json::parse(c.json), "bad", error), nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << ": " << error;
    }
}

TEST_F(RenderAssets, GreyboxMaterialsAndTexturesLoadFromFiles) {
    std::string error;
    auto floor = Assets::Load<Material>("materials/GreyboxFloor.json", error);
    ASSERT_NE(floor, nullptr) << error;
    // The name is the file's name without folder and extension.
    EXPECT_EQ(floor->name, "GreyboxFloor");
    EXPECT_EQ(floor->GetShader()->Name(), "Lit");
    EXPECT_EQ(Assets::Load<Material>("materials/GreyboxFloor.json", error), floor) << "shared";
    EXPECT_EQ(Assets::Load<Material>("materials/None.json", error), nullptr);
    EXPECT_EQ(Assets::Load<Texture2D>("textures/none.png", error), nullptr);
}

TEST_F(RenderAssets, ContentNamesMeshesAndMaterials) {
    // Local to the test, so the scene is gone before TearDown empties the cache.
    test::SceneRender scene(device);
    // The second object names a mesh that does not exist. That costs one content error, but the
    // scene still loads and the first object is complete.
    Scene* s = scene.harness.LoadSceneJson(R"({"objects": [
        {"id": "box", "name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "primitive:Sphere"},
            {"type": "MeshRenderer", "materials": ["materials/GreyboxBox.json", "materials/GreyboxWall.json"]}]},
        {"id": "bad", "name": "Bad", "components": [{"type": "MeshFilter", "mesh": "meshes/none.json"}]}]})");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(scene.harness.ContentErrors().size(), 1u);
    EXPECT_NE(scene.harness.ContentErrors()[0].find("meshes/none.json"), std::string::npos)
        << scene.harness.ContentErrors()[0];
    auto* renderer = GameObject::Find("Box")->GetComponent<MeshRenderer>();
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
    // The slots keep the order of the list in the content.
    EXPECT_EQ(renderer->sharedMaterials[1]->name, "GreyboxWall");
    EXPECT_EQ(GameObject::Find("Box")->GetComponent<MeshFilter>()->sharedMesh->name, "Sphere");
}

} // namespace
} // namespace engine
