/*
 * Keeps pointer and selection state for UI controls and builds buttons, grouped toggles and
 * sliders on top of it. Event handlers set flags, CurrentState ranks them, and LateUpdate turns
 * the result into a tint. Enabled controls sit in one shared list, which directional navigation
 * searches for a neighbour. Toggle and Slider each send their changes through a single Set method,
 * which settles the value and the visuals before it notifies; a toggle also keeps its group
 * informed, and the group switches the other toggles off.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

TARNEL_REGISTER(Selectable, Behaviour) {
    t.Field("interactable", &Selectable::interactable)
        .Field("navigation", &Selectable::navigation)
        .Optional()
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Optional();
    t.Method("Select", &Selectable::Select);
    t.Method("SetInteractable", &Selectable::SetInteractable);
}

TARNEL_REGISTER(Button, Selectable) {
    t.Field("onClick", &Button::onClick);
}

TARNEL_REGISTER(Toggle, Selectable) {
    t.Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Optional()
        .Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
    t.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

TARNEL_REGISTER(ToggleGroup, Behaviour) {
    t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

TARNEL_REGISTER(Slider, Selectable) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
    t.Method("SetValue", &Slider::SetValue);
    t.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

namespace {
// The list holds raw pointers, so an entry stays valid only while OnEnable and OnDisable are
// paired. An override of either must call the base version, as Toggle does.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}

// The midpoint of corners 0 and 2 serves as the centre, so the pivot's place in the rect does not
// matter. A transform that is not a RectTransform gives its position instead.
Vector3 CenterOf(const Selectable& s) {
    if (auto* rt = ObjectCast<RectTransform>(s.transform())) {
        const auto c = rt->GetWorldCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    return s.transform()->position();
}
} // namespace

// --- Selectable

const std::vector<Selectable*>& Selectable::AllSelectables() {
    return Registry();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
}

void Selectable::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // The flags are dropped here so that a control disabled under the pointer does not come back
    // looking hovered or pressed.
    hovered_ = pressed_ = false;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(*gameObject());
}

Selectable::State Selectable::CurrentState() const {
    // The order of these tests is the priority: a control that is both selected and hovered
    // reports Selected, and a disabled one reports Disabled whatever its flags say.
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (selected_) return State::Selected;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

// The tint follows the state each frame, so group and flag changes show without a notification.
void Selectable::LateUpdate() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    switch (CurrentState()) {
    case State::Normal:
        g->SetTint(colors.normalColor);
        break;
    case State::Highlighted:
        g->SetTint(colors.highlightedColor);
        break;
    case State::Pressed:
        g->SetTint(colors.pressedColor);
        break;
    case State::Selected:
        g->SetTint(colors.selectedColor);
        break;
    case State::Disabled:
        g->SetTint(colors.disabledColor);
        break;
    }
}

void Selectable::Select() {
    // A request made while the event system is already changing the selection is dropped, which
    // keeps a selection handler from starting another change inside the first.
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting())
        es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable() && navigation.mode != Navigation::Mode::None) Select();
    // Set even when the control is not interactable; CurrentState tests for Disabled first, so the
    // press does not show.
    pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button == PointerButton::Left) pressed_ = false;
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
}
void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
}

Selectable* Selectable::FindSelectable(Vector3 dir) const {
    // The direction must not be zero, because a zero vector cannot be normalized. Its length is
    // otherwise irrelevant.
    dir = glm::normalize(dir);
    const Vector3 from = CenterOf(*this);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Registry()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
        const Vector3 to = CenterOf(*s) - from;
        const float along = glm::dot(dir, to);
        // Drops candidates behind or exactly sideways, and also one at the same centre, whose zero
        // distance would make the division below meaningless.
        if (along <= 0) continue;
        // Nearer and straighter wins: the cosine over the distance.
        const float score = along / glm::dot(to, to);
        // A control 100 units straight ahead scores 100 / 10000 = 0.01; one equally far but 60
        // ahead and 80 aside scores 0.006. On a tie the one enabled earlier stays, since the
        // comparison is strict.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

namespace {
bool Allows(Navigation::Mode mode, bool vertical) {
    // None and Explicit both give false here; the callers deal with Explicit before they ask.
    return mode == Navigation::Mode::Automatic ||
           (vertical ? mode == Navigation::Mode::Vertical : mode == Navigation::Mode::Horizontal);
}
} // namespace

Selectable* Selectable::FindSelectableOnUp() const {
    // An explicit neighbour is returned as assigned, possibly null, without the search or its
    // filters.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.Get();
    // Up is taken in the control's own rotated frame, so navigation follows a turned panel.
    return Allows(navigation.mode, true) ? FindSelectable(transform()->rotation() * Vector3(0, 1, 0))
                                         : nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.Get();
    return Allows(navigation.mode, true) ? FindSelectable(transform()->rotation() * Vector3(0, -1, 0))
                                         : nullptr;
}
Selectable* Selectable::FindSelectableOnLeft() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.Get();
    return Allows(navigation.mode, false) ? FindSelectable(transform()->rotation() * Vector3(-1, 0, 0))
                                          : nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.Get();
    return Allows(navigation.mode, false) ? FindSelectable(transform()->rotation() * Vector3(1, 0, 0))
                                          : nullptr;
}

// --- Button

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnSubmit(BaseEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

// --- Toggle

void Toggle::Start() {
    // ShowGraphic otherwise runs on changes, so an initial isOn needs this call to be shown.
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Joins the assigned group again after a disable. OnDisable clears registeredGroup_ but leaves
    // group alone for this purpose.
    SetGroup(group.Get());
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = registeredGroup_.Get()) g->Unregister(this);
    registeredGroup_ = nullptr;
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = registeredGroup_.Get(); old && old != g) old->Unregister(this);
    group = g;
    registeredGroup_ = nullptr;
    // An inactive toggle just stores the group; OnEnable registers it later. registeredGroup_
    // therefore names the group that really lists this toggle, while group names the wanted one.
    if (!g || !isActiveAndEnabled()) return;
    g->Register(this);
    registeredGroup_ = g;
    // A toggle that joins while on wins over the one already on, which goes off without an event.
    if (isOn) g->NotifyToggleOn(this, false);
}

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = registeredGroup_.Get();
    // The last one on in a group that must keep one stays on.
    if (!value && isOn && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles())
            otherOn = otherOn || t != this;
        // If A is the sole toggle on and is clicked, the request ends here: A stays on, and
        // neither graphic nor event changes.
        if (!otherOn) return;
    }
    if (isOn == value) return;
    // The value is written before the group is told, so listeners on the toggles being switched
    // off already find this one on. Its own event comes last, after the group and the graphic are
    // settled.
    isOn = value;
    if (isOn && g) g->NotifyToggleOn(this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::OnSubmit(BaseEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

// --- ToggleGroup

void ToggleGroup::Register(Toggle* t) {
    for (const Ref<Toggle>& r : toggles_)
        if (r.Get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Also sweeps out references that have become null, so the list does not gather dead entries.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Walks a copy because a listener may enable, disable or regroup toggles, which changes
    // toggles_ in the middle of the loop.
    for (const Ref<Toggle>& r : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* t = r.Get();
        if (!t || t == on || !t->isOn) continue;
        // Written directly instead of through Set, so the group's keep-one rule is not consulted
        // while the group itself is enforcing it.
        t->isOn = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool keep = allowSwitchOff;
    // Lifted for the loop, since Set would otherwise refuse to turn off the last toggle.
    // ActiveToggles returns its own vector, so toggles going off do not disturb the iteration.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles())
        notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = keep;
}

// --- Slider

void Slider::Start() {
    // Brings the initial value into range without an event. Set returns early when the value is
    // already fine, hence the separate UpdateVisuals.
    Set(value, false);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A range running backwards works: from 10 to 0, the
    // value 7 gives -3 / -10 = 0.3.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetMinValue(float v) {
    minValue = v;
    Set(value, true);
    // Needed even when the value stays put: with a maximum of 10 and a value of 8, raising the
    // minimum from 0 to 6 moves the fraction from 0.8 to 0.5.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    Set(value, true);
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    // The bounds are sorted first because std::clamp requires the lower one not to exceed the
    // upper, and minValue may be the larger.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so a drag within one whole-number step sends no
    // events.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        // Just the anchors along the slider's axis are written. At t = 0.25 a reversed slider
        // fills from 0.75 to 1 and puts its handle at 0.75.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - t : t;
    }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
    // The handle's parent (or the fill's, or the slider) is the track the pointer runs along.
    RectTransform* track = handleRect ? handleRect->parentRect()
                           : fillRect ? fillRect->parentRect()
                                      : nullptr;
    if (!track) track = ObjectCast<RectTransform>(transform());
    Canvas* canvas = track ? track->gameObject()->GetComponentInParent<Canvas>() : nullptr;
    Vector2 local;
    if (!track ||
        !track->ScreenPointToLocalPoint(e.position, canvas ? canvas->EventCamera() : nullptr, local))
        return;
    const UIRect r = track->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // A track without length has no fraction to measure, so the value is left alone.
    if (r.size()[axis] <= 0) return;
    // On a track starting at -100 and 200 long, a pointer at 50 gives 150 / 200 = 0.75, or 0.25
    // when reversed. A pointer beyond either end holds the value at that end.
    float t = std::clamp((local[axis] - r.min()[axis]) / r.size()[axis], 0.0f, 1.0f);
    if (reversed) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base call comes first, so the control is selected and marked pressed before listeners
    // hear of the new value.
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(e);
}

} // namespace engine
