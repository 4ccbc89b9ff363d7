#pragma once
#include <string>

namespace engine {

class PhysicsWorld;

// The layer pairs that pass through each other, from a settings file under the assets folder:
//   {"ignore": [["LayerA", "LayerB"], ...]}
// Layers are named as in settings/layers.json. Every other pair collides. On a malformed file nothing
// changes and the error names the file and the entry.
bool LoadCollisionMatrix(PhysicsWorld& world, const std::string& relativePath, std::string& error);

} // namespace engine
