#pragma once
#include <set>

#include "game/foundation/Achievement.h"
#include "game/foundation/Singleton.h"

// The achievement hooks. There is no platform service: unlocks are logged and kept for this run.
class AchievementsManager : public Singleton<AchievementsManager> {
    TARNEL_OBJECT(AchievementsManager)
public:
    void Start() override { Init(); }

    virtual void Init() {}
    virtual void Unlock(Achievement achievement);
    bool IsUnlocked(Achievement achievement) const { return unlocked_.count(achievement) > 0; }

private:
    std::set<Achievement> unlocked_;
};
