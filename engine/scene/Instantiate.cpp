/*
 * Copies object trees by writing them in the content format and building that document again,
 * while prefabs bring a document of their own. Outside objects and assets cannot be written as
 * local ids, so they go into the tables of a DocumentContext and the JSON holds their index. The
 * same context must therefore serve both the writing and the building. Every Instantiate overload
 * here ends in BuildOne, which picks the scene, builds with the root switched off, places it and
 * switches it on last.
 */
#include "engine/scene/Instantiate.h"

#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentLoader.h"

namespace engine {

namespace {

// Names objects of the tree by local ids and everything else through the clone tables.
class TreeSaveContext : public SaveContext {
public:
    // Keyed by game object only; a component is found through its owner. It must be complete
    // before any field is written, or a reference to a later object of the tree would count as an
    // outside one.
    std::unordered_map<const Object*, std::string> ids;
    // Null when the tree is written without a clone in mind.
    DocumentContext* tables = nullptr;

    // A game object of the tree becomes "o2" and its Light "o2/Light", so the copy's references
    // lead to the copy's own objects. Outside targets become "#ext:N", or null when there are no
    // tables.
    Json RefToJson(const Object* target) override {
        if (!target) return nullptr;
        const GameObject* go = ObjectCast<const GameObject>(target);
        const Component* c = go ? nullptr : ObjectCast<const Component>(target);
        const Object* owner = go ? static_cast<const Object*>(go) : (c ? c->gameObject() : nullptr);
        if (auto it = ids.find(owner); it != ids.end()) {
            if (go) return Json{{"ref", it->second}};
            const TypeInfo* t = target->GetTypeInfo();
            return Json{{"ref", it->second + "/" + (t ? t->name : "Component")}};
        }
        if (!tables) return nullptr;
        // The index is taken after the append, so the first outside target is "#ext:0". A target
        // met twice gets two entries, which resolve to the same object.
        tables->externals.emplace_back(const_cast<Object*>(target));
        return Json{{"ref", "#ext:" + std::to_string(tables->externals.size() - 1)}};
    }

    // With tables, the pointer itself is kept and the copy shares the asset with the original.
    Json AssetToJson(const std::shared_ptr<void>& asset) override {
        if (!tables) return SaveContext::AssetToJson(asset);
        tables->assets.push_back(asset);
        return "#asset:" + std::to_string(tables->assets.size() - 1);
    }
};

// Adds parents before their children, so the root comes first and is "o0".
void Collect(const GameObject& go, std::vector<const GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform()->Children())
        Collect(*c->gameObject(), out);
}

Json WriteVec(const Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}

} // namespace

// Numbers the whole tree first and writes it in a second loop, which lets fields refer to objects
// further down the list.
Json SerializeObjects(const GameObject& root, DocumentContext* cloneTables) {
    std::vector<const GameObject*> all;
    Collect(root, all);
    TreeSaveContext ctx;
    ctx.tables = cloneTables;
    for (size_t i = 0; i < all.size(); ++i)
        ctx.ids[all[i]] = "o" + std::to_string(i);
    Json objects = Json::array();
    for (const GameObject* go : all) {
        Json e = {{"id", ctx.ids[go]}, {"name", go->name}};
        // Values that match these defaults are left out, and the loader then leaves the new
        // object's own value alone.
        if (go->tag != "Untagged") e["tag"] = go->tag;
        if (go->layer != 0) e["layer"] = go->layer;
        if (!go->activeSelf()) e["active"] = false;
        // The root gets no "parent" even if it has one in the scene; this is how the loader
        // recognizes it as the root.
        if (go != &root) e["parent"] = ctx.ids[go->transform()->parent()->gameObject()];
        const Transform* t = go->transform();
        // The content format holds rotation as Euler degrees, not as a quaternion.
        Vector3 rot = EulerAngles(t->localRotation());
        e["transform"] = {{"position", WriteVec(t->localPosition())},
                          {"rotation", WriteVec(rot)},
                          {"scale", WriteVec(t->localScale())}};
        // Mirrors the loader, where the presence of "rect" decides the transform's type, so a
        // plain transform must not write one.
        if (const TypeInfo* tt = t->GetTypeInfo(); tt && tt != &Transform::StaticType()) {
            Json rect = Json::object();
            for (const FieldInfo* f : tt->AllFields())
                rect[f->name] = f->write(t, ctx);
            e["rect"] = std::move(rect);
        }
        Json comps = Json::array();
        for (auto& c : go->Components()) {
            // The transform is created with its object and is already written above.
            if (ObjectCast<const Transform>(c.get())) continue;
            const TypeInfo* type = c->GetTypeInfo();
            // The loader would report a type it cannot create, so such components are left out.
            if (!type || !type->create) continue;
            Json cj = {{"type", type->name}};
            if (auto* b = ObjectCast<const Behaviour>(c.get()); b && !b->enabled()) cj["enabled"] = false;
            for (const FieldInfo* f : type->AllFields())
                cj[f->name] = f->write(c.get(), ctx);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) e["components"] = std::move(comps);
        objects.push_back(std::move(e));
    }
    return Json{{"objects", objects}};
}

namespace {

// Position and rotation may be null, which keeps what the document says. Problems are logged and
// whatever could be built is still returned; null means that there was no root.
GameObject* BuildOne(const Json& doc, const std::string& file, Transform* parent, DocumentContext* ctx,
                     const Vector3* position, const Quaternion* rotation) {
    Engine& engine = Engine::Current();
    Scene* scene = parent ? parent->gameObject()->scene() : engine.activeScene();
    if (!scene) {
        scene = engine.CreateScene("Untitled");
        engine.ActivateScene(scene);
    }
    // The root is held inactive until its fields are set, then switched to its own state.
    Json held = doc;
    // Stays true when the root's entry has no valid "active". The flag is changed in a copy
    // because a prefab's document is shared by all its instances.
    bool rootActive = true;
    // A malformed document is left for the loader to report.
    if (held.is_object() && held.contains("objects") && held["objects"].is_array())
        for (auto& e : held["objects"])
            if (e.is_object() && !e.contains("parent")) {
                if (e.contains("active")) {
                    if (e["active"].is_boolean())
                        rootActive = e["active"].get<bool>();
                    else
                        Log::Error(file + ": the root's active must be true or false");
                }
                // Only the first entry without a parent is held back; it is also the root returned
                // below.
                e["active"] = false;
                break;
            }
    ContentLoader::Result r = ContentLoader::Build(held, file, scene, parent, ctx);
    for (auto& err : r.errors)
        Log::Error(err);
    if (r.roots.empty()) return nullptr;
    GameObject* root = r.roots.front();
    // Placed after parenting but before the switch, so components becoming active already see the
    // final place.
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);
    root->SetActive(rootActive);
    return root;
}

} // namespace

// Writing fills the context's tables and building reads them, so ctx has to live through both
// calls.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    DocumentContext ctx;
    Json doc = SerializeObjects(original, &ctx);
    GameObject* copy = BuildOne(doc, "copy of " + original.name, parent, &ctx, nullptr, nullptr);
    if (copy) copy->name = original.name + "(Clone)";
    return copy;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    DocumentContext ctx;
    Json doc = SerializeObjects(original, &ctx);
    GameObject* copy = BuildOne(doc, "copy of " + original.name, parent, &ctx, &position, &rotation);
    if (copy) copy->name = original.name + "(Clone)";
    return copy;
}

// A prefab needs no clone tables, so Build works with a context of its own. The suffix is added
// after the root is switched on, so code run by that switch still sees the plain name.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* go = BuildOne(prefab.document, prefab.path, parent, nullptr, nullptr, nullptr);
    if (go) go->name += "(Clone)";
    return go;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    GameObject* go = BuildOne(prefab.document, prefab.path, parent, nullptr, &position, &rotation);
    if (go) go->name += "(Clone)";
    return go;
}

} // namespace engine
