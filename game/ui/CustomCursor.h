#pragma once
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/Singleton.h"
#include "game/input/InputTypes.h"

// The game's own pointer for keyboard-and-mouse play, in place of the system one: a normal, a pressed
// and an exit look. The gamepad's sticks move it; on touch it is never shown.
class CustomCursor : public Singleton<CustomCursor> {
    TARNEL_OBJECT(CustomCursor)
public:
    static constexpr float FadeDuration = 0.35f;

    engine::Ref<engine::GameObject> _cursor;
    engine::Ref<engine::UIImage> _main;
    engine::Ref<engine::UIImage> _exit;
    engine::Ref<engine::UIImage> _onClick;
    engine::Ref<engine::CanvasGroup> _canvas;
    // Screen units per frame for a full stick.
    float _gamepadSpeedModifier = 5;

    bool Visible() const { return _visible; }
    // Shows or hides the pointer with a short cross-fade; the request is kept across input changes.
    void Visible(bool value);
    void SetExitCursorActive(bool state);
    // Locks the system pointer to the window while the game looks around with the mouse.
    void SetCursorLocked(bool state);
    engine::Vector2 GetCursorPosition();
    void CheckInputVisible(InputTypes input);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnInputChanged(InputTypes input);
    void PlacePointer();
    // The pointer's own rectangle, taken on first use.
    engine::RectTransform* CursorRect();
    engine::Routine IE_Fade(float target);

    bool _visible = false;
    bool _inputVisible = false;
    engine::Ref<engine::RectTransform> _cursorTransform;
};
