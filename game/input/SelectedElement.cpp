/*
 * Keeps a single selection for the whole program in a file-local weak reference.
 */
#include "game/input/SelectedElement.h"

#include "engine/core/Ref.h"

namespace {
engine::Ref<engine::GameObject> selected;
}

engine::GameObject* SelectedElement::Get() {
    return selected.Get();
}

void SelectedElement::Set(engine::GameObject* element) {
    selected = element;
}
