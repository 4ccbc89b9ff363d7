#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIAlpha.h"

class HintBase;

// The heads-up hint button of a chapter: a poll offers the next hint that is ready, the player confirms
// in a small popup and the hint shows itself; the button comes back when the hint reports that it is done.
class HintButton : public Singleton<HintButton> {
    TARNEL_OBJECT(HintButton)
public:
    static constexpr float PollInterval = 1;

    // Index into the active level's hints of the hint offered or being shown; -1 none.
    int activeHintIndex = -1;
    engine::Ref<engine::Button> helpButton;
    // Its object is activated to show and deactivated to hide.
    engine::Ref<UIAlpha> helpButtonEffect;
    engine::Ref<engine::UIImage> helpImage;
    std::shared_ptr<engine::Texture2D> helpIconON;
    engine::Ref<engine::GameObject> helpPopupGO;
    engine::Ref<UIAlpha> helpPopupEffect;
    // The popup's question with Yes and No.
    engine::Ref<engine::GameObject> helpPopupAvailable;

    void Start() override;
    // With the pointer locked in first person the button cannot be clicked: the help key asks for
    // the hint on offer instead.
    void Update() override;

    // Starts the poll for a chapter just loaded (one per load); StopHintPoll ends it with the chapter.
    void StartHintPoll();
    void StopHintPoll();
    engine::Routine IE_CheckHints();

    void ShowHintButton(int hintIndex);
    void HideHintButton(bool instant, bool keepIndex);
    void OnHintButton();
    void OnHintYesButton();
    void OnHintNoButton();
    void SetHintButtonActive();
    void RestoreHints();

    bool IsShowingHint() const { return _isShowingHint; }
    // A hint is on offer: its button shows and takes clicks.
    bool IsOffered() const;

private:
    HintBase* HintAt(int index) const;

    engine::Coroutine _poll;
    // Between Yes and the hint's report: the button stays away, whoever asks for it.
    bool _isShowingHint = false;
};
