#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UIScale.h"

// The story interlude between two chapters: the parts 0 to the coming chapter's number, one after
// another over a backdrop of stars, halo and rays, with music of its own. Each part's animation says
// when it has ended; the shell waits while IsStoryActive.
class StoryManager : public Singleton<StoryManager> {
    TARNEL_OBJECT(StoryManager)
public:
    // Part 8 is the interlude after the last chapter.
    static constexpr int FinalStory = 8;
    static constexpr float MusicVolume = 0.15f;

    std::vector<engine::Ref<engine::GameObject>> _persistentObjects;
    engine::Ref<UIScale> _starsScale;
    engine::Ref<UIScale> _haloScale;
    engine::Ref<UIAlpha> _stars;
    engine::Ref<UIAlpha> _halo;
    std::vector<engine::Ref<UIAlpha>> _rays;
    engine::Ref<UIAlpha> _fade;
    engine::Ref<SoundSource> _storyMusic;
    // Part i is shown for story i.
    std::vector<engine::Ref<engine::GameObject>> _storyParts;
    // A part whose animation never reports its end is ended after this long, so the game goes on.
    float _partTimeout = 60;

    bool IsStoryActive = false;

    void PlayStory(int level);
    // Animation events of the story parts (relayed by StoryPartEvents).
    void OnStoryPartEnded();
    void FadeMusic();
    void OnAchievementUnlock(int achievement);
    void ForceFadeMusic();

    int CurrentStoryPartIndex() const { return _currentStoryPartIndex; }
    int TargetStoryPartIndex() const { return _targetStoryPartIndex; }

private:
    engine::Routine IE_StoryPart(int part);
    engine::Routine IE_CloseStory();
    void ResetBackdrop();

    int _currentStoryPartIndex = 0;
    int _targetStoryPartIndex = 0;
    // Counts the parts started, so a part's timeout ends only its own part.
    int _partRun = 0;
};
