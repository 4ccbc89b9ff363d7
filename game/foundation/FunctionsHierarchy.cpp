/*
 * Visits, searches and removes the children of a transform; a null parent is accepted throughout
 * and does nothing or finds nothing.
 */
#include "engine/core/GameObject.h"
#include "game/foundation/Functions.h"

void Functions::DoForAllChildren(engine::Transform* parent,
                                 const std::function<void(engine::Transform*)>& action) {
    if (!parent) return;
    // A copy, so that an action may reparent or destroy children.
    std::vector<engine::Transform*> children = parent->Children();
    // Only direct children are visited; going deeper is up to the action.
    for (engine::Transform* child : children)
        action(child);
}

engine::Transform* Functions::FindDeepChild(engine::Transform* aParent, const std::string& aName) {
    if (!aParent) return nullptr;
    if (engine::Transform* direct = aParent->Find(aName)) return direct;
    for (engine::Transform* child : aParent->Children())
        if (engine::Transform* found = FindDeepChild(child, aName)) return found;
    return nullptr;
}

void Functions::RemoveAllChildren(engine::Transform* parent, int offset, bool immediate) {
    if (!parent) return;
    if (offset < 0) offset = 0;
    if (immediate) {
        // Each removal moves the next child into the same index: with 5 children and offset 2,
        // index 2 is destroyed three times.
        while (parent->childCount() > offset)
            engine::Object::DestroyImmediate(parent->GetChild(offset)->gameObject());
        return;
    }
    // Here the children stay attached until the frame ends, so the index has to advance.
    for (int i = offset; i < parent->childCount(); ++i)
        engine::Object::Destroy(parent->GetChild(i)->gameObject());
}
