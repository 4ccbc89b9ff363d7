#pragma once
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace engine {

// Our mesh file is JSON with flat number arrays; all but "vertices" and "submeshes" are optional:
//   { "name": "Rock",
//     "vertices": [x, y, z, ...],  "normals": [x, y, z, ...],
//     "uv": [u, v, ...],           "colors": [r, g, b, a, ...],
//     "submeshes": [[i0, i1, i2, ...], ...] }
// Positions are in our left-handed, +Y up, +Z forward space; triangles wind clockwise from the front.
// Without normals, smooth ones are computed.

// Parses a mesh file's text; null with a reason that names the file.
std::shared_ptr<Mesh> ParseMeshJson(const std::string& text, const std::string& file, std::string& error);
// Loads a mesh file; logs the reason and returns null when it cannot.
std::shared_ptr<Mesh> LoadMeshFile(const std::string& path);
std::string MeshToJson(const Mesh& mesh);

} // namespace engine
