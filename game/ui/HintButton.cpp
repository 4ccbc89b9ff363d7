/*
 * Offers the current level's hints through a button and a confirmation popup. A polling coroutine
 * picks a ready hint and shows the button; pressing it opens the popup, and accepting hides both
 * and starts the hint, whose callback brings the button back. activeHintIndex remembers the hint
 * on offer, with -1 for none, and _isShowingHint holds back new offers of that hint until it
 * reports. The input manager's help button takes the same path in one step.
 */
#include "game/ui/HintButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/effects/AudioMenu.h"
#include "game/foundation/Analytics.h"
#include "game/input/InputManager.h"
#include "game/levels/LevelBase.h"
#include "game/levels/StoryManager.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "game/world/HintBase.h"

TARNEL_REGISTER(HintButton, engine::Behaviour) {
    t.Field("helpButton", &HintButton::helpButton)
        .Field("helpButtonEffect", &HintButton::helpButtonEffect)
        .Field("helpImage", &HintButton::helpImage)
        .Field("helpIconON", &HintButton::helpIconON)
        .Field("helpPopupGO", &HintButton::helpPopupGO)
        .Field("helpPopupEffect", &HintButton::helpPopupEffect)
        .Field("helpPopupAvailable", &HintButton::helpPopupAvailable);
    t.Method("OnHintButton", &HintButton::OnHintButton)
        .Method("OnHintYesButton", &HintButton::OnHintYesButton)
        .Method("OnHintNoButton", &HintButton::OnHintNoButton)
        .Method("RestoreHints", &HintButton::RestoreHints);
}

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool state) {
    if (engine::GameObject* go = object.Get()) go->SetActive(state);
}

void SetEffectObjectActive(const engine::Ref<UIAlpha>& effect, bool state) {
    if (UIAlpha* alpha = effect.Get()) alpha->gameObject()->SetActive(state);
}

// Null without a GUI. Callers also test the result, since the GUI may have no active level.
LevelBase* ActiveLevel() {
    GameGUI* gui = GameGUI::Instance();
    return gui ? gui->ActiveLevel() : nullptr;
}

} // namespace

void HintButton::Start() {
    if (engine::UIImage* image = helpImage.Get()) image->sprite = helpIconON;
}

void HintButton::Update() {
    InputManager* input = InputManager::Instance();
    if (!input || !input->GetHelpButtonPressed() || !IsOffered()) return;
    // Opens the popup and accepts it in the same Update, so the press needs no second
    // confirmation. Once the hint is showing, IsOffered turns false and further presses do nothing
    // until it reports back.
    OnHintButton();
    OnHintYesButton();
}

// Mirrors what a player could click: the button must be visible and interactable, in a running
// game with no puzzle, pause or hint in the way. The closing HintAt call also rejects an index of
// -1.
bool HintButton::IsOffered() const {
    GameGUI* gui = GameGUI::Instance();
    if (!gui || !gui->IsInGame() || gui->IsSolvingPuzzle() || gui->IsPaused() || _isShowingHint) return false;
    engine::Button* button = helpButton.Get();
    return button && button->gameObject()->activeInHierarchy() && button->IsInteractable() &&
           HintAt(activeHintIndex);
}

HintBase* HintButton::HintAt(int index) const {
    LevelBase* level = ActiveLevel();
    // The size is cast to int so that a negative index compares as negative instead of wrapping to
    // a large unsigned value.
    if (!level || index < 0 || index >= static_cast<int>(level->hints.size())) return nullptr;
    return level->hints[static_cast<size_t>(index)].Get();
}

void HintButton::StartHintPoll() {
    // Stops a running poll first, so repeated calls never leave two polls offering hints side by
    // side.
    StopHintPoll();
    _poll = StartCoroutine(IE_CheckHints());
}

void HintButton::StopHintPoll() {
    if (_poll.IsRunning()) StopCoroutine(_poll);
    _poll = {};
}

engine::Routine HintButton::IE_CheckHints() {
    // Two intervals pass before the first check, then one between later checks.
    co_await engine::WaitForSeconds(PollInterval);
    co_await engine::WaitForSeconds(PollInterval);
    for (;;) {
        GameGUI* gui = GameGUI::Instance();
        LevelBase* level = ActiveLevel();
        // Ends the poll for good rather than skipping a pass; StartHintPoll has to be called to
        // resume. An active story below does the same.
        if (!gui || !gui->IsInGame() || !level || level->hints.empty()) co_return;
        if (StoryManager* story = StoryManager::Instance(); story && story->IsStoryActive) co_return;
        // The last ready hint is offered, and only once: offering each ready one in turn would swap
        // the offer back and forth and replay the button's fade every pass.
        int offer = -1;
        // Later matches overwrite earlier ones: with hints 1 and 3 ready, offer ends as 3. If 3 is
        // already the active index, this pass changes nothing.
        for (int i = 0; i < static_cast<int>(level->hints.size()); ++i) {
            HintBase* hint = level->hints[static_cast<size_t>(i)].Get();
            if (hint && !hint->IsCompleted && hint->IsAvailable() && hint->IsActiveWhenAvailable) offer = i;
        }
        if (offer >= 0 && offer != activeHintIndex) ShowHintButton(offer);
        co_await engine::WaitForSeconds(PollInterval);
    }
}

void HintButton::ShowHintButton(int hintIndex) {
    GameGUI* gui = GameGUI::Instance();
    // Leaves before the index is recorded, so a hint turned away during a puzzle still differs
    // from activeHintIndex and the poll can offer it on a later pass.
    if (!gui || !gui->IsInGame() || gui->IsSolvingPuzzle()) return;
    // A different hint replaces the one being shown; the same one waits for its
    // report.
    if (hintIndex != activeHintIndex) _isShowingHint = false;
    activeHintIndex = hintIndex;
    if (_isShowingHint || gui->IsPaused()) return;
    HintBase* hint = HintAt(hintIndex);
    if (!hint || !hint->IsAvailable()) return;
    if (engine::Button* button = helpButton.Get()) {
        button->gameObject()->SetActive(true);
        // Undoes HideHintButton, which leaves the button not interactable.
        button->SetInteractable(true);
    }
    if (UIAlpha* effect = helpButtonEffect.Get()) {
        effect->gameObject()->SetActive(true);
        effect->Play(0, true, nullptr, nullptr, false);
    }
}

// Interaction ends at once even when the button fades, so it cannot be pressed on its way out.
// Unless keepIndex is set, the index returns to -1, which lets the poll offer the same hint again.
void HintButton::HideHintButton(bool instant, bool keepIndex) {
    if (engine::Button* button = helpButton.Get()) button->SetInteractable(false);
    if (instant) {
        SetEffectObjectActive(helpButtonEffect, false);
    } else if (UIAlpha* effect = helpButtonEffect.Get()) {
        // The callback holds a reference and looks the effect up again when the fade ends, as it
        // may be gone by then.
        engine::Ref<UIAlpha> fading(effect);
        effect->Play(
            0, false, nullptr, [fading] { SetEffectObjectActive(fading, false); }, false);
    }
    if (!keepIndex) {
        activeHintIndex = -1;
        _isShowingHint = false;
    }
}

void HintButton::OnHintButton() {
    // No popup opens during a scripted camera move, because accepting is refused then too.
    if (CameraDirector* director = CameraDirector::Instance(); director && director->IsCameraCinematic())
        return;
    if (AudioMenu* audio = AudioMenu::Instance()) audio->PlayDefaultClick();
    if (GameGUI* gui = GameGUI::Instance())
        if (engine::GameObject* joystick = gui->moveJoy.Get()) {
            // Lets go of a stick held while the finger moved to the button.
            engine::PointerEventData release;
            engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(
                joystick, release, &engine::IPointerUpHandler::OnPointerUp);
        }
    SetActive(helpPopupGO, true);
    if (UIAlpha* effect = helpPopupEffect.Get()) effect->Play(0, true, nullptr, nullptr, false);
    SetActive(helpPopupAvailable, true);
    if (engine::UIImage* image = helpImage.Get()) image->sprite = helpIconON;
}

void HintButton::OnHintYesButton() {
    // A hint's camera move would cut into the scripted one and lose its
    // after-look action.
    if (CameraDirector* director = CameraDirector::Instance(); director && director->IsCameraCinematic())
        return;
    if (AudioMenu* audio = AudioMenu::Instance()) audio->PlayDefaultClick();
    // Stays hidden while the hint plays; SetHintButtonActive shows it again.
    if (engine::Button* button = helpButton.Get()) button->gameObject()->SetActive(false);
    SetActive(helpPopupGO, false);
    HintBase* hint = HintAt(activeHintIndex);
    if (!hint) return;
    if (Analytics* analytics = Analytics::Instance()) analytics->LogShowHint(hint->_hintID);
    // Set before ShowHint, so a hint that reports back from inside that call still leaves the flag
    // false.
    _isShowingHint = true;
    // The hint may report after this button is destroyed, so the callback goes through a reference
    // and does nothing if it no longer resolves.
    engine::Ref<HintButton> self(this);
    hint->ShowHint([self] {
        if (HintButton* button = self.Get()) button->SetHintButtonActive();
    });
}

// Declining closes just the popup: activeHintIndex stays, so the same hint can still be opened
// from the button.
void HintButton::OnHintNoButton() {
    if (AudioMenu* audio = AudioMenu::Instance()) audio->PlayDefaultClick();
    if (UIAlpha* effect = helpPopupEffect.Get()) {
        // Copied so that the callback does not depend on this object still existing when the fade
        // ends.
        engine::Ref<engine::GameObject> popup = helpPopupGO;
        effect->Play(
            0, false, nullptr, [popup] { SetActive(popup, false); }, false);
    } else {
        SetActive(helpPopupGO, false);
    }
}

// Runs when the hint reports back. The index is untouched, so the player can ask for the same hint
// again.
void HintButton::SetHintButtonActive() {
    _isShowingHint = false;
    if (engine::Button* button = helpButton.Get()) button->gameObject()->SetActive(true);
}

// Resets the popup's content and icon without opening the popup or changing which hint is on
// offer.
void HintButton::RestoreHints() {
    SetActive(helpPopupAvailable, true);
    if (engine::UIImage* image = helpImage.Get()) image->sprite = helpIconON;
}
