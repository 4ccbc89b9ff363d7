/*
 * Turns asset names into meshes, materials and textures. A static initializer hands Assets one
 * loader for each of the three types, so a typed load request can reach the code here. Files are
 * read whole and then parsed, and a failure travels up as false or null with the reason left in
 * error. A material fetches its textures through Assets in turn, so one texture that fails to load
 * fails the whole material.
 */
#include "engine/rendering/RenderAssets.h"

#include "engine/core/Assets.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Texture2D.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr const char* kPrimitivePrefix = "primitive:";

// Binary mode keeps the bytes as they are on disk, with no newline translation. An empty file
// counts as success and gives empty text, so it is the JSON parser that rejects it.
bool ReadFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Missing components become 0, except that three numbers get a fourth of 1: [1, 0, 0] gives (1, 0,
// 0, 1), while [2, 3] gives (2, 3, 0, 0). On false, out may already be partly written.
bool ReadVector(const Json& j, glm::vec4& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 4) return false;
    out = {0.0f, 0.0f, 0.0f, j.size() == 3 ? 1.0f : 0.0f};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
}

// The size test comes first because ReadVector alone would also take three or four numbers.
bool ReadPair(const Json& j, glm::vec2& out) {
    glm::vec4 v;
    if (!j.is_array() || j.size() != 2 || !ReadVector(j, v)) return false;
    out = {v.x, v.y};
    return true;
}

bool SetTextureProperty(Material& m, const std::string& name, const Json& value, std::string& error) {
    // One branch makes a temporary, so the whole expression is a copy, and binding it to the
    // reference keeps it alive to the end of the function. An object without "texture" gives a
    // null value, which the string test below refuses.
    const Json& path = value.is_object() ? value.value("texture", Json()) : value;
    if (!path.is_string()) {
        error = "property '" + name + "': expected a texture path";
        return false;
    }
    auto texture = Assets::Load<Texture2D>(path.get<std::string>(), error);
    if (!texture) return false;
    m.SetTexture(name, texture);
    if (value.is_object()) {
        glm::vec2 v;
        if (value.contains("scale")) {
            if (!ReadPair(value["scale"], v)) return error = "property '" + name + "': bad scale", false;
            m.SetTextureScale(name, v);
        }
        if (value.contains("offset")) {
            if (!ReadPair(value["offset"], v)) return error = "property '" + name + "': bad offset", false;
            m.SetTextureOffset(name, v);
        }
    }
    return true;
}

std::shared_ptr<Mesh> LoadMesh(const std::string& fullPath, std::string& error) {
    // Only the last path component is tested, because the name arrives with its folder in front:
    // "assets/primitive:Box" leaves "primitive:Box", and cutting the prefix leaves "Box".
    const std::string file = std::filesystem::path(fullPath).filename().string();
    if (file.rfind(kPrimitivePrefix, 0) == 0) {
        auto mesh = PrimitiveByName(file.substr(std::char_traits<char>::length(kPrimitivePrefix)));
        if (!mesh) error = "unknown primitive '" + file + "'";
        return mesh;
    }
    std::string text;
    if (!ReadFile(fullPath, text, error)) return nullptr;
    return ParseMeshJson(text, fullPath, error);
}

std::shared_ptr<Material> LoadMaterial(const std::string& fullPath, std::string& error) {
    std::string text;
    if (!ReadFile(fullPath, text, error)) return nullptr;
    // With exceptions turned off, bad syntax comes back as a discarded value instead of a throw.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "'" + fullPath + "' is not valid JSON";
        return nullptr;
    }
    // The file name without folder and extension becomes the material's name: "materials/red.json"
    // gives "red". MaterialFromJson knows no path, so it is put in front of its message here.
    auto material = MaterialFromJson(json, std::filesystem::path(fullPath).stem().string(), error);
    if (!material) error = "'" + fullPath + "': " + error;
    return material;
}

// The lambda runs for its side effect; the bool only gives static initialization something to
// initialize.
[[maybe_unused]] const bool registered = [] {
    Assets::Register<Mesh>(LoadMesh);
    Assets::Register<Material>(LoadMaterial);
    Assets::Register<Texture2D>(Texture2D::LoadFile);
    return true;
}();

} // namespace

// The comparison is exact, so "box" finds nothing.
std::shared_ptr<Mesh> PrimitiveByName(const std::string& name) {
    static const std::pair<const char*, PrimitiveType> kNames[] = {
        {"Box", PrimitiveType::Box},           {"Sphere", PrimitiveType::Sphere},
        {"Cylinder", PrimitiveType::Cylinder}, {"Capsule", PrimitiveType::Capsule},
        {"Plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad}};
    for (const auto& [n, type] : kNames)
        if (name == n) {
            auto mesh = CreatePrimitive(type);
            mesh->name = name;
            return mesh;
        }
    return nullptr;
}

std::shared_ptr<Material> MaterialFromJson(const Json& json, const std::string& name, std::string& error) {
    if (!json.is_object() || !json.contains("shader") || !json["shader"].is_string()) {
        error = "a material needs {\"shader\": \"Name\"}";
        return nullptr;
    }
    auto shader = Shader::Find(json["shader"].get<std::string>());
    if (!shader) {
        error = "shader \"" + json["shader"].get<std::string>() + "\" is not available";
        return nullptr;
    }
    auto material = std::make_shared<Material>(shader);
    material->name = name;
    if (json.contains("renderQueue")) {
        // A fraction or a text is refused rather than converted: even 2000.0 fails, since JSON
        // parses it as a float.
        if (!json["renderQueue"].is_number_integer())
            return error = "renderQueue: expected a whole number", nullptr;
        material->SetRenderQueue(json["renderQueue"].get<int>());
    }
    // A missing "properties" reads as an empty object, leaving the material with its shader's
    // setup and no overrides.
    const Json properties = json.value("properties", Json::object());
    if (!properties.is_object()) return error = "properties: expected an object", nullptr;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        glm::vec4 v;
        // The kinds are tried in turn: number, array, then texture. An array ReadVector refuses,
        // such as one of five numbers, is neither text nor object and so reaches the error. The
        // first bad property drops the half-filled material.
        if (value.is_number())
            material->SetFloat(key, value.get<float>());
        else if (ReadVector(value, v))
            material->SetVector(key, v);
        else if (value.is_string() || value.is_object()) {
            if (!SetTextureProperty(*material, key, value, error)) return nullptr;
        } else
            return error = "property '" + key + "': expected a number, 2 to 4 numbers or a texture", nullptr;
    }
    return material;
}

} // namespace engine
