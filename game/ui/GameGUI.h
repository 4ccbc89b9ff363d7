#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/math/Math.h"
#include "engine/rendering/Camera.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/foundation/Singleton.h"
#include "game/input/InputTypes.h"
#include "game/ui/LevelViewData.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UIEffect.h"

class LevelBase;
class SelectionHandler;
class LevelView;

// Which screen the shell shows; 2 is not used.
enum class ActiveScreen { menu = 0, settings = 1, game = 3, chapters = 4, future = 5, credits = 6, quit = 7 };

// The game shell: the start-up sequence, the main menu, the pause menu, the cover fade and loading
// overlay, entering and leaving chapters (with the story interlude between them) and the flags the rest
// of the game reads. It lives in the host scene and outlasts every chapter.
class GameGUI : public Singleton<GameGUI> {
    TARNEL_OBJECT(GameGUI)
public:
    // Cover and loading overlay.
    engine::Ref<UIAlpha> fade;
    engine::Ref<engine::GameObject> loadingGO;
    engine::Ref<UIAlpha> loadingAlpha;
    engine::Ref<engine::Camera> menuCamera;

    // Main menu.
    engine::Ref<engine::Canvas> _menuCanvas;
    engine::Ref<UIEffect> menuCanvasTween;
    engine::Ref<UIEffect> tapTween;
    engine::Ref<UIEffect> settingsTween;
    // Shown only in the main menu and on the chapter list.
    std::vector<engine::Ref<engine::GameObject>> menuGOs;
    // Main-menu objects hidden while the settings panel is open from the menu.
    std::vector<engine::Ref<engine::GameObject>> menuSettingsGOs;
    // Shown only with the in-chapter pause menu.
    std::vector<engine::Ref<engine::GameObject>> pauseGOs;
    engine::Ref<engine::GameObject> quitCanvasGO;
    engine::Ref<engine::GameObject> chaptersCanvasGO;

    // In-chapter display.
    engine::Ref<engine::Canvas> gameCanvas;
    engine::Ref<engine::GameObject> pauseButton;
    // Forward is the faded look of the pause button.
    engine::Ref<UIEffect> pauseButtonFadeEffect;
    engine::Ref<engine::GameObject> helpContainer;
    engine::Ref<engine::CanvasGroup> _helpContainerCanvasGroup;
    engine::Ref<engine::GameObject> moveJoy;
    engine::Ref<engine::GameObject> lookPad;
    engine::Ref<UIEffect> _gamepadIcon;

    // The settings panel, which is also the pause menu.
    engine::Ref<engine::GameObject> pauseGO;
    engine::Ref<engine::CanvasGroup> pauseCanvasGroup;
    std::vector<engine::Ref<UIEffect>> pauseTweens;
    engine::Ref<engine::GameObject> settingsContainerGO;
    engine::Ref<engine::GameObject> resetContainerGO;
    engine::Ref<UIEffect> resetScale;
    engine::Ref<UIEffect> settingsScale;
    engine::Ref<engine::Button> quitButton;
    engine::Ref<engine::Button> privacyButton;
    engine::Ref<engine::GameObject> qualityReloadNotice;
    // The panel's heading: the settings screen in the menu, the pause menu in a chapter.
    engine::Ref<engine::Localize> titleLocalize;
    engine::Ref<engine::Localize> continueLocalize;
    engine::Ref<engine::Localize> resetLocalize;
    engine::Ref<engine::Localize> resetHeaderLocalize;
    engine::Ref<engine::GameObject> privacyContainerGO;
    engine::Ref<engine::Toggle> privacyToggle;
    engine::Ref<engine::Button> reloadNow;
    engine::Ref<engine::Button> continueButton;
    engine::Ref<SelectionHandler> _settingsSelectionHandler;

    // The settings controls.
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Toggle> cameraSmoothToggle;
    engine::Ref<engine::Toggle> controlsToggle;
    // Shown only.
    engine::Ref<engine::Toggle> vsyncToggle;
    engine::Ref<engine::Localize> qualityValue;
    engine::Ref<engine::Localize> languageValue;
    engine::Ref<engine::Text> fpsValue;
    engine::Ref<engine::GameObject> qualityUp;
    engine::Ref<engine::GameObject> qualityDown;
    engine::Ref<engine::GameObject> fpsUp;
    engine::Ref<engine::GameObject> fpsDown;
    engine::Ref<engine::Text> versionText;

    // The touch controls' rectangles, mirrored for the switched layout.
    engine::Ref<engine::RectTransform> moveJoyRect;
    engine::Ref<engine::RectTransform> lookPadRect;
    engine::Ref<engine::RectTransform> lookPadImageRect;
    engine::Ref<engine::RectTransform> moveJoyImageRect;
    engine::Ref<engine::RectTransform> moveStickImageRect;

    // The consent panel of the first start.
    engine::Ref<engine::GameObject> gdprCanvasGO;
    engine::Ref<UIAlpha> gdprTween;

    // Pointer rays of the canvases that gamepad play drives by selection instead.
    engine::Ref<engine::GraphicRaycaster> _menuCanvasRaycaster;
    engine::Ref<engine::GraphicRaycaster> _pauseCanvasRaycaster;
    engine::Ref<engine::GraphicRaycaster> _chaptersCanvasRaycaster;
    engine::Ref<engine::GraphicRaycaster> _quitCanvasRaycaster;

    // Shared by every camera move: the easing curve, and the first-person pose saved by whoever takes
    // the camera away from the player and restored by whoever gives it back.
    engine::AnimationCurve lerpCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::Vector3 _originalCameraPosition{0, 0, 0};
    engine::Quaternion _originalCameraRotation{0, 0, 0, 0};

    // The chapter list: the chapters in chapter order, the tile template and the scrolling strip whose
    // first child is not a tile.
    std::vector<LevelViewData> levelsData;
    std::shared_ptr<engine::Prefab> levelPrefab;
    engine::Ref<engine::Transform> levelsContainer;
    std::vector<engine::Ref<LevelView>> _levels;
    engine::Ref<engine::ScrollRect> _chaptersScroll;
    engine::Ref<engine::HorizontalLayoutGroup> _chaptersLayout;
    engine::Ref<engine::RectTransform> _chaptersViewport;
    engine::Ref<UIEffect> chaptersTween;
    engine::Ref<engine::CanvasGroup> chaptersCanvasGroup;
    engine::Ref<UIEffect> chaptersScale;
    engine::Ref<engine::RectTransform> _chaptersCanvasRect;

    engine::Event<> OnPaused;
    engine::Event<> OnUnpaused;

    bool IsSolvingPuzzle() const { return isSolvingPuzzle; }
    // Also shows the custom cursor while true and asks it to lock while false.
    void IsSolvingPuzzle(bool value);
    // A close-up steered by the look, as the laser cannon's sight is, keeps the pointer hidden and held
    // as walking does (withPointer false).
    void IsSolvingPuzzle(bool value, bool withPointer);
    bool IsPaused() const { return isPaused; }
    bool IsLevelLoaded() const { return isLevelLoaded; }
    bool IsInGame() const { return isInGame; }
    LevelBase* ActiveLevel() const;
    ActiveScreen CurrentScreen() const { return _currentScreen; }
    // The camera that renders the game view: the chapter's main camera while one is loaded, else the
    // menu camera.
    engine::Camera* GetActiveCamera() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The chapter list.
    void InitChapters();
    void OnChaptersButton();
    void OnChaptersBackButton();
    // Below 0: the number of completed chapters.
    void ScrollToChapter(int target);
    engine::Routine IE_DelayScroll(int target);
    void OnChaptersLeft();
    void OnChaptersRight();
    void OnChaptersSelect();
    void OnChaptersDeselect();
    void OnLevelSelected(int id);
    engine::RectTransform* ChaptersCanvasRect() const { return _chaptersCanvasRect.Get(); }
    int ChaptersScrollIndex() const { return _chaptersScrollIndex; }

    // TotalPuzzles of the chapter with that id; 0 when no chapter has it.
    int GetLevelTotalPuzzles(const std::string& levelID) const;
    void OnApplicationPause(bool pauseStatus) override;

    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene& scene);
    void HandleInputChanged(InputTypes input);

    // Entering a chapter.
    void OnTapToPlayClicked();
    engine::Routine IE_Load(int level);

    // Leaving a chapter at its end.
    void EndLevel();
    engine::Routine IE_ShowStory(int level, bool preRoll);
    void LoadLevel();
    void GoToChapters();
    engine::Routine IE_GoToChapters();

    // Leaving a chapter on request.
    void GoToMenu();
    engine::Routine IE_GoToMenu();
    void ReloadLevel();
    engine::Routine IE_ReloadLevel();
    void LoadCredits();
    void CleanupGame();
    // A chapter (or the credits) could not be loaded: back to the main menu, which stays usable.
    void OnLevelLoadFailed();

    // Pause menu and quit question.
    void OnPauseButton();
    void OnPauseButton(bool instant);
    void OnContinueButton();
    engine::Routine IE_DeactivatePauseGUI();
    void ShowQuitPopup();
    void OnQuitYes();
    void OnQuitNo();
    void OnQuitButton();

    // Cover fade and loading overlay; a delay of 0 is the tween's configured delay.
    void Fade(float delay, bool forward, bool instant);
    void ActivateLoading(float delay);
    void DeactivateLoading(float delay, float fadeDelay);

    // The hint button of the chapter's display.
    void ShowHintButton(int hintIndex);
    void HideHintButton(bool instant, bool keepIndex);

    void InitSettings();
    void HideGameGUI();
    void ShowPauseButton();
    void ShowMenu();
    void HideMenu();
    void SetPlayText() {}
    engine::Routine IE_AutoStartGame();
    void OnInstagramButton();
    void OnTwitterButton();

    // Settings panel.
    void InitSettingValues();
    void OnSettingsButton();
    void OnSensitivitySliderChanged();
    void OnSensitivitySliderUp();
    void OnSensitivitySliderDown();
    void OnSoundSliderChanged();
    void OnSoundSliderUp();
    void OnSoundSliderDown();
    void OnMusicSliderChanged();
    void OnMusicSliderUp();
    void OnMusicSliderDown();
    void OnLanguagePrev() { ChangeLanguage(-1); }
    void OnLanguageNext() { ChangeLanguage(1); }
    void ChangeLanguage(int step);
    void OnQualityUp() { UpdateQuality(1); }
    void OnQualityDown() { UpdateQuality(-1); }
    void UpdateQuality(int step);
    void OnFPSUp() { UpdateFPS(1); }
    void OnFPSDown() { UpdateFPS(-1); }
    // Only 30 and 60 frames a second.
    void UpdateFPS(int step);
    void OnControlsToggle();
    void OnCameraSmoothToggle();
    // Joystick at the bottom left and look pad at the bottom right, or mirrored when switched.
    void InitControls();
    void OnShowResetConfirmation();
    void OnCancelReset();
    // Inside a chapter: the chapter starts again; in the main menu: all progress goes.
    void OnResetButton();
    void OnReloadGraphics();
    void OnReloadLater();
    void OnPrivacyButton();
    void OnPrivacyBackButton();
    // The toggle is on while analytics may be sent.
    void OnPrivacyToggle();
    void OnShowToSButton();

    // Consent panel.
    void ShowGDPR();
    void ClearGDPR();
    void OnGDPROkayButton();
    void OnGDPRToSButton();

    // Set by the chapter list for a replay or an out-of-order chapter: its end returns to the list.
    void SetShouldReturnToMenu(bool value) { _shouldReturnToMenu = value; }
    bool ShouldReturnToMenu() const { return _shouldReturnToMenu; }
    bool BlockedInput() const { return _blockedInput; }
    void SetBlockedInput(bool value) { _blockedInput = value; }

private:
    engine::Routine IE_Start();
    // After a replay: the stored chapter is the one to continue with again.
    void RestoreContinueLevel();
    void SetScreen(ActiveScreen screen) { _currentScreen = screen; }
    void SetHintContainerVisible(bool visible);
    static void SetActive(const engine::Ref<engine::GameObject>& go, bool state);
    static void SetActive(const std::vector<engine::Ref<engine::GameObject>>& gos, bool state);
    void SetMenuCameraActive(bool state);
    static void SetCursor(bool visible, bool locked);
    static void SetCinematicsCanvasEnabled(bool enabled);
    bool IsCameraCinematic() const;
    bool IsTutorialLevel() const;

    ActiveScreen _currentScreen = ActiveScreen::menu;
    bool isInGame = false;
    bool isLevelLoaded = false;
    bool isPaused = false;
    bool isSolvingPuzzle = false;
    // The close-up being solved is worked with the pointer.
    bool _puzzlePointer = false;
    engine::Ref<LevelBase> _activeLevel;
    bool tapToPlayClicked = false;
    bool _shouldReturnToMenu = false;
    bool _blockedInput = false;
    // From the moment a chapter is being left or entered until the next screen has taken over: no pause,
    // no back key and no second end of the chapter meanwhile.
    bool _inTransition = false;
    bool _sceneHandlersRegistered = false;
    // The tile selected for keyboard and gamepad navigation.
    int _chaptersScrollIndex = -1;
};
