#pragma once
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Prefab.h"

namespace engine {

// Turns a content document ({"objects": [...]}) into game objects.
//
// Each object: {"id", "name", "tag", "layer", "active", "parent": "id",
//               "transform": {"position", "rotation" (Euler degrees), "scale"},
//               "rect": {rect transform fields} for a UI object, which then gets a RectTransform,
//               "components": [{"type": "T", "enabled": true, "<field>": value, ...}]}
// or a prefab instance: {"id", "prefab": "prefabs/X.json", "parent", "name", "active", "transform",
//               "overrides": {"Type": {fields}, "childId:Type": {fields}}}.
// References: {"ref": "id"} or {"ref": "id/Type"}; objects inside a prefab instance are "instanceId.childId".
class ContentLoader {
public:
    struct Result {
        std::vector<GameObject*> roots;
        std::vector<std::string> errors;
    };

    // Builds into scene (under parent, if given). The objects stay inactive: a scene activates them all
    // at once, an instantiation when its root is switched on. Problems are reported in result.errors.
    static Result Build(const Json& document, const std::string& file, Scene* scene, Transform* parent,
                        class DocumentContext* context = nullptr);

    // Reads a JSON file under assets/; null (with the parse error) when it is not valid JSON.
    static bool ParseFile(const std::string& relativePath, Json& out, std::string& error);
};

// Resolves the references of one document; clones pass outside objects and assets through tables.
class DocumentContext : public LoadContext {
public:
    Object* ResolveRef(const std::string& ref) override;
    std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path, std::string& error) override;

    std::unordered_map<std::string, GameObject*> ids;
    // Ids in the fields being read are relative to this prefix (the prefab instance they belong to).
    std::string scope;
    std::vector<Ref<Object>> externals;
    std::vector<std::shared_ptr<void>> assets;
    GameObject* FindId(const std::string& id) const;
};

} // namespace engine
