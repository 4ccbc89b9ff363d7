/*
 * Converts meshes to and from JSON text. Parsing first reads the flat number arrays into floats,
 * then groups them into vectors and colours, fills a Mesh through its setters, and finally has the
 * mesh validate itself. Loading wraps this with file reading and logging, while writing flattens
 * the same arrays back out. Structural problems are reported through the error string, prefixed
 * with the file name.
 */
#include "engine/render/MeshFile.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

namespace {

using nlohmann::json;

// Reads a flat array of numbers in groups of `width`; false when it is not one.
bool ReadFloats(const json& doc, const char* key, size_t width, std::vector<float>& out, std::string& error) {
    out.clear();
    // An absent key succeeds with an empty array, which is how optional attributes pass; the
    // caller checks for the required ones. The test must precede the lookup below, because
    // operator[] on a const json object needs an existing key.
    if (!doc.contains(key)) return true;
    const json& arr = doc[key];
    if (!arr.is_array()) {
        error = std::string("\"") + key + "\" is not an array";
        return false;
    }
    for (const json& v : arr) {
        if (!v.is_number()) {
            error = std::string("\"") + key + "\" holds a value that is not a number";
            return false;
        }
        out.push_back(v.get<float>());
    }
    // Rejects incomplete groups, such as 7 numbers at width 3, so the Group functions have no
    // leftover values to drop.
    if (out.size() % width != 0) {
        error = std::string("\"") + key + "\" length is not a multiple of " + std::to_string(width);
        return false;
    }
    return true;
}

std::vector<glm::vec3> Group3(const std::vector<float>& f) {
    std::vector<glm::vec3> out;
    for (size_t i = 0; i + 2 < f.size(); i += 3)
        out.emplace_back(f[i], f[i + 1], f[i + 2]);
    return out;
}

std::vector<glm::vec2> Group2(const std::vector<float>& f) {
    std::vector<glm::vec2> out;
    for (size_t i = 0; i + 1 < f.size(); i += 2)
        out.emplace_back(f[i], f[i + 1]);
    return out;
}

std::vector<Color> GroupColors(const std::vector<float>& f) {
    std::vector<Color> out;
    for (size_t i = 0; i + 3 < f.size(); i += 4)
        out.emplace_back(f[i], f[i + 1], f[i + 2], f[i + 3]);
    return out;
}

// The list form of insert adds the components as separate elements, which keeps the array flat;
// push_back of a list could nest or reshape them.
void Append(json& arr, const glm::vec2& v) {
    arr.insert(arr.end(), {v.x, v.y});
}
void Append(json& arr, const glm::vec3& v) {
    arr.insert(arr.end(), {v.x, v.y, v.z});
}
void Append(json& arr, const Color& c) {
    arr.insert(arr.end(), {c.r, c.g, c.b, c.a});
}

template <typename T> json Flat(const std::vector<T>& items) {
    json arr = json::array();
    for (const T& item : items)
        Append(arr, item);
    return arr;
}

} // namespace

std::shared_ptr<Mesh> ParseMeshJson(const std::string& text, const std::string& file, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, tested on the next
    // line.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = file + ": not a JSON object";
        return nullptr;
    }
    std::vector<float> vertices, normals, uv, colors;
    // Evaluation stops at the first array that fails, so error holds that array's message when the
    // file name is put in front.
    if (!ReadFloats(doc, "vertices", 3, vertices, error) || !ReadFloats(doc, "normals", 3, normals, error) ||
        !ReadFloats(doc, "uv", 2, uv, error) || !ReadFloats(doc, "colors", 4, colors, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    if (vertices.empty() || !doc.contains("submeshes") || !doc["submeshes"].is_array()) {
        error = file + ": needs \"vertices\" and \"submeshes\"";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = doc.value("name", std::string());
    mesh->SetVertices(Group3(vertices));
    mesh->SetNormals(Group3(normals));
    mesh->SetUv(Group2(uv));
    mesh->SetColors(GroupColors(colors));
    int submesh = 0;
    for (const json& list : doc["submeshes"]) {
        std::vector<uint32_t> indices;
        if (!list.is_array()) {
            error = file + ": submesh " + std::to_string(submesh) + " is not an array";
            return nullptr;
        }
        for (const json& v : list) {
            // The parser stores non-negative integers as unsigned, so -1 and 1.5 are both refused
            // here.
            if (!v.is_number_unsigned()) {
                error = file + ": submesh " + std::to_string(submesh) + " holds a value that is not an index";
                return nullptr;
            }
            indices.push_back(v.get<uint32_t>());
        }
        mesh->SetIndices(std::move(indices), submesh++);
    }
    // Runs before normals are computed, so a file with out-of-range indices or partial triangles
    // is refused instead of having those triangles skipped by RecalculateNormals.
    if (std::string problem = mesh->Validate(); !problem.empty()) {
        error = file + ": " + problem;
        return nullptr;
    }
    // Group3 only read the float array, so it still tells whether the file supplied normals.
    if (normals.empty()) mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> LoadMeshFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Mesh: cannot open " + path);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto mesh = ParseMeshJson(text.str(), path, error);
    // The message already starts with the path, so it is not added again.
    if (!mesh) Log::Error("Mesh: " + error);
    return mesh;
}

std::string MeshToJson(const Mesh& mesh) {
    json doc = json::object();
    doc["name"] = mesh.name;
    doc["vertices"] = Flat(mesh.Vertices());
    // Empty attributes are left out, so a mesh saved without normals gets computed ones when it is
    // parsed again.
    if (!mesh.Normals().empty()) doc["normals"] = Flat(mesh.Normals());
    if (!mesh.Uv().empty()) doc["uv"] = Flat(mesh.Uv());
    if (!mesh.Colors().empty()) doc["colors"] = Flat(mesh.Colors());
    // Created up front so that a mesh with no submeshes still writes an array, which the parser
    // requires.
    doc["submeshes"] = json::array();
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
        doc["submeshes"].push_back(mesh.Indices(s));
    return doc.dump();
}

} // namespace engine
