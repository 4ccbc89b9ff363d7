#pragma once
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Camera;
class InputState;

// A graphic under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector3 worldPosition{0, 0, 0};
    Vector2 screenPosition{0, 0};
    float distance = 0;
    bool IsValid() const { return gameObject.Get() != nullptr; }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
};

enum class PointerButton { Left, Right, Middle };

// One pointer (the mouse, id -1, or a finger by its id) as the handlers see it.
class PointerEventData : public BaseEventData {
public:
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    // What the pointer is over, what took the press (the first down handler up from the hit), the object
    // hit at the press, and what drags.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The objects the pointer is inside, from the hit up.
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;

    bool IsPointerMoving() const { return delta != Vector2(0, 0); }
};

// Handlers: a behaviour implements the ones it wants, next to its own base.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData&) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData&) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData&) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData&) = 0;
};

// Sends an event to the handlers on an object: its enabled behaviours on an active object (and plain
// components) that implement the handler, in component order.
class ExecuteEvents {
public:
    template <class H, class D> static bool Execute(GameObject* target, D& data, void (H::*fn)(D&)) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<Ref<Component>> handlers;
        for (auto& c : target->Components())
            if (IsHandler<H>(c.get())) handlers.emplace_back(c.get());
        for (const Ref<Component>& c : handlers)
            if (IsHandler<H>(c.Get())) (ObjectCast<H>(c.Get())->*fn)(data);
        return !handlers.empty();
    }
    // Sends to the first object from root up that handles it; returns that object.
    template <class H, class D>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
        GameObject* target = GetEventHandler<H>(root);
        if (target) Execute<H>(target, data, fn);
        return target;
    }
    template <class H> static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }
    template <class H> static bool CanHandle(GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (auto& c : go->Components())
            if (IsHandler<H>(c.get())) return true;
        return false;
    }

private:
    template <class H> static bool IsHandler(Component* c) {
        if (!c || c->IsBeingDestroyed() || !ObjectCast<H>(c)) return false;
        auto* b = ObjectCast<Behaviour>(c);
        return !b || b->isActiveAndEnabled();
    }
};

// Turns the mouse and the touches into pointer events on the UI under them, and keeps the selected
// object. Runs early in the frame, after the input manager, so scripts see this frame's events first.
class EventSystem : public Behaviour {
    TARNEL_OBJECT(EventSystem)
public:
    // Pixels a pressed pointer must move before a drag begins.
    int pixelDragThreshold = 10;
    Ref<GameObject> firstSelectedGameObject;

    // The one enabled last.
    static EventSystem* current();
    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (null clears). Each frame the pad's lower face
    // button, Enter or Space sends a submit to the selected object, unless a click selected it.
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }

    // Every hit under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // Whether the pointer (-1 the mouse, else a finger id) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The live data of a pointer, or null.
    const PointerEventData* GetPointer(int pointerId) const;

    int ExecutionOrder() const override { return -900; }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    PointerEventData& Pointer(int id);
    // RaycastAll with the rects placed in this placement pass taken as they are.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint, uint64_t pass) const;
    // pass: as for RaycastAll.
    void Process(PointerEventData& p, Vector2 position, bool pressed, bool released, bool leaves,
                 uint64_t pass);
    void Press(PointerEventData& p);
    void Release(PointerEventData& p);
    void Drag(PointerEventData& p);
    void Hover(PointerEventData& p, GameObject* over);
    // The pad's lower face button, or Enter or Space, pressed this frame.
    static bool SubmitPressed(const InputState& in);
    void Submit(const InputState& in);

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    // A control selected by a click is no shown selection: the keys and the pad must not press it
    // again (Space would re-press the last button clicked while the player jumps).
    bool pressing_ = false;
    bool selectedByPointer_ = false;
};

} // namespace engine
