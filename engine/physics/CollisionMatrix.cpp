/*
 * Reads pairs of layer names from a JSON settings file, resolves them all to layer indices, and
 * only then turns off collision for each pair in the world.
 */
#include "engine/physics/CollisionMatrix.h"

#include "engine/core/Assets.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"

#include <utility>
#include <vector>

namespace engine {

bool LoadCollisionMatrix(PhysicsWorld& world, const std::string& relativePath, std::string& error) {
    std::string text;
    if (!Assets::ReadText(relativePath, text, error)) return false;
    // With exceptions turned off, broken JSON comes back as a discarded value and takes the same
    // error path as a wrong layout.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ignore") || !j["ignore"].is_array()) {
        error = relativePath + ": expected {\"ignore\": [[\"LayerA\", \"LayerB\"], ...]}";
        return false;
    }
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < j["ignore"].size(); ++i) {
        const Json& entry = j["ignore"][i];
        const std::string where = relativePath + ": ignore[" + std::to_string(i) + "]";
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) {
            error = where + " must be a pair of layer names";
            return false;
        }
        const int a = LayerMask::NameToLayer(entry[0].get<std::string>());
        const int b = LayerMask::NameToLayer(entry[1].get<std::string>());
        if (a < 0 || b < 0) {
            // When both names are unknown, the first one is reported.
            error = where + ": no layer named '" + entry[a < 0 ? 0 : 1].get<std::string>() + "'";
            return false;
        }
        pairs.emplace_back(a, b);
    }
    // Pairs are only switched off here, so loading another file adds to the ignored pairs and
    // restores none.
    for (const auto& [a, b] : pairs)
        world.SetLayerCollision(a, b, false);
    return true;
}

} // namespace engine
