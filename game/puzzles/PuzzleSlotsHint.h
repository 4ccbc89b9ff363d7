#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"

#include <map>
#include <string>
#include <vector>

// A code display in the world: four places holding 3D digit models, with an optional slot-machine
// spin before it settles on the code.
class PuzzleSlotsHint : public engine::Behaviour {
    TARNEL_OBJECT(PuzzleSlotsHint)
public:
    static constexpr int SpinCounterBound = 7;

    std::vector<engine::Ref<engine::Transform>> parents;
    // numbers[d - 1] shows digit d.
    std::vector<engine::Ref<engine::Transform>> numbers;
    bool _canSpinNumbers = false;
    int _spinFrameChange = 4;

    void Awake() override;
    // Shows a code; digits without a model are skipped with a warning.
    void Init(const std::string& code);
    void SpinCode(float duration);
    void SpinCode() { SpinCode(10); }
    void SetCodeVisible(bool state);

    const std::vector<engine::Ref<engine::Transform>>& CodeTransforms() const { return _codeTransforms; }

private:
    engine::Routine IE_Spin(float duration);

    std::vector<engine::Ref<engine::Transform>> _codeTransforms;
    std::map<int, std::vector<engine::Ref<engine::Transform>>> _spinTransforms;
    engine::Coroutine _spinRoutine;
};
