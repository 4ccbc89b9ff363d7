#pragma once
#include <functional>

#include "engine/ui/EventSystem.h"

// A drag's move since its last event, walked in short steps: a quick stroke, or a slow frame, carries the
// pointer over several cells at once, and a grid that looked only where the pointer ends up would miss
// the cells between. Calls over() with the drag as it stands at each step where what lies under the
// pointer changes, in order, then at the pointer's point itself, as a slow drag would have met them.
void SweepDrag(const engine::PointerEventData& data,
               const std::function<void(const engine::PointerEventData&)>& over);
