/*
 * Casts each finger, or the mouse when there are no touches, into the UI every frame and turns the
 * topmost hit into calls on the handler interfaces. Update first lays out the canvases that take
 * pointers, then runs each pointer through Process, which casts, hovers, presses, drags and
 * releases in that order, and last sends submit to the selected object. What a pointer holds
 * between frames lives in its PointerEventData in pointers_, so a press, the drag after it and the
 * release share one record. Placement passes link the layout to the casts: rects noted in a pass
 * are taken as they are by a cast given the same number.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

TARNEL_REGISTER(EventSystem, Behaviour) {
    // The two settings are registered; the pointers, the selection and the press flags are
    // run-time state and are left out.
    t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Optional();
    t.Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject);
}

namespace {
// Kept in the order of enabling, which current() relies on.
std::vector<EventSystem*>& Registry() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// The drawing position of a graphic among the graphics of its canvas layer: later draws over earlier.
void Order(Transform* t, std::map<const GameObject*, int>& order, int& next) {
    // Numbers the tree parent first, then each child with everything below it: a root with
    // children A and B, where A has a child C, gives root 0, A 1, C 2, B 3.
    order[t->gameObject()] = next++;
    for (Transform* c : t->Children())
        Order(c, order, next);
}

// Pointers are cast into this frame's layout of the canvases that take them. Every canvas is laid out
// again after the scripts' late step, so the ones without a raycaster need not be laid out here too.
// Gives back the placement pass the layout noted its rects in.
uint64_t LayOutPointerCanvases() {
    const uint64_t pass = RectTransform::NewPlacementPass();
    // A copy, because a canvas enabled or disabled during a layout changes the list behind
    // Canvas::All(); the Ref is tested again before each use.
    std::vector<Ref<Canvas>> canvases(Canvas::All().begin(), Canvas::All().end());
    for (const Ref<Canvas>& c : canvases)
        if (c && c->isActiveAndEnabled() && c->isRootCanvas())
            if (auto* raycaster = c->GetComponent<GraphicRaycaster>();
                raycaster && raycaster->isActiveAndEnabled())
                c->UpdateLayout(pass);
    return pass;
}

// True when the point lies in the rect of every enabled mask above the object. The walk starts at
// the parent, so a mask does not clip a graphic on its own object, and a mask on an object without
// a RectTransform is passed over.
bool InsideMasks(const GameObject& go, Vector2 screen, const Camera* camera) {
    for (const Transform* t = go.transform()->parent(); t; t = t->parent())
        if (auto* m = t->gameObject()->GetComponent<Mask>(); m && m->enabled())
            if (auto* rt = ObjectCast<const RectTransform>(t); rt && !rt->ContainsScreenPoint(screen, camera))
                return false;
    return true;
}
} // namespace

EventSystem* EventSystem::current() {
    // When the system enabled last is disabled, the one enabled before it becomes current again.
    return Registry().empty() ? nullptr : Registry().back();
}

void EventSystem::OnEnable() {
    Registry().push_back(this);
}
void EventSystem::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void EventSystem::Start() {
    // A selection made before Start is kept.
    if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.Get());
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // Calls made from inside OnDeselect or OnSelect are ignored, so a handler cannot start a
    // second change in the middle of the first. Selecting the object already selected sends no
    // events.
    if (selecting_ || selected_.Get() == go) return;
    selecting_ = true;
    BaseEventData data;
    if (GameObject* old = selected_.Get())
        ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
    // Changed between the two events: during OnDeselect the old object is still the current
    // selection, during OnSelect the new one is.
    selected_ = go;
    // pressing_ is set just while Press sends the pointer down, so a selection made by a down
    // handler counts as made by the pointer, and Submit then leaves it alone.
    selectedByPointer_ = pressing_ && go;
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, data, &ISelectHandler::OnSelect);
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    // A fresh pass number, so no rect noted in an earlier pass is reused.
    return RaycastAll(screen, RectTransform::NewPlacementPass());
}

// Tests each graphic against the point, cheap checks first, and collects the hits with their sort
// keys. Graphics on one canvas share a Layer, and the tree of a root canvas is numbered when its
// first hit turns up.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen, uint64_t pass) const {
    struct Hit {
        RaycastResult result;
        bool overlay;
        int sorting;
        int order;
    };
    std::vector<Hit> hits;
    std::map<const Canvas*, std::map<const GameObject*, int>> orders;
    // What the graphics of one canvas share, worked out once a call: its root, whether that takes
    // pointers, and the camera with its ray through the screen point.
    struct Layer {
        const Canvas* canvas;
        Canvas* root;
        const GraphicRaycaster* raycaster; // null: the canvas takes no pointers
        const Camera* camera;
        Ray ray;
    };
    std::vector<Layer> layers;
    size_t lastLayer = 0; // graphics of one canvas mostly come one after another
    // The reference returned points into layers and holds until the next call adds a layer, so the
    // loop below asks once per graphic and does not keep it.
    auto layerOf = [&](Canvas* canvas) -> const Layer& {
        if (lastLayer < layers.size() && layers[lastLayer].canvas == canvas) return layers[lastLayer];
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].canvas == canvas) {
                lastLayer = i;
                return layers[i];
            }
        Layer l{canvas, canvas->rootCanvas(), nullptr, nullptr, {}};
        l.camera = l.root->EventCamera();
        // The raycaster is looked up on the root canvas, and its setting holds for the nested
        // canvases too. A root that is no overlay also needs a camera, as without one there is no
        // ray to cast.
        if (auto* raycaster = l.root->GetComponent<GraphicRaycaster>();
            raycaster && raycaster->isActiveAndEnabled() &&
            (l.root->renderMode == RenderMode::ScreenSpaceOverlay || l.camera))
            l.raycaster = raycaster;
        // Most layers share the main camera: one ray for them all.
        if (l.camera) {
            auto same = std::find_if(layers.begin(), layers.end(),
                                     [&](const Layer& other) { return other.camera == l.camera; });
            l.ray = same != layers.end() ? same->ray : l.camera->ScreenPointToRay({screen, 0});
        }
        layers.push_back(l);
        lastLayer = layers.size() - 1;
        return layers.back();
    };
    // Nothing moves during the call: each rect is placed once, however many graphics lie below it.
    for (Graphic* g : Graphic::All()) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        Canvas* canvas = g->canvas();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        const Layer& layer = layerOf(canvas);
        if (!layer.raycaster) continue;
        Canvas* root = layer.root;
        const Camera* camera = layer.camera;
        RectTransform* rt = g->rectTransform();
        Vector2 local;
        // The point's test first: it turns most graphics away, most of them by the rect alone, which a
        // graphic's own test only narrows.
        if (!rt) continue;
        const UIRect rect = rt->PlaceChain(pass);
        // local is filled by the first test and read by the two after it, so the order matters. An
        // overlay has no camera and passes no ray.
        if (!rt->ScreenPointToLocalPoint(screen, camera, local, camera ? &layer.ray : nullptr, true) ||
            !rect.Contains(local) || !g->HitTest(local))
            continue;
        // Both checks walk up the hierarchy, so they wait until the point is known to be on the
        // graphic.
        if (!CanvasGroup::BlocksRaycastsAt(*g->gameObject()) ||
            !InsideMasks(*g->gameObject(), screen, camera))
            continue;
        const Vector3 world = rt->TransformPoint({local, 0});
        // Drops graphics seen from behind. With the camera at z 0 and the hit at z 10, a forward
        // of (0, 0, 1) gives 10 and stays, while one turned round to (0, 0, -1) gives -10 and is
        // skipped. Overlays have no camera and skip the check.
        if (camera && layer.raycaster->ignoreReversedGraphics &&
            glm::dot(rt->forward(), world - camera->transform()->position()) < 0)
            continue;
        auto& order = orders[root];
        // The root itself gets a number, so the map is empty just before its first use and the
        // tree is walked once per cast.
        if (order.empty()) {
            int next = 0;
            Order(root->transform(), order, next);
        }
        Hit h;
        h.result.gameObject = g->gameObject();
        h.result.graphic = g;
        h.result.worldPosition = world;
        h.result.screenPosition = screen;
        h.result.distance = camera ? glm::length(world - camera->transform()->position()) : 0.0f;
        // Layers that lack a camera and are not overlays were dropped above, so no camera means an
        // overlay here.
        h.overlay = !camera;
        h.sorting = canvas->EffectiveSortingOrder();
        h.order = order[g->gameObject()];
        hits.push_back(h);
    }
    // Overlays come first, then the higher sorting order, then the nearer hit, then the one drawn
    // later. A hit with sorting 5 at distance 20 beats one with sorting 0 at distance 2. Overlay
    // hits all have distance 0, so between equal sorting orders the drawing position decides.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (a.sorting != b.sorting) return a.sorting > b.sorting;
        if (a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
        return a.order > b.order;
    });
    std::vector<RaycastResult> out;
    for (const Hit& h : hits)
        out.push_back(h.result);
    return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* p = GetPointer(pointerId);
    return p && p->pointerEnter;
}

// Points into the map: it stays good while other pointers come and go, but a finger's entry is
// erased in the Update that handles its lift.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::Pointer(int id) {
    // Map entries do not move when others are added, so Process can hold the reference while
    // handlers run.
    auto [it, fresh] = pointers_.try_emplace(id);
    if (fresh) it->second.pointerId = id;
    return it->second;
}

void EventSystem::Update() {
    // The first cast meets the layout as just made; the handlers it calls may move rects before the next.
    uint64_t laidOut = LayOutPointerCanvases();
    // Hands out the layout's pass once, then a new one per call: with two fingers, the first cast
    // reuses the rects just laid out and the second places them again.
    auto pass = [&] {
        const uint64_t p = laidOut != 0 ? laidOut : RectTransform::NewPlacementPass();
        laidOut = 0;
        return p;
    };
    const InputState& in = Input::Current();
    for (const Touch& t : in.Touches()) {
        const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A lifted finger also leaves what it hovered, as it is over nothing once gone; the mouse
        // below stays where it is after a release.
        Process(Pointer(t.fingerId), t.position, t.phase == TouchPhase::Began, lifted, lifted, pass());
    }
    // Fingers that vanished without a lift are let go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool live =
            it->first == -1 || std::any_of(in.Touches().begin(), in.Touches().end(),
                                           [&](const Touch& t) { return t.fingerId == it->first; });
        if (!live) {
            // Processed at its last position, so delta is zero and no drag step is sent, but a
            // held press or drag still gets its closing events.
            Process(it->second, it->second.position, false, it->second.pointerPress || it->second.pointerDrag,
                    true, pass());
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    // Dropped after their events went out, so a later touch with the same id starts with fresh
    // data.
    for (const Touch& t : in.Touches())
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) pointers_.erase(t.fingerId);
    if (in.TouchCount() == 0)
        Process(Pointer(-1), in.MousePosition(), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0), false,
                pass());
    // Comes after the pointers, so a press in this frame has already changed or cleared the
    // selection.
    Submit(in);
}

bool EventSystem::SubmitPressed(const InputState& in) {
    return in.GetGamepadButtonDown(GamepadButton::South) || in.GetKeyDown(KeyCode::Return) ||
           in.GetKeyDown(KeyCode::KeypadEnter) || in.GetKeyDown(KeyCode::Space);
}

void EventSystem::Submit(const InputState& in) {
    GameObject* go = selected_.Get();
    if (!go || selectedByPointer_ || !go->activeInHierarchy() || !SubmitPressed(in)) return;
    BaseEventData data;
    ExecuteEvents::Execute<ISubmitHandler>(go, data, &ISubmitHandler::OnSubmit);
}

void EventSystem::Process(PointerEventData& p, Vector2 position, bool pressed, bool released, bool leaves,
                          uint64_t pass) {
    // A new pointer starts at (0, 0), so its first delta is its whole position; a press sets it
    // back to zero below.
    p.delta = position - p.position;
    p.position = position;
    const auto hits = RaycastAll(position, pass);
    // This one hit serves the hover, press and release of the step, even if a handler moves things
    // in between.
    p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = p.pointerCurrentRaycast.gameObject.Get();
    Hover(p, over);
    if (pressed) {
        p.delta = {0, 0};
        Press(p);
    }
    // Before the release, so the last move reaches the dragged object ahead of its end-drag event.
    Drag(p);
    if (released) Release(p);
    if (leaves) Hover(p, nullptr);
}

void EventSystem::Hover(PointerEventData& p, GameObject* over) {
    // A null target goes on, so that objects still in hovered get their exits.
    if (p.pointerEnter.Get() == over && over) return;
    std::vector<GameObject*> now;
    for (Transform* t = over ? over->transform() : nullptr; t; t = t->parent())
        now.push_back(t->gameObject());
    // Exits for the objects left, from the old hit up; enters for the new ones, likewise.
    for (const Ref<GameObject>& old : std::vector<Ref<GameObject>>(p.hovered))
        if (old && std::find(now.begin(), now.end(), old.Get()) == now.end())
            ExecuteEvents::Execute<IPointerExitHandler>(old.Get(), p, &IPointerExitHandler::OnPointerExit);
    // Only the difference gets events: going from button A to button B in one panel, hovered
    // changes from A, panel to B, panel, so A gets an exit, B an enter and the panel nothing. Exit
    // handlers still see the old pointerEnter, enter handlers the new one.
    std::vector<Ref<GameObject>> before = p.hovered;
    p.pointerEnter = over;
    p.hovered.assign(now.begin(), now.end());
    for (GameObject* go : now)
        if (std::find(before.begin(), before.end(), go) == before.end())
            ExecuteEvents::Execute<IPointerEnterHandler>(go, p, &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::Press(PointerEventData& p) {
    GameObject* hit = p.pointerCurrentRaycast.gameObject.Get();
    p.eligibleForClick = true;
    p.dragging = false;
    // Set before the potential-drag event below, whose handler can clear it to start dragging
    // without a threshold.
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    // A press elsewhere drops the selection, unless it lands on what is selected.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != selected_.Get())
        SetSelectedGameObject(nullptr);
    pressing_ = true;
    GameObject* press =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, p, &IPointerDownHandler::OnPointerDown);
    pressing_ = false;
    // With no down handler, the object that would take the click counts as pressed, so Release can
    // match it.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    const float now = Engine::Exists() ? static_cast<float>(Engine::Current().clock().unscaledTime) : 0.0f;
    if (press && press == p.pointerPress.Get() && now - p.clickTime < 0.3f)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress = press;
    p.rawPointerPress = hit;
    // Looked up apart from the press, so a button can take the press while a parent takes the
    // drag.
    p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (p.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            p.pointerDrag.Get(), p, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Drag(PointerEventData& p) {
    if (!p.pointerDrag || !p.IsPointerMoving()) return;
    if (!p.dragging) {
        const Vector2 moved = p.position - p.pressPosition;
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to spare the root. With a threshold of 10, a move of (6, 7) gives 85
        // against 100 and waits, while (6, 8) gives 100 and begins the drag.
        if (p.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
        // dragging is still false while this handler runs; the first OnDrag follows in the same
        // call.
        ExecuteEvents::Execute<IBeginDragHandler>(p.pointerDrag.Get(), p, &IBeginDragHandler::OnBeginDrag);
        p.dragging = true;
    }
    // A drag taken by another object ends the press: no click for it.
    if (p.pointerPress.Get() != p.pointerDrag.Get()) {
        if (GameObject* press = p.pointerPress.Get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, p, &IPointerUpHandler::OnPointerUp);
        p.eligibleForClick = false;
        p.pointerPress = nullptr;
        p.rawPointerPress = nullptr;
    }
    // Read again, as the handlers above may have cleared or destroyed the dragged object.
    if (GameObject* drag = p.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(drag, p, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerEventData& p) {
    GameObject* hit = p.pointerCurrentRaycast.gameObject.Get();
    if (GameObject* press = p.pointerPress.Get()) {
        // Goes to the pressed object wherever the pointer is now; the click also needs the release
        // to land on that object or on something below it that leaves clicks to it.
        ExecuteEvents::Execute<IPointerUpHandler>(press, p, &IPointerUpHandler::OnPointerUp);
        if (p.eligibleForClick && ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) == press)
            ExecuteEvents::Execute<IPointerClickHandler>(press, p, &IPointerClickHandler::OnPointerClick);
    }
    if (p.dragging) {
        // The drop comes before the end of the drag, with pointerDrag still set, so the receiver
        // can see what was dropped.
        if (hit) ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, p, &IDropHandler::OnDrop);
        if (GameObject* drag = p.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, p, &IEndDragHandler::OnEndDrag);
    }
    // Cleared last, as the handlers above read these fields from the event data.
    p.eligibleForClick = false;
    p.dragging = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    p.pointerDrag = nullptr;
}

} // namespace engine
