#pragma once
#include "engine/core/Behaviour.h"

// Sits beside a story part's animator and hands its animation events on to the story manager.
class StoryPartEvents : public engine::Behaviour {
    TARNEL_OBJECT(StoryPartEvents)
public:
    void OnStoryPartEnded();
    void FadeMusic();
    void OnAchievementUnlock(int achievement);
};
