#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIFollow.h"

// Turn-left and turn-right buttons beside each stone of a rotating-stones puzzle, and an exit.
class StoneUIController : public Singleton<StoneUIController> {
    TARNEL_OBJECT(StoneUIController)
public:
    // One entry per stone, made afresh by each SetActive with stones; the puzzle fills them.
    std::vector<engine::Action> OnLeftClicked;
    std::vector<engine::Action> OnRightClicked;
    engine::Action OnExitClicked;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    // One per stone button pair.
    std::vector<engine::Ref<UIFollow>> _follow;

    // With stones, the click lists start empty, one per stone, and each follower follows its stone.
    // With none the lists go and the followers stay as they are.
    void SetActive(bool state, const std::vector<engine::Transform*>& objectsToFollow = {});
    void SetObjectToFollow(int index, engine::Transform* target);
    void OnLeftClick(int index);
    void OnRightClick(int index);
    void ExitClicked();
    void ExitEnter();
    void ExitExit();
    bool IsActive() const { return _isActive; }

    void Update() override;

private:
    bool _isActive = false;
};
