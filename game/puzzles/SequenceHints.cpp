/*
 * Walks the press order and seats the number model of each position on the place belonging to the
 * id pressed there. Entries are handled independently, so one that lacks a model or a place is
 * logged and skipped while the rest are still shown.
 */
#include "game/puzzles/SequenceHints.h"

#include "engine/core/Log.h"

TARNEL_REGISTER(SequenceHints, Behaviour) {
    t.Field("_positions", &SequenceHints::_positions).Field("_numbers", &SequenceHints::_numbers);
}

void SequenceHints::SetSequenceHints(const std::vector<int>& sequence) {
    for (size_t i = 0; i < sequence.size(); ++i) {
        // Ids count from 1 and places from 0. For the sequence {3, 1}, number 0 goes to place 2
        // and number 1 to place 0.
        const int place = sequence[i] - 1;
        engine::Transform* number = i < _numbers.size() ? _numbers[i].Get() : nullptr;
        engine::Transform* target = place >= 0 && place < static_cast<int>(_positions.size())
                                        ? _positions[static_cast<size_t>(place)].Get()
                                        : nullptr;
        if (!number || !target) {
            engine::Log::Warning("SequenceHints '" + gameObject()->name +
                                 "': nothing to show order position " + std::to_string(i + 1) + " (id " +
                                 std::to_string(sequence[i]) + ")");
            continue;
        }
        // Re-parented keeping its world scale, then seated on the place.
        const engine::Vector3 worldScale = number->lossyScale();
        number->SetParent(target, false);
        const engine::Vector3 parentScale = target->lossyScale();
        // Local scale is the wanted world scale divided by the parent's: 2 under a parent of 4
        // becomes 0.5. An axis where the parent is zero takes the world value undivided, which
        // avoids dividing by zero.
        number->SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                               parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                               parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z});
        number->SetLocalPosition({0, 0, 0});
        number->SetLocalRotation({1, 0, 0, 0});
    }
}
