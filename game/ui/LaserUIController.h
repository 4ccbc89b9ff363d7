#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIFollow.h"

// Turn-left and turn-right hold buttons beside a laser catcher, with key hints for keyboard play and a
// fade by the player's distance. Keys and the pad press the hold buttons as a finger would.
class LaserUIController : public Singleton<LaserUIController> {
    TARNEL_OBJECT(LaserUIController)
public:
    engine::Action OnLeftDown;
    engine::Action OnLeftUp;
    engine::Action OnRightDown;
    engine::Action OnRightUp;
    engine::Action OnExitClicked;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<UIFollow> _follow;
    bool _isVisibilityDistanceBased = true;
    // Metres from the followed object at which the overlay has faded out.
    float _alphaDistance = 2;
    engine::Ref<engine::GameObject> _keyA;
    engine::Ref<engine::GameObject> _keyLeft;
    engine::Ref<engine::GameObject> _keyD;
    engine::Ref<engine::GameObject> _keyRight;
    // Shown only for touch input.
    std::vector<engine::Ref<engine::GameObject>> _touch;
    engine::Ref<engine::GameObject> _leftButton;
    engine::Ref<engine::GameObject> _rightButton;

    void SetActive(bool state, engine::Transform* objectToFollow);
    void LeftDown();
    void LeftUp();
    void RightDown();
    void RightUp();
    void ExitClicked();
    void ExitEnter();
    void ExitExit();
    // Lets go of a held button before closing, so the catcher stops turning.
    void Disable();
    void SetObjectToFollow(engine::Transform* target);
    bool IsActive() const { return _isActive; }
    // Frames in which letter keys and arrow keys went down, since the game started.
    int WsadCount() const { return _wsadCount; }
    int ArrowsCount() const { return _arrowsCount; }

    void Update() override;

private:
    float Visibility() const;
    void CountKeys();

    bool _isActive = false;
    int _wsadCount = 0;
    int _arrowsCount = 0;
};
