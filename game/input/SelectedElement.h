#pragma once
#include "engine/core/GameObject.h"

// The interface element that gamepad navigation has selected. The UI's event system keeps it current;
// a destroyed element reads as none.
class SelectedElement {
public:
    static engine::GameObject* Get();
    static void Set(engine::GameObject* element);
};
