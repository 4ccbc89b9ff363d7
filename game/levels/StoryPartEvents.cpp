/*
 * Forwards a story part's animation events to the StoryManager instance, looked up anew for each
 * event. It keeps no state of its own, and an event that arrives while there is no manager is
 * dropped.
 */
#include "game/levels/StoryPartEvents.h"

#include "game/levels/StoryManager.h"

TARNEL_REGISTER(StoryPartEvents, Behaviour) {
    t.Method("OnStoryPartEnded", &StoryPartEvents::OnStoryPartEnded)
        .Method("FadeMusic", &StoryPartEvents::FadeMusic)
        .Method("OnAchievementUnlock", &StoryPartEvents::OnAchievementUnlock);
}

void StoryPartEvents::OnStoryPartEnded() {
    if (StoryManager* story = StoryManager::Instance()) story->OnStoryPartEnded();
}

void StoryPartEvents::FadeMusic() {
    if (StoryManager* story = StoryManager::Instance()) story->FadeMusic();
}

void StoryPartEvents::OnAchievementUnlock(int achievement) {
    if (StoryManager* story = StoryManager::Instance()) story->OnAchievementUnlock(achievement);
}
