#pragma once
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "game/foundation/GameObjectStorageData.h"
#include "game/foundation/SimpleStorage.h"

// A list of object templates as a content asset ({"_data": [{"_name": ..., "_gameObject": "prefab path"}]}),
// such as a chapter's art pieces or the spawnable symbols. Fields of type std::shared_ptr<GameObjectStorage>
// name the asset by its path.
class GameObjectStorage : public SimpleStorage<GameObjectStorageData> {
public:
    using IsAsset = void;

    static void Reflect(engine::FieldList<GameObjectStorage, void>& f) {
        f.Field("_data", static_cast<std::vector<GameObjectStorageData> GameObjectStorage::*>(
                             &GameObjectStorage::_data));
    }

    // Reads an asset file; null with the problems in error when it is not a valid list.
    static std::shared_ptr<GameObjectStorage> Load(const std::string& fullPath, std::string& error);
};
