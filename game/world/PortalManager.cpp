#include "game/world/PortalManager.h"

TARNEL_REGISTER(PortalManager, engine::Behaviour) {
    t.Field("_portalsData", &PortalManager::_portalsData);
}

namespace {
constexpr size_t FirstManaged = 1;
constexpr size_t LastManaged = 3;
} // namespace

void PortalManager::Awake() {
    for (size_t i = FirstManaged; i <= LastManaged && i < _portalsData.size(); ++i)
        if (LinkedPortals* set = _portalsData[i].LinkedPortals.Get())
            set->OnPlayerTeleported.Add([self = engine::Ref<PortalManager>(this), i] {
                if (PortalManager* manager = self.Get()) manager->Advance(i);
            });
}

void PortalManager::Advance(size_t index) {
    LinkedPortalData& data = _portalsData[index];
    LinkedPortals* set = data.LinkedPortals.Get();
    if (!set) return;
    if (++data.CurrentIteration >= set->Cycles()) data.CurrentIteration = 0;
    set->SetCycle(data.CurrentIteration, true);
}

LinkedPortalData PortalManager::GetPortalData(int index) const {
    if (index < 0 || index >= static_cast<int>(_portalsData.size())) return {};
    return _portalsData[static_cast<size_t>(index)];
}
