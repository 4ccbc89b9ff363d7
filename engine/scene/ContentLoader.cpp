/*
 * Builds game objects from a parsed JSON document in two passes over shared state. The first pass
 * walks the entries, creates objects and components, and recurses into prefab instances, while
 * parent links, component fields and active flags are only queued. The second pass, Finish, works
 * off those queues once the ids are known, so an entry may refer to one that comes later.
 * DocumentContext carries the id table, the current scope and the file, object and field named in
 * error messages. A bad entry is reported there and the walk goes on with the next one.
 */
#include "engine/scene/ContentLoader.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"

namespace engine {

// Looks up the full id as given and adds no scope, so callers put the prefix on first. An unknown
// id gives null.
GameObject* DocumentContext::FindId(const std::string& id) const {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
}

namespace {
// Tests with isInstance rather than by comparing names, so the name of a base type also finds a
// derived component. The first match in component order wins, and an unregistered type name gives
// null.
Component* FindComponentOfType(GameObject* go, const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return nullptr;
    for (auto& c : go->Components())
        if (type->isInstance(c.get())) return c.get();
    return nullptr;
}
} // namespace

// Turns a reference text into a live object. With scope "car.", the text "wheel/Light" looks up
// "car.wheel" and then its Light, while "wheel" alone gives the game object. The form "#ext:2"
// skips the ids and takes externals[2].
Object* DocumentContext::ResolveRef(const std::string& ref) {
    if (ref.rfind("#ext:", 0) == 0) {
        size_t n = 0;
        const char* end = ref.data() + ref.size();
        auto [at, ec] = std::from_chars(ref.data() + 5, end, n);
        // The whole rest of the text must be a number within the table: "#ext:2x" stops before the
        // end and gives null, as does an index equal to the table's size.
        return ec == std::errc() && at == end && n < externals.size() ? externals[n].Get() : nullptr;
    }
    size_t slash = ref.find('/');
    // Without a slash, substr(0, npos) is the whole text, so both forms share this lookup.
    GameObject* go = FindId(scope + ref.substr(0, slash));
    if (!go || slash == std::string::npos) return go;
    std::string type = ref.substr(slash + 1);
    if (type == "Transform") return go->transform();
    return FindComponentOfType(go, type);
}

// Answers "#asset:N" from the table that a clone filled, handing on the same shared asset without
// going through a path. Other paths go to the base class, and a bad index sets error and gives
// null.
std::shared_ptr<void> DocumentContext::LoadAsset(std::type_index type, const std::string& path,
                                                 std::string& error) {
    if (path.rfind("#asset:", 0) == 0) {
        size_t n = 0;
        const char* end = path.data() + path.size();
        auto [at, ec] = std::from_chars(path.data() + 7, end, n);
        if (ec == std::errc() && at == end && n < assets.size()) return assets[n];
        error = "unknown asset " + path;
        return nullptr;
    }
    return LoadContext::LoadAsset(type, path, error);
}

namespace {
// Exists for its initializer, which registers the prefab loader during static initialization. The
// bool merely gives the lambda something to initialize.
[[maybe_unused]] const bool prefabLoader = [] {
    Assets::Register<Prefab>([](const std::string& fullPath, std::string& error) -> std::shared_ptr<Prefab> {
        auto p = std::make_shared<Prefab>();
        if (!ReadJsonFile(fullPath, p->document, error)) return nullptr;
        p->path = fullPath;
        return p;
    });
    return true;
}();
} // namespace

// On a parse failure the assignment never happens, so out keeps its former value and error names
// the file.
bool ContentLoader::ParseFile(const std::string& relativePath, Json& out, std::string& error) {
    std::string text;
    if (!Assets::ReadText(relativePath, text, error)) return false;
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = relativePath + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

namespace {

// A component whose fields are read in Finish. The fields pointer leads into a JSON document owned
// elsewhere, so that document must stay alive and unchanged until then.
struct PendingFields {
    Component* component;
    const Json* fields;
    std::string file;
    std::string object;
    std::string scope;
};

// Build initializes this aggregate by position, so a member that is added or moved must be matched
// there.
struct Builder {
    DocumentContext& ctx;
    Scene* scene;
    // Keeps the documents of instantiated prefabs alive while PendingFields points into them.
    std::vector<std::shared_ptr<Prefab>> prefabsInUse;
    std::vector<PendingFields> fields;
    // Holds the created objects in creation order with the active state each should end up with.
    // Build also uses it as the list of objects from which it picks the roots.
    std::vector<std::pair<GameObject*, bool>> intendedActive;
    struct Parenting {
        GameObject* child;
        std::string parentId;
        std::string file;
    };
    // Links are queued by id because a parent may stand later in the document than its child.
    std::vector<Parenting> parenting;
    // Prefabs inside prefabs, to stop one that holds itself.
    static constexpr int kMaxNesting = 16;
    int nesting = 0;

    // Each value starts from the object's current one and keys left out are not touched. An
    // instance that gives only a position therefore keeps the rotation and scale its prefab set.
    void ReadTransform(GameObject* go, const Json& t) {
        if (!t.is_object()) return ctx.Error("expected a transform {\"position\", \"rotation\", \"scale\"}");
        Transform* tr = go->transform();
        for (auto it = t.begin(); it != t.end(); ++it) {
            ctx.field = "transform." + it.key();
            if (it.key() == "position") {
                Vector3 v = tr->localPosition();
                FieldCodec<Vector3>::Read(it.value(), v, ctx);
                tr->SetLocalPosition(v);
            } else if (it.key() == "rotation") {
                Quaternion q = tr->localRotation();
                FieldCodec<Quaternion>::Read(it.value(), q, ctx);
                tr->SetLocalRotation(q);
            } else if (it.key() == "scale") {
                Vector3 v = tr->localScale();
                FieldCodec<Vector3>::Read(it.value(), v, ctx);
                tr->SetLocalScale(v);
            } else {
                ctx.Error("unknown field");
            }
        }
        ctx.field.clear();
    }

    // Runs twice for the root of a prefab instance: first with the prefab's own entry, then with
    // the instance's. Missing keys must leave the object as it is, so a prefab layer of 5 survives
    // an instance that sets only a name.
    void ReadHeader(GameObject* go, const Json& e) {
        if (e.contains("name")) {
            if (e["name"].is_string())
                go->name = e["name"].get<std::string>();
            else
                ctx.Error("name must be a text");
        }
        // Components carry the name too. On an instance's root they already exist when the new
        // name arrives, so it has to be passed on here.
        for (auto& c : go->Components())
            c->name = go->name;
        if (e.contains("tag")) {
            if (e["tag"].is_string())
                go->tag = e["tag"].get<std::string>();
            else
                ctx.Error("tag must be a text");
        }
        if (e.contains("layer")) {
            const Json& l = e["layer"];
            // The integer test turns away 7.0, which JSON holds as a float, and the optional is
            // empty when the value cannot be had as an int. Names are tried only for texts.
            const std::optional<int> number = detail::NumberAs<int>(l);
            if (l.is_number_integer() && number && *number >= 0 && *number < LayerMask::Count)
                go->layer = *number;
            else if (l.is_string() && LayerMask::NameToLayer(l.get<std::string>()) >= 0)
                go->layer = LayerMask::NameToLayer(l.get<std::string>());
            else
                ctx.Error("layer must be a layer name or a whole number from 0 to 31");
        }
        if (e.contains("active")) {
            if (e["active"].is_boolean())
                SetIntended(go, e["active"].get<bool>());
            else
                ctx.Error("active must be true or false");
        }
        if (e.contains("transform")) ReadTransform(go, e["transform"]);
        if (e.contains("rect")) ReadRect(go, e["rect"]);
    }

    // A UI object's rect: the fields of its rect transform (anchors, pivot, position and size).
    void ReadRect(GameObject* go, const Json& r) {
        // The transform's type is fixed when the object is created, so a rect on an instance works
        // only if the prefab's root was made with one. Its fields are read at once, not queued for
        // Finish.
        const TypeInfo* type = go->transform()->GetTypeInfo();
        if (!r.is_object() || !type || type == &Transform::StaticType())
            return ctx.Error("expected a rect {\"anchorMin\", ...} on an object made with one");
        for (auto it = r.begin(); it != r.end(); ++it) {
            ctx.field = "rect." + it.key();
            if (const FieldInfo* fi = type->FindField(it.key()))
                fi->read(go->transform(), it.value(), ctx);
            else
                ctx.Error("unknown field");
        }
        ctx.field.clear();
    }

    // Changes an existing entry in place, so each object keeps a single entry and its place in the
    // order that Finish walks backwards.
    void SetIntended(GameObject* go, bool active) {
        for (auto& [g, a] : intendedActive)
            if (g == go) {
                a = active;
                return;
            }
        intendedActive.emplace_back(go, active);
    }

    // A component's "enabled", in its own entry or in an instance's override of it.
    void ReadEnabled(Component* comp, const Json& c) {
        if (!c.contains("enabled")) return;
        if (auto* b = ObjectCast<Behaviour>(comp); b && c["enabled"].is_boolean())
            b->SetEnabled(c["enabled"].get<bool>());
        else
            ctx.Error("enabled must be true or false, on a behaviour");
    }

    // Components are created now but their fields wait for Finish, as a reference may name an
    // object or component that does not exist yet. An entry with a bad type is reported and
    // skipped.
    void AddComponents(GameObject* go, const Json& list, const std::string& file, const std::string& scope) {
        if (!list.is_array()) return ctx.Error("components must be a list");
        for (auto& c : list) {
            ctx.field.clear();
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                ctx.Error("a component needs a \"type\"");
                continue;
            }
            std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || !type->create) {
                ctx.Error(type ? "type '" + typeName + "' cannot be added to an object"
                               : "unknown type '" + typeName + "'");
                continue;
            }
            Component* comp = go->AddComponent(*type);
            ReadEnabled(comp, c);
            fields.push_back({comp, &c, file, go->name, scope});
        }
    }

    // Creates the entries of one document, with prefix put before their local ids. For an instance
    // "car" the prefix is "car." and instanceId is "car": the entry "wheel" becomes "car.wheel"
    // and the root becomes "car". Roots hang under rootParent when it is given, otherwise under
    // the object named by rootParentId, if any.
    void Objects(const Json& doc, const std::string& file, const std::string& prefix, Transform* rootParent,
                 const std::string& rootParentId, const std::string& instanceId) {
        ctx.file = file;
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            ctx.object.clear();
            ctx.Error("expected {\"objects\": [...]}");
            return;
        }
        for (auto& e : doc["objects"]) {
            ctx.file = file;
            ctx.field.clear();
            if (!e.is_object()) {
                ctx.object.clear();
                ctx.Error("an object must be a JSON object");
                continue;
            }
            std::string localId = e.contains("id") && e["id"].is_string() ? e["id"].get<std::string>() : "";
            const bool named = e.contains("name") && e["name"].is_string();
            ctx.object = named ? e["name"].get<std::string>() : localId;
            if (e.contains("id") && !e["id"].is_string()) ctx.Error("id must be a text");
            bool isRoot = !e.contains("parent");
            std::string id = prefix + localId;
            if (isRoot && !instanceId.empty()) id = instanceId;
            if (!isRoot && !e["parent"].is_string()) {
                ctx.Error("parent must be the id of an object");
                continue;
            }
            std::string parentId = isRoot ? rootParentId : prefix + e["parent"].get<std::string>();
            if (e.contains("prefab")) {
                Instance(e, file, id, parentId, isRoot ? rootParent : nullptr, prefix);
                continue;
            }
            // The transform's type has to be chosen before creation, so the mere presence of
            // "rect" decides it here, and ReadRect fills it in later.
            const TypeInfo* transformType =
                e.contains("rect") ? TypeRegistry::Find("RectTransform") : nullptr;
            GameObject* go = GameObject::Create(named             ? ctx.object
                                                : localId.empty() ? "GameObject"
                                                                  : localId,
                                                scene, transformType);
            // Switched off before components are added, so none of them becomes active half built.
            // The state wanted is noted as true, and ReadHeader changes it if the entry says
            // otherwise.
            go->SetActive(false);
            intendedActive.emplace_back(go, true);
            if (!localId.empty()) {
                // A duplicate is reported but still built, and the later object takes over the id.
                // Two roots in one prefab also end here, since both claim the instance's id.
                if (ctx.ids.count(id)) ctx.Error("duplicate id '" + id + "'");
                ctx.ids[id] = go;
                // The root answers to its local id as well: a prefab root "body" in instance "car"
                // is found as "car" and as "car.body", so references inside the prefab work
                // unchanged.
                if (isRoot && !instanceId.empty()) ctx.ids[prefix + localId] = go;
            }
            ReadHeader(go, e);
            if (isRoot && rootParent)
                go->transform()->SetParent(rootParent, false);
            else if (!parentId.empty())
                parenting.push_back({go, parentId, file});
            if (e.contains("components")) AddComponents(go, e["components"], file, prefix);
            // Unknown keys are reported after the object is built, so a misspelt key costs only
            // its own value.
            for (auto it = e.begin(); it != e.end(); ++it) {
                static const char* known[] = {"id",     "name",      "tag",        "layer", "active",
                                              "parent", "transform", "components", "rect"};
                bool ok = false;
                for (const char* k : known)
                    ok = ok || it.key() == k;
                if (!ok) ctx.Error("unknown key '" + it.key() + "'");
            }
        }
    }

    // An instance's overrides are written in the scope of the document that holds the instance.
    void Instance(const Json& e, const std::string& file, const std::string& id, const std::string& parentId,
                  Transform* rootParent, const std::string& scope) {
        if (!e["prefab"].is_string()) return ctx.Error("prefab must be an asset path");
        std::string path = e["prefab"].get<std::string>();
        // Nesting counts the instances being expanded. A prefab that holds itself is expanded 16
        // deep, at nesting 0 to 15, and the next attempt ends here.
        if (nesting >= kMaxNesting)
            return ctx.Error("prefab '" + path + "' nests too deep (does it hold itself?)");
        std::string error;
        auto prefab = Assets::Load<Prefab>(path, error);
        if (!prefab) return ctx.Error(error);
        prefabsInUse.push_back(prefab);
        // The nested call overwrites the file and object used in messages, so both are put back
        // before this entry's own header and overrides are read.
        std::string object = ctx.object;
        ++nesting;
        Objects(prefab->document, prefab->path, id + ".", rootParent, parentId, id);
        --nesting;
        ctx.file = file;
        ctx.object = object;
        GameObject* root = ctx.FindId(id);
        if (!root) return ctx.Error("prefab '" + path + "' has no root object");
        // Comes after the prefab's objects are made, so the instance's name, active state and
        // transform win over those of the prefab's root.
        ReadHeader(root, e);
        if (e.contains("overrides")) {
            const Json& o = e["overrides"];
            if (!o.is_object()) return ctx.Error("overrides must be an object");
            for (auto it = o.begin(); it != o.end(); ++it) {
                std::string key = it.key();
                // The key "Light" means a component on the instance's root. For instance "car",
                // "wheel:Light" means the Light on "car.wheel".
                size_t colon = key.find(':');
                GameObject* target =
                    colon == std::string::npos ? root : ctx.FindId(id + "." + key.substr(0, colon));
                std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
                if (!target) {
                    ctx.Error("override of unknown object '" + key.substr(0, colon) + "'");
                    continue;
                }
                Component* c = FindComponentOfType(target, typeName);
                if (!c) {
                    ctx.Error("override of a component the prefab does not have: '" + key + "'");
                    continue;
                }
                if (!it.value().is_object()) {
                    ctx.Error("override '" + key + "' must be an object of fields");
                    continue;
                }
                ReadEnabled(c, it.value());
                // Queued behind the prefab's own fields, which Objects has already added. Finish
                // reads in order, so the override is applied last and wins.
                fields.push_back({c, &it.value(), file, target->name, scope});
            }
        }
        // An instance takes "prefab" and "overrides" but not "components", which is reported as
        // unknown.
        for (auto it = e.begin(); it != e.end(); ++it) {
            static const char* known[] = {"id",     "name",      "tag",    "layer",     "active",
                                          "parent", "transform", "prefab", "overrides", "rect"};
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == k;
            if (!ok) ctx.Error("unknown key '" + it.key() + "'");
        }
    }

    // The order matters: the hierarchy is linked first, then fields are read with all objects and
    // components in place, and active states come last.
    void Finish() {
        // If a names b as parent and b names a, the first link is made and the second is reported
        // as a cycle, leaving b where it was.
        for (auto& p : parenting) {
            GameObject* parent = ctx.FindId(p.parentId);
            ctx.file = p.file;
            ctx.object = p.child->name;
            ctx.field = "parent";
            if (!parent)
                ctx.Error("unknown parent '" + p.parentId + "'");
            else if (parent->transform()->IsChildOf(p.child->transform()))
                ctx.Error("parent would make a cycle");
            else
                p.child->transform()->SetParent(parent->transform(), false);
        }
        for (auto& f : fields) {
            ctx.file = f.file;
            ctx.object = f.object;
            // References in these fields are relative to the document they were written in, so the
            // scope changes with each entry.
            ctx.scope = f.scope;
            const TypeInfo* type = f.component->GetTypeInfo();
            for (auto it = f.fields->begin(); it != f.fields->end(); ++it) {
                // Both keys were dealt with when the component was created or the override was
                // queued.
                if (it.key() == "type" || it.key() == "enabled") continue;
                ctx.field = it.key();
                const FieldInfo* fi = type ? type->FindField(it.key()) : nullptr;
                if (!fi)
                    ctx.Error("unknown field of " + (type ? type->name : std::string("?")));
                else
                    fi->read(f.component, it.value(), ctx);
            }
        }
        ctx.field.clear();
        // A context passed in by the caller outlives this builder, so later lookups must not
        // inherit the last prefix.
        ctx.scope.clear();
        // Deepest first, so switching a root on activates a subtree that is already complete.
        for (auto it = intendedActive.rbegin(); it != intendedActive.rend(); ++it)
            it->first->SetActive(it->second);
    }
};

} // namespace

// Uses the caller's context when there is one, as a clone's tables live in it, and a local one
// otherwise. The errors returned are all those held by the context.
ContentLoader::Result ContentLoader::Build(const Json& document, const std::string& file, Scene* scene,
                                           Transform* parent, DocumentContext* context) {
    DocumentContext local;
    DocumentContext& ctx = context ? *context : local;
    Builder b{ctx, scene, {}, {}, {}, {}, 0};
    b.Objects(document, file, "", parent, "", "");
    // Roots are the created objects whose parent lies outside the document.
    Result result;
    // The root of a prefab instance counts only if the instance entry has no parent. Otherwise its
    // link is in parenting under that parent's id.
    for (auto& [go, active] : b.intendedActive) {
        bool parentedInside = std::any_of(b.parenting.begin(), b.parenting.end(),
                                          [&](const Builder::Parenting& p) { return p.child == go; });
        if (!parentedInside && std::find(result.roots.begin(), result.roots.end(), go) == result.roots.end())
            result.roots.push_back(go);
    }
    b.Finish();
    result.errors = ctx.errors;
    return result;
}

} // namespace engine
