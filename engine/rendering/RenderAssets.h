#pragma once
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace engine {

// Loaders that let content name rendering assets by path under assets/:
//   Mesh       "meshes/x.json" (our mesh file) or a built-in shape "primitive:Box" (Box, Sphere,
//              Cylinder, Capsule, Plane, Quad);
//   Material   "materials/x.json": {"shader": "Lit", "renderQueue": 2000,
//                "properties": {"_Color": [1, 0, 0, 1], "_Glossiness": 0.5,
//                               "_MainTex": "textures/x.png" or {"texture": ..., "scale": [u, v],
//                                                                "offset": [u, v]}}}
//              numbers are floats, arrays of 2 to 4 numbers vectors (colours), texts textures;
//   Texture2D  PNG (or JPEG, TGA, BMP) files.
// Materials find their shader on the current graphics device.

// A built-in shape by name ("Box", ...), or null.
std::shared_ptr<Mesh> PrimitiveByName(const std::string& name);
// A material from its file's JSON; null with the reason in error.
std::shared_ptr<Material> MaterialFromJson(const Json& json, const std::string& name, std::string& error);

} // namespace engine
