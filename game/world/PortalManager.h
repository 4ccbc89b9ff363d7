#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "game/foundation/Singleton.h"
#include "game/world/LinkedPortals.h"

// One managed portal set and how many times the player has gone through its first portal.
struct LinkedPortalData {
    engine::Ref<::LinkedPortals> LinkedPortals;
    int CurrentIteration = 0;

    static void Reflect(engine::FieldList<LinkedPortalData, void>& f) {
        f.Field("LinkedPortals", &LinkedPortalData::LinkedPortals)
            .Field("CurrentIteration", &LinkedPortalData::CurrentIteration);
    }
};

// Moves the chapter's portal sets 1 to 3 on to their next cycle each time the player goes through their
// first portal (set 0 is left alone). Its handlers are added at creation, before any chapter handler,
// so those see the new cycle.
class PortalManager : public Singleton<PortalManager> {
    TARNEL_OBJECT(PortalManager)
public:
    std::vector<LinkedPortalData> _portalsData;

    void Awake() override;
    // A copy of the entry's record; an empty record for an index out of range.
    LinkedPortalData GetPortalData(int index) const;

private:
    void Advance(size_t index);
};
