#pragma once
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/scene/Prefab.h"

// One entry of a GameObjectStorage: a label for designers and the template that callers instantiate.
struct GameObjectStorageData {
    static constexpr const char* TypeName = "GameObjectStorageData";

    std::string _name;
    std::shared_ptr<engine::Prefab> _gameObject;

    const engine::Prefab* GetGameObject() const { return _gameObject.get(); }

    static void Reflect(engine::FieldList<GameObjectStorageData, void>& f) {
        f.Field("_name", &GameObjectStorageData::_name)
            .Field("_gameObject", &GameObjectStorageData::_gameObject);
    }
};
