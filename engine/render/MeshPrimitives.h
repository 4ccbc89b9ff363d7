#pragma once
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

// Greybox shapes centred on the origin, +Y up, with normals, uv and clockwise front faces.
enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Quad };

// Box 1 x 1 x 1; sphere of radius 0.5; cylinder and capsule 2 high with radius 0.5 along Y;
// plane 10 x 10 on XZ facing +Y (10 x 10 cells); quad 1 x 1 on XY facing -Z (towards a camera
// that looks along +Z).
std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

std::shared_ptr<Mesh> CreateBox(const glm::vec3& size);
std::shared_ptr<Mesh> CreateSphere(float radius, int longitudeSegments = 24, int latitudeSegments = 16);
std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments = 24);
std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments = 24, int capRings = 8);
std::shared_ptr<Mesh> CreatePlane(float size, int cells);
std::shared_ptr<Mesh> CreateQuad(float width, float height);

} // namespace engine
