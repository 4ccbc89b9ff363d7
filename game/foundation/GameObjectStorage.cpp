/*
 * Loads a GameObjectStorage from a JSON file and registers that loader with the asset system. A
 * failure at any step gives null and a message in error.
 */
#include "game/foundation/GameObjectStorage.h"

#include <fstream>
#include <sstream>

#include "engine/core/Assets.h"

std::shared_ptr<GameObjectStorage> GameObjectStorage::Load(const std::string& fullPath, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "cannot open '" + fullPath + "'";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value, tested
    // next.
    engine::Json j = engine::Json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        error = fullPath + ": not valid JSON";
        return nullptr;
    }
    auto storage = std::make_shared<GameObjectStorage>();
    engine::LoadContext ctx;
    ctx.file = fullPath;
    engine::FieldCodec<GameObjectStorage>::Read(j, *storage, ctx);
    if (!ctx.errors.empty()) {
        // One field error rejects the whole object, and only the first is reported.
        error = ctx.errors.front();
        return nullptr;
    }
    return storage;
}

namespace {
// The variable exists so that its initialiser registers the loader at program start.
[[maybe_unused]] const bool registered = [] {
    engine::Assets::Register<GameObjectStorage>(&GameObjectStorage::Load);
    return true;
}();
} // namespace
