/*
 * Routes pointer and drag events from the event system to calls kept in one list of entries. Each
 * handler override passes its event to Fire with the matching type, and Fire runs the entries of
 * that type in list order, the callback of an entry before its listeners. AddListener extends the
 * same list from code.
 */
#pragma once
#include <vector>

#include "engine/core/DesignerEvent.h"
#include "engine/ui/EventSystem.h"

namespace engine {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag
};

// Pointer events bound to calls: designer bindings from content, listeners with the event data from code.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
    TARNEL_OBJECT(EventTrigger)
public:
    // Reflect names eventID and callback only, so listeners are not among the reflected fields.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        DesignerEvent callback;
        Event<PointerEventData&> listeners;
        template <class F> static void Reflect(F& f) {
            f.Field("eventID", &Entry::eventID).Field("callback", &Entry::callback);
        }
    };
    // Two entries may carry the same type: Fire runs both, while AddListener joins the first it
    // finds.
    std::vector<Entry> triggers;

    // Adds a listener to the entry of that type, making the entry when there is none.
    void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn);

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

private:
    // An entry of this type appended by a call is still reached in the same pass, because the size
    // is read again on each step.
    void Fire(EventTriggerType type, PointerEventData& e);
};

} // namespace engine
