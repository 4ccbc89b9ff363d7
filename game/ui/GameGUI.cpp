// The shell's registration, start-up sequence, per-frame step, scene reactions and the flags the rest of
// the game reads.
#include "game/ui/GameGUI.h"

#include <algorithm>
#include <cctype>

#include "engine/input/Input.h"
#include "game/effects/AudioManager.h"
#include "game/effects/AudioMenu.h"
#include "game/effects/RenderPathLinks.h"
#include "game/foundation/Analytics.h"
#include "game/foundation/GameSettings.h"
#include "game/input/FirstPersonController.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerController.h"
#include "game/levels/LevelBase.h"
#include "game/levels/StoryManager.h"
#include "game/levels/TutorialManager.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/HintButton.h"
#include "game/ui/SelectionHandler.h"

// Brings the game up and keeps its state in step with scenes, input and the escape key. Start
// launches IE_Start, which prepares settings, controls and the chapter list, waits for the consent
// check and then hands over to a chapter that is already loaded, to the opening story or to the
// main menu. From then on scene events drive the state: OnSceneLoaded and OnSceneUnloaded set
// isLevelLoaded, the menu camera and the touch and hint display, and Update reads the flags to
// decide what escape does. While _inTransition is set, escape is ignored. Manager singletons may
// be absent, so they are tested for null before use.
TARNEL_REGISTER(GameGUI, Behaviour) {
    // The string and the member pointer are independent: renaming a member needs only the pointer
    // changed, while editing the string changes the registered name. Runtime state such as _levels
    // and _activeLevel is not registered.
    t.Field("fade", &GameGUI::fade)
        .Field("loadingGO", &GameGUI::loadingGO)
        .Field("loadingAlpha", &GameGUI::loadingAlpha)
        .Field("menuCamera", &GameGUI::menuCamera)
        .Field("_menuCanvas", &GameGUI::_menuCanvas)
        .Field("menuCanvasTween", &GameGUI::menuCanvasTween)
        .Field("tapTween", &GameGUI::tapTween)
        .Field("settingsTween", &GameGUI::settingsTween)
        .Field("menuGOs", &GameGUI::menuGOs)
        .Field("menuSettingsGOs", &GameGUI::menuSettingsGOs)
        .Field("pauseGOs", &GameGUI::pauseGOs)
        .Field("quitCanvasGO", &GameGUI::quitCanvasGO)
        .Field("chaptersCanvasGO", &GameGUI::chaptersCanvasGO)
        .Field("gameCanvas", &GameGUI::gameCanvas)
        .Field("pauseButton", &GameGUI::pauseButton)
        .Field("pauseButtonFadeEffect", &GameGUI::pauseButtonFadeEffect)
        .Field("helpContainer", &GameGUI::helpContainer)
        .Field("_helpContainerCanvasGroup", &GameGUI::_helpContainerCanvasGroup)
        .Field("moveJoy", &GameGUI::moveJoy)
        .Field("lookPad", &GameGUI::lookPad)
        .Field("_gamepadIcon", &GameGUI::_gamepadIcon)
        .Field("pauseGO", &GameGUI::pauseGO)
        .Field("pauseCanvasGroup", &GameGUI::pauseCanvasGroup)
        .Field("pauseTweens", &GameGUI::pauseTweens)
        .Field("settingsContainerGO", &GameGUI::settingsContainerGO)
        .Field("resetContainerGO", &GameGUI::resetContainerGO)
        .Field("resetScale", &GameGUI::resetScale)
        .Field("settingsScale", &GameGUI::settingsScale)
        .Field("quitButton", &GameGUI::quitButton)
        .Field("privacyButton", &GameGUI::privacyButton)
        .Field("qualityReloadNotice", &GameGUI::qualityReloadNotice)
        .Field("titleLocalize", &GameGUI::titleLocalize)
        .Field("continueLocalize", &GameGUI::continueLocalize)
        .Field("resetLocalize", &GameGUI::resetLocalize)
        .Field("resetHeaderLocalize", &GameGUI::resetHeaderLocalize)
        .Field("privacyContainerGO", &GameGUI::privacyContainerGO)
        .Field("privacyToggle", &GameGUI::privacyToggle)
        .Field("reloadNow", &GameGUI::reloadNow)
        .Field("continueButton", &GameGUI::continueButton)
        .Field("_settingsSelectionHandler", &GameGUI::_settingsSelectionHandler)
        .Field("sensitivitySlider", &GameGUI::sensitivitySlider)
        .Field("soundSlider", &GameGUI::soundSlider)
        .Field("musicSlider", &GameGUI::musicSlider)
        .Field("cameraSmoothToggle", &GameGUI::cameraSmoothToggle)
        .Field("controlsToggle", &GameGUI::controlsToggle)
        .Field("vsyncToggle", &GameGUI::vsyncToggle)
        .Field("qualityValue", &GameGUI::qualityValue)
        .Field("languageValue", &GameGUI::languageValue)
        .Field("fpsValue", &GameGUI::fpsValue)
        .Field("qualityUp", &GameGUI::qualityUp)
        .Field("qualityDown", &GameGUI::qualityDown)
        .Field("fpsUp", &GameGUI::fpsUp)
        .Field("fpsDown", &GameGUI::fpsDown)
        .Field("versionText", &GameGUI::versionText)
        .Field("moveJoyRect", &GameGUI::moveJoyRect)
        .Field("lookPadRect", &GameGUI::lookPadRect)
        .Field("lookPadImageRect", &GameGUI::lookPadImageRect)
        .Field("moveJoyImageRect", &GameGUI::moveJoyImageRect)
        .Field("moveStickImageRect", &GameGUI::moveStickImageRect)
        .Field("gdprCanvasGO", &GameGUI::gdprCanvasGO)
        .Field("gdprTween", &GameGUI::gdprTween)
        .Field("_menuCanvasRaycaster", &GameGUI::_menuCanvasRaycaster)
        .Field("_pauseCanvasRaycaster", &GameGUI::_pauseCanvasRaycaster)
        .Field("_chaptersCanvasRaycaster", &GameGUI::_chaptersCanvasRaycaster)
        .Field("_quitCanvasRaycaster", &GameGUI::_quitCanvasRaycaster)
        .Field("levelsData", &GameGUI::levelsData)
        .Field("levelPrefab", &GameGUI::levelPrefab)
        .Field("levelsContainer", &GameGUI::levelsContainer)
        .Field("_chaptersScroll", &GameGUI::_chaptersScroll)
        .Field("_chaptersLayout", &GameGUI::_chaptersLayout)
        .Field("_chaptersViewport", &GameGUI::_chaptersViewport)
        .Field("chaptersTween", &GameGUI::chaptersTween)
        .Field("chaptersCanvasGroup", &GameGUI::chaptersCanvasGroup)
        .Field("chaptersScale", &GameGUI::chaptersScale)
        .Field("_chaptersCanvasRect", &GameGUI::_chaptersCanvasRect)
        .Field("lerpCurve", &GameGUI::lerpCurve)
        .Field("_originalCameraPosition", &GameGUI::_originalCameraPosition)
        .Field("_originalCameraRotation", &GameGUI::_originalCameraRotation);
    // OnPauseButton has two overloads, so its address alone is ambiguous; the cast picks the one
    // without arguments. Another overloaded handler would need the same cast.
    t.Method("OnTapToPlayClicked", &GameGUI::OnTapToPlayClicked)
        .Method("EndLevel", &GameGUI::EndLevel)
        .Method("LoadLevel", &GameGUI::LoadLevel)
        .Method("GoToChapters", &GameGUI::GoToChapters)
        .Method("GoToMenu", &GameGUI::GoToMenu)
        .Method("ReloadLevel", &GameGUI::ReloadLevel)
        .Method("LoadCredits", &GameGUI::LoadCredits)
        .Method("OnPauseButton", static_cast<void (GameGUI::*)()>(&GameGUI::OnPauseButton))
        .Method("OnContinueButton", &GameGUI::OnContinueButton)
        .Method("ShowQuitPopup", &GameGUI::ShowQuitPopup)
        .Method("OnQuitYes", &GameGUI::OnQuitYes)
        .Method("OnQuitNo", &GameGUI::OnQuitNo)
        .Method("OnQuitButton", &GameGUI::OnQuitButton)
        .Method("HideGameGUI", &GameGUI::HideGameGUI)
        .Method("ShowPauseButton", &GameGUI::ShowPauseButton)
        .Method("ShowMenu", &GameGUI::ShowMenu)
        .Method("HideMenu", &GameGUI::HideMenu)
        .Method("SetPlayText", &GameGUI::SetPlayText)
        .Method("OnInstagramButton", &GameGUI::OnInstagramButton)
        .Method("OnTwitterButton", &GameGUI::OnTwitterButton)
        .Method("OnChaptersButton", &GameGUI::OnChaptersButton)
        .Method("OnChaptersBackButton", &GameGUI::OnChaptersBackButton)
        .Method("OnChaptersLeft", &GameGUI::OnChaptersLeft)
        .Method("OnChaptersRight", &GameGUI::OnChaptersRight)
        .Method("OnChaptersSelect", &GameGUI::OnChaptersSelect)
        .Method("OnChaptersDeselect", &GameGUI::OnChaptersDeselect)
        .Method("OnSettingsButton", &GameGUI::OnSettingsButton)
        .Method("OnSensitivitySliderChanged", &GameGUI::OnSensitivitySliderChanged)
        .Method("OnSensitivitySliderUp", &GameGUI::OnSensitivitySliderUp)
        .Method("OnSensitivitySliderDown", &GameGUI::OnSensitivitySliderDown)
        .Method("OnSoundSliderChanged", &GameGUI::OnSoundSliderChanged)
        .Method("OnSoundSliderUp", &GameGUI::OnSoundSliderUp)
        .Method("OnSoundSliderDown", &GameGUI::OnSoundSliderDown)
        .Method("OnMusicSliderChanged", &GameGUI::OnMusicSliderChanged)
        .Method("OnMusicSliderUp", &GameGUI::OnMusicSliderUp)
        .Method("OnMusicSliderDown", &GameGUI::OnMusicSliderDown)
        .Method("OnLanguagePrev", &GameGUI::OnLanguagePrev)
        .Method("OnLanguageNext", &GameGUI::OnLanguageNext)
        .Method("OnQualityUp", &GameGUI::OnQualityUp)
        .Method("OnQualityDown", &GameGUI::OnQualityDown)
        .Method("OnFPSUp", &GameGUI::OnFPSUp)
        .Method("OnFPSDown", &GameGUI::OnFPSDown)
        .Method("OnControlsToggle", &GameGUI::OnControlsToggle)
        .Method("OnCameraSmoothToggle", &GameGUI::OnCameraSmoothToggle)
        .Method("OnShowResetConfirmation", &GameGUI::OnShowResetConfirmation)
        .Method("OnCancelReset", &GameGUI::OnCancelReset)
        .Method("OnResetButton", &GameGUI::OnResetButton)
        .Method("OnReloadGraphics", &GameGUI::OnReloadGraphics)
        .Method("OnReloadLater", &GameGUI::OnReloadLater)
        .Method("OnPrivacyButton", &GameGUI::OnPrivacyButton)
        .Method("OnPrivacyBackButton", &GameGUI::OnPrivacyBackButton)
        .Method("OnPrivacyToggle", &GameGUI::OnPrivacyToggle)
        .Method("OnShowToSButton", &GameGUI::OnShowToSButton)
        .Method("OnGDPROkayButton", &GameGUI::OnGDPROkayButton)
        .Method("OnGDPRToSButton", &GameGUI::OnGDPRToSButton);
}

namespace {

// Takes a copy, so the caller's string is unchanged. The lambda takes unsigned char because
// tolower is undefined for negative values, which a plain char above 127 can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The match is case-sensitive and finds the part anywhere, so callers lower the text first:
// "Level_Tutorial" becomes "level_tutorial" and then contains "tutorial".
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Returns the first loaded scene that is not the main menu, or null when there is none. The
// pointer does not own the scene, so IE_Start searches again after its waits instead of keeping an
// earlier result.
engine::Scene* SceneLoadedWithTheHost() {
    for (const auto& scene : engine::Engine::Current().Scenes())
        if (scene->isLoaded() && !Contains(Lower(scene->name()), "mainmenu")) return scene.get();
    return nullptr;
}

// Without a story manager no story counts as active, so the callers treat the chapter as ordinary
// play.
bool StoryActive() {
    StoryManager* story = StoryManager::Instance();
    return story && story->IsStoryActive;
}

// The enabled state of the first-person controller stands for "the player is walking"; a missing
// manager or controller counts as no.
bool PlayerHasTheControls() {
    PlayerController* players = PlayerController::Instance();
    FirstPersonController* fps = players ? players->controller.Get() : nullptr;
    return fps && fps->enabled();
}

// Any one of the three teaching steps is enough. HandleInputChanged then leaves the joystick and
// look pad to the coach.
bool CoachTeachesTheControls() {
    TutorialManager* coach = TutorialManager::Instance();
    return coach && (coach->showingHowToStep || coach->showingLookStep || coach->showingMoveStep);
}

} // namespace

// OnSceneUnloaded does not reset this reference, so isLevelLoaded, not this pointer, tells whether
// a chapter is in play.
LevelBase* GameGUI::ActiveLevel() const {
    return _activeLevel.Get();
}

// Passing the value twice gives a pointer-driven puzzle on true; on false the second argument has
// no effect.
void GameGUI::IsSolvingPuzzle(bool value) {
    IsSolvingPuzzle(value, value);
}

// True with a pointer shows and frees the cursor; true without one, or false with either, hides
// and locks it. Combining both values keeps _puzzlePointer from staying set after the puzzle ends.
void GameGUI::IsSolvingPuzzle(bool value, bool withPointer) {
    isSolvingPuzzle = value;
    _puzzlePointer = value && withPointer;
    SetCursor(_puzzlePointer, !_puzzlePointer);
}

// The two settings are separate because all of these pairs occur: shown and free in the menu,
// hidden and locked while walking, hidden but free on the future screen.
void GameGUI::SetCursor(bool visible, bool locked) {
    if (CustomCursor* cursor = CustomCursor::Instance()) {
        cursor->Visible(visible);
        cursor->SetCursorLocked(locked);
    }
}

void GameGUI::SetCinematicsCanvasEnabled(bool enabled) {
    if (CameraDirector* director = CameraDirector::Instance())
        if (engine::Canvas* canvas = director->_cinematicsCanvas.Get()) canvas->SetEnabled(enabled);
}

void GameGUI::ShowHintButton(int hintIndex) {
    if (HintButton* hint = HintButton::Instance()) hint->ShowHintButton(hintIndex);
}

void GameGUI::HideHintButton(bool instant, bool keepIndex) {
    if (HintButton* hint = HintButton::Instance()) hint->HideHintButton(instant, keepIndex);
}

engine::Camera* GameGUI::GetActiveCamera() const {
    // During a story interlude no chapter is loaded although the game is still under way: the menu
    // camera renders then.
    if (isLevelLoaded)
        if (engine::Camera* main = engine::Camera::main()) return main;
    // Also reached when a chapter is loaded but has no main camera, so the result is null only if
    // the menu camera is missing too.
    return menuCamera.Get();
}

// Compares ids exactly, including case, and the first match wins if an id occurs twice. A caller
// cannot tell an unknown id from a chapter listed with 0 puzzles.
int GameGUI::GetLevelTotalPuzzles(const std::string& levelID) const {
    for (const LevelViewData& level : levelsData)
        if (level.LEVEL_ID == levelID) return level.TotalPuzzles;
    return 0;
}

bool GameGUI::IsCameraCinematic() const {
    CameraDirector* director = CameraDirector::Instance();
    return director && director->IsCameraCinematic();
}

// Goes by the level's own id, which must equal "tutorial" exactly, whereas OnSceneLoaded starts
// the coach by the scene's name.
bool GameGUI::IsTutorialLevel() const {
    LevelBase* level = _activeLevel.Get();
    return level && level->LEVEL_ID == "tutorial";
}

void GameGUI::Start() {
    // The callback can be called after this object is gone, so it holds a Ref it can test rather
    // than a bare this pointer.
    engine::Ref<GameGUI> self(this);
    RenderPathLinks::activeCamera = [self]() -> engine::Camera* {
        return self ? self->GetActiveCamera() : nullptr;
    };
    // The start-up contains waits, so it runs as a coroutine and Start returns before the menu is
    // ready.
    StartCoroutine(IE_Start());
}

// Undoes the scene subscriptions and the camera hook. The flag is false if the shell goes away
// before IE_Start has subscribed, and the engine check keeps Current from being used once the
// engine itself is gone.
void GameGUI::OnDestroy() {
    if (_sceneHandlersRegistered && engine::Engine::Exists())
        if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>()) {
            scenes->sceneLoaded.Remove(this, &GameGUI::OnSceneLoaded);
            scenes->sceneUnloaded.Remove(this, &GameGUI::OnSceneUnloaded);
        }
    RenderPathLinks::activeCamera = nullptr;
    // This override replaces the base version, so the singleton's own clean-up has to be called
    // explicitly.
    Singleton<GameGUI>::OnDestroy();
}

// Each co_await hands control back to the engine, and scenes may come and go meanwhile. The order
// matters: input and settings first, then scene events, controls and chapters, then consent, and
// only after that a choice of what to show.
engine::Routine GameGUI::IE_Start() {
    if (InputManager* input = InputManager::Instance())
        input->OnInputChanged.Add(this, &GameGUI::HandleInputChanged);
    InitSettingValues();
    // A chapter named on the command line came in with the host scene and shows through its player's
    // camera: the menu camera would draw it a second time until the chapter is taken as in play, which
    // waits for the consent panel. The credits have no camera of their own and keep it.
    if (engine::Scene* started = SceneLoadedWithTheHost();
        started && !Contains(Lower(started->name()), "credits"))
        SetMenuCameraActive(false);

    // A scene that finishes loading during this quarter second is not reported to the shell, since
    // the handlers are added below; the search after the consent check finds it.
    co_await engine::WaitForSeconds(0.25f);

    if (auto* scenes = engine::Engine::Current().GetSystem<engine::SceneManager>()) {
        scenes->sceneLoaded.Add(this, &GameGUI::OnSceneLoaded);
        scenes->sceneUnloaded.Add(this, &GameGUI::OnSceneUnloaded);
        // Tells OnDestroy that there are handlers to remove.
        _sceneHandlersRegistered = true;
    }
    InitControls();
    InitChapters();

    GameSettings* settings = GameSettings::Instance();
    // A chapter named on the command line plays behind the consent panel of a first run: its player
    // stands still until the panel is answered, so the pointer stays free for the panel.
    PlayerController* players = PlayerController::Instance();
    // Holds only if there is a player manager, consent is still open and a chapter is already
    // loaded. The result is kept because gdprAccepted may have changed by the time the player is
    // released, and the release has to match the hold.
    const bool holdPlayer =
        players && settings && !settings->saveData.gdprAccepted && SceneLoadedWithTheHost();
    if (holdPlayer) {
        players->Init();
        // The first argument switches the controls off here and on again after the panel; the
        // second is false both times.
        players->SetControlsState(false, false);
    }
    // Nothing below runs until this check has finished. Without settings there is no check and the
    // start-up goes straight on.
    if (settings) co_await settings->StartCoroutine(settings->CheckGDPR());

    // A scene named on the command line came in with the host scene, before anyone listened for
    // loads: it is the chapter in play, unless one has been taken as loaded meanwhile.
    engine::Scene* started = isLevelLoaded ? nullptr : SceneLoadedWithTheHost();
    if (started) {
        // The load event for this scene has already passed, so both handlers are called by hand,
        // settings before the shell. The shell's handler sets isLevelLoaded, which the start-up
        // relies on from here.
        if (settings) settings->OnSceneLoaded(*started, engine::LoadSceneMode::Additive);
        OnSceneLoaded(*started, engine::LoadSceneMode::Additive);
        if (PlayerController* player = PlayerController::Instance()) {
            player->Init();
            // Only a player held above is released; otherwise the controls stay as Init left them.
            if (holdPlayer) player->SetControlsState(true, false);
        }
        DeactivateLoading(0, 0.5f);
        // Leaves before the first-start step, so a chapter opened this way does not use up the
        // opening story.
        co_return;
    }

    if (settings && settings->saveData.firstStart) {
        // Cleared before the story begins, so a later pass through this code goes to the main menu
        // instead.
        settings->saveData.firstStart = false;
        if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("gameplay_start");
        // Set before the story coroutine starts, so escape cannot open the quit question over it;
        // OnSceneLoaded clears it once the chapter is in.
        _inTransition = true;
        StartCoroutine(IE_ShowStory(0, true));
        co_return;
    }

    SetCursor(true, false);
    SetActive(menuGOs, true);
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("main_menu");
    // The list holds plain pointers, and unset tweens are skipped, so a menu lacking one of them
    // still opens.
    for (UIEffect* tween : {menuCanvasTween.Get(), tapTween.Get(), settingsTween.Get()})
        if (tween) tween->Play(0.5f, true, nullptr, nullptr, false);
    // The 0 does not mean "at once": it leaves the cover's tween on its configured delay.
    Fade(0, false, false);
    SetScreen(ActiveScreen::menu);
    // The menu music needs both the player of the music and the object holding the track; with
    // either missing the menu stays silent.
    if (AudioManager* audio = AudioManager::Instance())
        if (AudioMenu* menu = AudioMenu::Instance()) audio->PlayMusic(menu->music, 0.5f);
}

void GameGUI::Update() {
    // Comes before the transition test, so a camera shake is still looked after while a chapter is
    // being left.
    if (isLevelLoaded)
        if (CameraDirector* director = CameraDirector::Instance()) director->CheckCameraShake();
    // From here on the method only handles escape, which must not start a second screen change
    // during a running one.
    if (_inTransition) return;
    if (isLevelLoaded) {
        // Inside a chapter the key is read through InputManager, while the menu screens below read
        // the keyboard key directly.
        InputManager* input = InputManager::Instance();
        if (!input || !input->GetEscapeButtonPressed()) return;
        // Escape toggles the pause: it opens from the game screen and closes from the settings
        // screen. On the future and credits screens it does nothing.
        if (_currentScreen == ActiveScreen::game)
            OnPauseButton(true);
        else if (_currentScreen == ActiveScreen::settings)
            OnContinueButton();
        return;
    }
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // The quit question and the settings panel close through the same handler. The default covers
    // the game, future and credits screens, which can still be current with no chapter loaded, as
    // between two chapters.
    switch (_currentScreen) {
    case ActiveScreen::menu:
        ShowQuitPopup();
        break;
    case ActiveScreen::settings:
    case ActiveScreen::quit:
        OnContinueButton();
        break;
    case ActiveScreen::chapters:
        OnChaptersBackButton();
        break;
    default:
        break;
    }
}

// Called by the scene manager and, for a chapter present at launch, directly by IE_Start. Names
// are matched by lower-case parts, and the load mode is ignored.
void GameGUI::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    const std::string name = Lower(scene.name());
    if (Contains(name, "mainmenu")) {
        isInGame = false;
        SetHintContainerVisible(false);
        return;
    }
    // The flags are set before anything below runs, because GetActiveCamera, Update and
    // HandleInputChanged choose by them. Clearing _inTransition makes escape work again.
    isPaused = false;
    isInGame = true;
    isLevelLoaded = true;
    _inTransition = false;
    SetScreen(ActiveScreen::game);
    SetActive(menuGOs, false);
    SetMenuCameraActive(false);
    // Searched anew at each load, so the reference never stays on the previous chapter; it is null
    // for a scene without a LevelBase.
    _activeLevel = engine::Engine::Current().FindObjectOfType<LevelBase>();
    // A chapter starts with no hint on offer: an index kept from before a reload or a hand-off would
    // name a hint of another load, and the poll would never offer it.
    HintButton* hint = HintButton::Instance();
    if (hint) hint->HideHintButton(true, false);

    // Hidden only when a cinematic camera and an active story come together; either one alone
    // leaves it visible.
    SetHintContainerVisible(!(IsCameraCinematic() && StoryActive()));
    InitSettings();
    // The coach resumes at the saved tutorial step, which is why it needs the settings as well as
    // its own manager.
    if (Contains(name, "tutorial"))
        if (TutorialManager* coach = TutorialManager::Instance(); coach && GameSettings::Instance())
            coach->Init(GameSettings::Instance()->saveData.tutorialStep);

    // These two screens start no hint poll. A name containing both words takes the credits branch,
    // since that is tested first inside.
    if (Contains(name, "future") || Contains(name, "credits")) {
        // The credits end with a button back to the menu, so they keep the pointer.
        if (Contains(name, "credits")) {
            SetScreen(ActiveScreen::credits);
            // Reverses the switch-off made earlier in this method for every chapter, because the
            // credits are drawn by the menu camera.
            SetMenuCameraActive(true);
            SetCursor(true, false);
        } else {
            SetScreen(ActiveScreen::future);
            SetCursor(false, false);
        }
    } else {
        // During a story the poll is not started here, but the pointer is still hidden and locked
        // for play.
        if (hint && !StoryActive()) hint->StartHintPoll();
        SetCursor(false, true);
    }
}

// The old chapter has to be unloaded before the next one loads. The other way round, this would
// clear the isLevelLoaded just set by the new chapter and turn the menu camera on over it.
// isInGame is left set, so the gap between two chapters still counts as being in the game.
void GameGUI::OnSceneUnloaded(engine::Scene& scene) {
    if (Contains(Lower(scene.name()), "mainmenu")) return;
    SetMenuCameraActive(true);
    isLevelLoaded = false;
    _blockedInput = false;
    SetActive(lookPad, false);
    SetActive(moveJoy, false);
    SetHintContainerVisible(false);
}

// Reacts to a change of input device only. Touch, keyboard and mouse leave the canvases' pointer
// rays on; a gamepad turns them off.
void GameGUI::HandleInputChanged(InputTypes input) {
    if (input == InputTypes::Gamepad)
        if (UIEffect* icon = _gamepadIcon.Get()) icon->PlayForward();
    const bool pointer = input != InputTypes::Gamepad;
    for (engine::GraphicRaycaster* raycaster : {_menuCanvasRaycaster.Get(), _pauseCanvasRaycaster.Get(),
                                                _chaptersCanvasRaycaster.Get(), _quitCanvasRaycaster.Get()})
        if (raycaster) raycaster->SetEnabled(pointer);
    // The touch controls follow the input while the player walks: a touch brings them up, a key, the
    // mouse or a pad puts them away. Puzzles and the pause give them back through the controls switch,
    // and the coach shows them itself while it teaches them.
    if (isLevelLoaded && !isPaused && !isSolvingPuzzle && PlayerHasTheControls() &&
        !CoachTeachesTheControls()) {
        // Both controls switch together: a change to Touch shows the joystick and the look pad, a
        // change to anything else hides them.
        SetActive(moveJoy, input == InputTypes::Touch);
        SetActive(lookPad, input == InputTypes::Touch);
    }
}

// Works on the canvas group alone, so the object stays active and can be shown again without being
// reactivated.
void GameGUI::SetHintContainerVisible(bool visible) {
    if (engine::CanvasGroup* group = _helpContainerCanvasGroup.Get()) {
        group->alpha = visible ? 1.0f : 0.0f;
        group->interactable = visible;
    }
}

// An unset or expired reference is skipped, so callers need not test optional objects first.
void GameGUI::SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* object = go.Get()) object->SetActive(state);
}

// Applies the single-object version to each entry; an empty list does nothing.
void GameGUI::SetActive(const std::vector<engine::Ref<engine::GameObject>>& gos, bool state) {
    for (const auto& go : gos)
        SetActive(go, state);
}

// Switches the camera's whole object, so whatever else sits on it goes on and off with the camera.
void GameGUI::SetMenuCameraActive(bool state) {
    if (engine::Camera* camera = menuCamera.Get()) camera->gameObject()->SetActive(state);
}
