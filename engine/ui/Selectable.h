#pragma once
#include <vector>

#include "engine/core/DesignerEvent.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Which neighbours a selectable moves to; automatic picks the nearest in each direction.
struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    Ref<class Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
    template <class F> static void Reflect(F& f) {
        f.Field("mode", &Navigation::mode)
            .Field("selectOnUp", &Navigation::selectOnUp)
            .Field("selectOnDown", &Navigation::selectOnDown)
            .Field("selectOnLeft", &Navigation::selectOnLeft)
            .Field("selectOnRight", &Navigation::selectOnRight);
    }
};

// Colours laid over the target graphic per state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    template <class F> static void Reflect(F& f) {
        f.Field("normalColor", &ColorBlock::normalColor)
            .Field("highlightedColor", &ColorBlock::highlightedColor)
            .Field("pressedColor", &ColorBlock::pressedColor)
            .Field("selectedColor", &ColorBlock::selectedColor)
            .Field("disabledColor", &ColorBlock::disabledColor);
    }
};

// A control that can be pointed at, pressed and selected, with neighbours for directional moves.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    TARNEL_OBJECT(Selectable)
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
    bool interactable = true;
    Navigation navigation;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    State CurrentState() const;
    void Select();
    bool IsHighlighted() const { return hovered_; }
    bool IsPressed() const { return pressed_; }

    // The neighbour in a direction (explicit, or the nearest interactable one that way), or null.
    Selectable* FindSelectable(Vector3 worldDirection) const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;

    // Enabled selectables on active objects.
    static const std::vector<Selectable*>& AllSelectables();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnSelect(BaseEventData&) override;
    void OnDeselect(BaseEventData&) override;

private:
    bool hovered_ = false;
    bool pressed_ = false;
    bool selected_ = false;
};

// Calls onClick when clicked (or submitted) while interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    TARNEL_OBJECT(Button)
public:
    DesignerEvent onClick;
    void OnPointerClick(PointerEventData&) override;
    void OnSubmit(BaseEventData&) override;
};

class ToggleGroup;

// An on/off control; onValueChanged fires only when the value really changes.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    TARNEL_OBJECT(Toggle)
public:
    // Read it freely; write it through SetIsOn or SetIsOnWithoutNotify.
    bool isOn = false;
    // Shown while on.
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    DesignerEventOf<bool> onValueChanged;

    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    void SetGroup(ToggleGroup* g);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData&) override;
    void OnSubmit(BaseEventData&) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();
    Ref<ToggleGroup> registeredGroup_;
};

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public Behaviour {
    TARNEL_OBJECT(ToggleGroup)
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};

// A value between a minimum and a maximum set by dragging along its rect; fill and handle follow.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    TARNEL_OBJECT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // Read it freely; write it through SetValue or SetValueWithoutNotify.
    float value = 0.0f;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    DesignerEventOf<float> onValueChanged;

    // Clamped to the range (and rounded for whole numbers); notifies only on a change.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Changing the range clamps the value, with notification.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    void Start() override;
    void OnPointerDown(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
};

} // namespace engine
