// The settings panel (also the pause menu), its stepped settings and toggles, the resets, the privacy
// panel and the placement of the touch controls.
#include <algorithm>
#include <cmath>

#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/time/Clock.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "game/effects/AudioManager.h"
#include "game/effects/AudioMenu.h"
#include "game/effects/FXManager.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/LevelBase.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GameGUI.h"
#include "game/ui/SelectionHandler.h"

namespace {

// Replaces the sensitivity slider's upper limit when the current input is touch.
constexpr float TouchSensitivityMax = 1.25f;
constexpr float SensitivityStep = 0.05f;
constexpr float VolumeStep = 0.01f;

void DefaultClick() {
    if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayDefaultClick();
}

// Points into the live record, so a write through it changes the settings at once but reaches
// storage with the next SaveAll. Null when there are no settings, which callers check.
Options* StoredOptions() {
    GameSettings* settings = GameSettings::Instance();
    return settings ? &settings->saveData.options : nullptr;
}

void SaveRecord() {
    if (GameSettings* settings = GameSettings::Instance()) settings->SaveAll();
}

void SetTerm(const engine::Ref<engine::Localize>& label, const std::string& term) {
    if (engine::Localize* localize = label.Get()) localize->SetTerm(term);
}

// Setting both anchors to one point ties the rectangle to that point of its parent and keeps its
// size independent of the parent's. With the pivot on the same point, a zero position puts the
// matching corners together.
void Place(const engine::Ref<engine::RectTransform>& rect, engine::Vector2 anchor, bool pivot,
           engine::Vector2 position) {
    engine::RectTransform* r = rect.Get();
    if (!r) return;
    r->anchorMin = anchor;
    r->anchorMax = anchor;
    if (pivot) r->pivot = anchor;
    r->anchoredPosition = position;
}

} // namespace

// Fills the panel from the stored options and the engine's current state. It runs at each opening
// and again after a change of language, quality or frame rate, so labels and arrows follow the
// value actually in force.
void GameGUI::InitSettingValues() {
    Options* options = StoredOptions();
    if (!options) return;
    GameSettings* settings = GameSettings::Instance();
    // Volumes kept in decibels by old records become fractions before a slider can clamp them.
    settings->OnSoundsButton();
    settings->OnMusicButton();

    InputManager* input = InputManager::Instance();
    engine::Slider* sensitivity = sensitivitySlider.Get();
    if (sensitivity && input && input->CurrentInput() == InputTypes::Touch) {
        // Widening the range notifies a value it had to clamp; the stored one goes in first so that
        // the slider's own start value is never written over what the player chose.
        sensitivity->SetValueWithoutNotify(options->sensitivity);
        sensitivity->SetMaxValue(TouchSensitivityMax);
    }
    // Filled without writing back: a slider's range must not lower what the player chose elsewhere.
    if (sensitivity) sensitivity->SetValueWithoutNotify(options->sensitivity);
    if (engine::Slider* sound = soundSlider.Get()) sound->SetValueWithoutNotify(options->soundVolume);
    if (engine::Slider* music = musicSlider.Get()) music->SetValueWithoutNotify(options->musicVolume);
    // The option stores "smoothing off" while the toggle shows "smoothing on", hence the negation
    // here and in OnCameraSmoothToggle.
    if (engine::Toggle* smooth = cameraSmoothToggle.Get())
        smooth->SetIsOnWithoutNotify(!options->isCameraSmoothOff);
    if (engine::Toggle* controls = controlsToggle.Get())
        controls->SetIsOnWithoutNotify(options->isControlsSwitched);
    if (engine::Toggle* vsync = vsyncToggle.Get()) vsync->SetIsOnWithoutNotify(options->vsync);

    if (engine::Text* version = versionText.Get())
        version->text = Functions::GetFormattedVersion(engine::RuntimePlatform::Android);

    // Read from the engine, not from the options, so the label shows the level in use; level 2
    // gives the term "settings/quality_2".
    const int quality = engine::QualitySettings::GetQualityLevel();
    SetTerm(qualityValue, "settings/quality_" + std::to_string(quality));
    // An arrow disappears when there is no level in its direction. With 4 levels, level 3 hides
    // the upper arrow and level 0 the lower one.
    SetActive(qualityUp, quality < engine::QualitySettings::count() - 1);
    SetActive(qualityDown, quality > 0);

    const int fps = engine::Application::targetFrameRate();
    if (engine::Text* value = fpsValue.Get()) value->text = std::to_string(fps) + " FPS";
    // UpdateFPS allows nothing below 30 or above 60 and moves by 30, so one arrow at most is
    // shown. At a rate other than these two, both stay hidden.
    SetActive(fpsUp, fps == 30);
    SetActive(fpsDown, fps == 60);

    SetTerm(languageValue, "settings/language_" + engine::LocalizationManager::CurrentLanguage());

    // These handlers read the sliders and apply the volumes, so they must come after the sliders
    // are filled; earlier, they would store whatever the sliders held before.
    OnSoundSliderChanged();
    OnMusicSliderChanged();
}

// Opens the shared panel from the main menu. Unlike OnPauseButton it stops neither the clock nor
// the sound, and it leaves isPaused alone; OnContinueButton later finds isInGame false and returns
// to the menu.
void GameGUI::OnSettingsButton() {
    if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayPauseClick();
    HideMenu();
    SetActive(menuSettingsGOs, false);
    SetActive(pauseGOs, false);
    for (auto& tween : pauseTweens)
        if (UIEffect* effect = tween.Get()) effect->PlayForward();
    InitSettingValues();
    SetTerm(titleLocalize, "menu/settings");
    SetTerm(continueLocalize, "buttons/back");
    SetTerm(resetLocalize, "buttons/reset_progress");
    SetTerm(resetHeaderLocalize, "buttons/reset_progress");
    if (engine::CanvasGroup* group = pauseCanvasGroup.Get()) group->interactable = true;
    SetActive(pauseGO, true);
    SetActive(resetContainerGO, false);
    SetActive(privacyContainerGO, false);
    SetActive(settingsContainerGO, true);
    if (engine::Button* privacy = privacyButton.Get()) privacy->gameObject()->SetActive(true);
    if (engine::Button* quit = quitButton.Get()) quit->gameObject()->SetActive(false);
    SetScreen(ActiveScreen::settings);
}

// Passes the value to the touch pad as well, so a change made during a chapter takes effect
// without reloading it.
void GameGUI::OnSensitivitySliderChanged() {
    Options* options = StoredOptions();
    engine::Slider* slider = sensitivitySlider.Get();
    if (!options || !slider) return;
    options->sensitivity = slider->value;
    if (engine::GameObject* pad = lookPad.Get())
        if (auto* touchPad = pad->GetComponent<engine::TouchPad>()) touchPad->Sensitivity = slider->value;
}

// Moves the slider silently and then calls the handler itself, so the change is handled once. The
// handler reads the slider back, which means a value limited by the slider is stored as limited.
void GameGUI::OnSensitivitySliderUp() {
    if (engine::Slider* slider = sensitivitySlider.Get())
        slider->SetValueWithoutNotify(slider->value + SensitivityStep);
    OnSensitivitySliderChanged();
}

void GameGUI::OnSensitivitySliderDown() {
    if (engine::Slider* slider = sensitivitySlider.Get())
        slider->SetValueWithoutNotify(slider->value - SensitivityStep);
    OnSensitivitySliderChanged();
}

// Stores the fraction, lets the settings apply it, then plays a tap so the new volume can be
// heard. Opening the panel comes through here too.
void GameGUI::OnSoundSliderChanged() {
    Options* options = StoredOptions();
    engine::Slider* slider = soundSlider.Get();
    if (!options || !slider) return;
    options->soundVolume = slider->value;
    // Needs no check of its own: StoredOptions returned a pointer, so the settings exist.
    GameSettings::Instance()->OnSoundsButton();
    if (AudioManager* audio = AudioManager::Instance())
        if (AudioMenu* menu = AudioMenu::Instance()) audio->PlayEffect(menu->buttonTap, false, 1);
}

void GameGUI::OnSoundSliderUp() {
    // One step is a hundredth of the full volume, 0.50 to 0.51, set silently so that the handler
    // below runs once.
    if (engine::Slider* slider = soundSlider.Get()) slider->SetValueWithoutNotify(slider->value + VolumeStep);
    OnSoundSliderChanged();
}

void GameGUI::OnSoundSliderDown() {
    if (engine::Slider* slider = soundSlider.Get()) slider->SetValueWithoutNotify(slider->value - VolumeStep);
    OnSoundSliderChanged();
}

// Works like the sound handler but without a tap.
void GameGUI::OnMusicSliderChanged() {
    Options* options = StoredOptions();
    engine::Slider* slider = musicSlider.Get();
    if (!options || !slider) return;
    options->musicVolume = slider->value;
    GameSettings::Instance()->OnMusicButton();
}

void GameGUI::OnMusicSliderUp() {
    if (engine::Slider* slider = musicSlider.Get()) slider->SetValueWithoutNotify(slider->value + VolumeStep);
    OnMusicSliderChanged();
}

void GameGUI::OnMusicSliderDown() {
    if (engine::Slider* slider = musicSlider.Get()) slider->SetValueWithoutNotify(slider->value - VolumeStep);
    OnMusicSliderChanged();
}

// Steps through the languages in sorted order and wraps at both ends, so repeated presses visit
// them in the same order whatever order the sources list them in.
void GameGUI::ChangeLanguage(int step) {
    engine::LocalizationManager::RefreshSources();
    std::vector<std::string> languages = engine::LocalizationManager::GetAllLanguages();
    if (languages.empty()) return;
    std::sort(languages.begin(), languages.end());
    const auto current =
        std::find(languages.begin(), languages.end(), engine::LocalizationManager::CurrentLanguage());
    const int count = static_cast<int>(languages.size());
    // A current language missing from the list starts at the first entry, and the step is then not
    // applied.
    int index = current == languages.end() ? 0 : static_cast<int>(current - languages.begin()) + step;
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second remainder. With 5 languages, stepping back from 0 gives -1, then 4; stepping on from
    // 4 gives 5, then 0.
    index = ((index % count) + count) % count;
    if (!engine::LocalizationManager::IsLanguageAvailable(languages[static_cast<size_t>(index)])) return;
    engine::LocalizationManager::SetLanguage(languages[static_cast<size_t>(index)]);
    // Refills the panel, whose language label is built from the language just set.
    InitSettingValues();
}

// Stores the level read back from the engine instead of the sum, so the option matches what was
// really applied. The effects are updated last, when the new level is in force.
void GameGUI::UpdateQuality(int step) {
    engine::QualitySettings::SetQualityLevel(engine::QualitySettings::GetQualityLevel() + step, true);
    if (Options* options = StoredOptions())
        options->qualitySettings = engine::QualitySettings::GetQualityLevel();
    InitSettingValues();
    if (FXManager* fx = FXManager::Instance()) fx->UpdateQuality();
}

void GameGUI::UpdateFPS(int step) {
    // A step of 1 takes 30 to 60, and -1 takes 60 to 30. From 60 a further 1 gives 90, which is
    // refused before anything is changed.
    const int rate = engine::Application::targetFrameRate() + step * 30;
    if (rate < 30 || rate > 60) return;
    engine::Application::SetTargetFrameRate(rate);
    if (Options* options = StoredOptions()) options->fpsSettings = rate;
    InitSettingValues();
}

void GameGUI::OnControlsToggle() {
    Options* options = StoredOptions();
    engine::Toggle* toggle = controlsToggle.Get();
    if (!options || !toggle) return;
    // Bound to a click that has not turned the toggle yet: turning it calls back here.
    if (toggle->isOn == options->isControlsSwitched) {
        toggle->SetIsOn(!toggle->isOn);
        return;
    }
    options->isControlsSwitched = toggle->isOn;
    SaveRecord();
    // Reads the stored option to place the controls, so it must follow the assignment above.
    InitControls();
}

void GameGUI::OnCameraSmoothToggle() {
    Options* options = StoredOptions();
    engine::Toggle* toggle = cameraSmoothToggle.Get();
    if (!options || !toggle) return;
    // Equal here means the toggle still shows the stored state. With smoothing on, the first pass
    // turns the toggle off; the callback then compares false with true, passes, and stores
    // isCameraSmoothOff as true.
    if (toggle->isOn == !options->isCameraSmoothOff) {
        toggle->SetIsOn(!toggle->isOn);
        return;
    }
    options->isCameraSmoothOff = !toggle->isOn;
    SaveRecord();
    // Run after the option is stored, so that the player is set up again with the new choice in
    // place.
    if (PlayerController* player = PlayerController::Instance()) player->Init();
}

// Lays out the touch controls from the stored choice. Without options it falls back to the normal
// layout.
void GameGUI::InitControls() {
    Options* options = StoredOptions();
    const bool switched = options && options->isControlsSwitched;
    // The sign mirrors the horizontal offsets so they point inwards from the chosen corner: the
    // look image sits at -250 from the right corner normally and at +250 from the left one when
    // switched.
    const float s = switched ? 1.0f : -1.0f;
    if (engine::Toggle* toggle = controlsToggle.Get()) toggle->SetIsOn(switched);
    const engine::Vector2 left{0, 0}, right{1, 0};
    // The normal layout walks with the left thumb and looks with the right; switched is the mirror.
    Place(moveJoyRect, switched ? right : left, true, {0, 0});
    Place(lookPadRect, switched ? left : right, true, {0, 0});
    Place(lookPadImageRect, switched ? left : right, false, {s * 250, 175});
    if (engine::RectTransform* joy = moveJoyImageRect.Get()) joy->anchoredPosition = {s * 107, -98};
    if (engine::RectTransform* stick = moveStickImageRect.Get()) stick->anchoredPosition = {s * 107, -98};
    // The joystick gets the same position as its images to rest at; otherwise it could return to
    // the side it was on before the switch.
    if (engine::GameObject* joy = moveJoy.Get())
        if (auto* joystick = joy->GetComponent<engine::OnScreenJoystick>())
            joystick->SetRestPosition({s * 107, -98});
}

// The confirmation replaces the settings inside the same panel. Its wording was chosen at opening:
// the level in a chapter, all progress in the main menu.
void GameGUI::OnShowResetConfirmation() {
    DefaultClick();
    SetActive(resetContainerGO, true);
    SetActive(settingsContainerGO, false);
}

void GameGUI::OnCancelReset() {
    DefaultClick();
    SetActive(resetContainerGO, false);
    SetActive(settingsContainerGO, true);
    // Returns the effect to its start so the next confirmation does not open in the state this one
    // ended in.
    if (UIEffect* scale = resetScale.Get()) scale->ResetToStart();
}

// One button with two meanings: in a chapter it resets and reloads that chapter, in the main menu
// it clears all progress.
void GameGUI::OnResetButton() {
    GameSettings* settings = GameSettings::Instance();
    if (!settings) return;
    if (isInGame) {
        LevelBase* level = ActiveLevel();
        // While a transition runs, another routine is already leaving the chapter, and a second
        // reload must not start beside it.
        if (!level || _inTransition) return;
        settings->SoftResetLevel(level->LEVEL_ID);
        // Between the chapter's end and its hand-off the stored chapter is already the next one; the
        // reset is for the chapter in play.
        for (size_t i = 0; i < levelsData.size(); ++i)
            if (levelsData[i].LEVEL_ID == level->LEVEL_ID)
                settings->saveData.currentLevel = static_cast<int>(i);
        // Saved after the chapter index is corrected, because the reload calls LoadLevel(-1),
        // which is not told which chapter to load.
        settings->SaveAll();
        if (CustomCursor* cursor = CustomCursor::Instance()) cursor->Visible(false);
        engine::Time::SetTimeScale(1);
        if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(1);
        // CleanupGame stops all coroutines, so it has to come before ReloadLevel; the other way
        // round it would end the reload just started. The clock was restarted above because that
        // reload waits 1.7 seconds.
        CleanupGame();
        ReloadLevel();
        return;
    }
    DefaultClick();
    if (Analytics* analytics = Analytics::Instance()) analytics->LogProgressReset();
    // A chapter set aside during a replay belongs to the old progress. Left in place,
    // RestoreContinueLevel would bring it back after the reset.
    settings->continueLevel = -1;
    settings->ResetProgress();
    settings->SaveAll();
    _shouldReturnToMenu = false;
    SetActive(resetContainerGO, false);
    // The tiles still show the old progress until they are rebuilt, so this follows the reset.
    InitChapters();
    OnContinueButton();
}

// Reloads the chapter in play without resetting its progress. The order matters as in
// OnResetButton: clock, save, cleanup, then the reload routine.
void GameGUI::OnReloadGraphics() {
    if (_inTransition) return;
    engine::Time::SetTimeScale(1);
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic(1);
    SaveRecord();
    if (CustomCursor* cursor = CustomCursor::Instance()) cursor->Visible(false);
    CleanupGame();
    ReloadLevel();
}

// Hides the notice and keeps the new quality. On a gamepad the selection moves to the continue
// button, since the notice that was being answered is no longer there to hold it.
void GameGUI::OnReloadLater() {
    SetActive(qualityReloadNotice, false);
    InputManager* input = InputManager::Instance();
    if (input && input->CurrentInput() == InputTypes::Gamepad)
        if (SelectionHandler* handler = _settingsSelectionHandler.Get())
            handler->Select(continueButton.Get());
}

// The toggle shows consent while the record stores the refusal, so the value is inverted. It is
// set silently, or merely opening the panel would run OnPrivacyToggle and save.
void GameGUI::OnPrivacyButton() {
    DefaultClick();
    SetActive(settingsContainerGO, false);
    SetActive(privacyContainerGO, true);
    GameSettings* settings = GameSettings::Instance();
    if (engine::Toggle* toggle = privacyToggle.Get(); toggle && settings)
        toggle->SetIsOnWithoutNotify(!settings->saveData.analyticsOptedOut);
}

void GameGUI::OnPrivacyBackButton() {
    DefaultClick();
    SetActive(settingsContainerGO, true);
    SetActive(privacyContainerGO, false);
}

// Turning the toggle off stores analyticsOptedOut as true. Unlike the sliders, this saves
// immediately and does not wait for the panel to close.
void GameGUI::OnPrivacyToggle() {
    GameSettings* settings = GameSettings::Instance();
    engine::Toggle* toggle = privacyToggle.Get();
    if (!settings || !toggle) return;
    // The choice counts at once and survives the next start.
    settings->saveData.analyticsOptedOut = !toggle->isOn;
    settings->SaveAll();
}

void GameGUI::OnShowToSButton() {
    Functions::ShowToS();
}
