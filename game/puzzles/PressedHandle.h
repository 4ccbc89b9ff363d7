#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

#include <vector>

// The index of the item whose handle a drag was pressed on, or -1. A drag belongs to what was pressed,
// not to what the pointer is over as it passes the drag threshold: a quick stroke, or a slow frame, may
// by then be over a neighbour or over nothing.
template <class Item>
int PressedHandle(const std::vector<Item>& items, engine::Ref<engine::GameObject> Item::*handle,
                  const engine::PointerEventData& data) {
    const engine::GameObject* pressed = data.rawPointerPress.Get();
    if (!pressed) return -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if ((items[i].*handle).Get() == pressed) return i;
    }
    return -1;
}
