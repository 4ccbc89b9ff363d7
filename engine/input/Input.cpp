/*
 * Keeps the pointer to the state that the static input queries read, with null selecting a
 * built-in fallback state.
 */
#include "engine/input/Input.h"

namespace engine {
namespace {
InputState fallbackState;
InputState* currentState = &fallbackState;
} // namespace

void Input::SetCurrent(InputState* state) {
    currentState = state ? state : &fallbackState;
}
InputState& Input::Current() {
    return *currentState;
}

} // namespace engine
