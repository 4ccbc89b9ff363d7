/*
 * Keeps a set of unlocked achievements and logs each on its first unlock; unlocking it again
 * changes nothing.
 */
#include "game/foundation/AchievementsManager.h"

#include "engine/core/Log.h"

TARNEL_REGISTER(AchievementsManager, Behaviour) {
    t.Method("Unlock", &AchievementsManager::Unlock);
}

void AchievementsManager::Unlock(Achievement achievement) {
    if (unlocked_.insert(achievement).second)
        engine::Log::Info(std::string("achievement unlocked: ") + ToString(achievement));
}
