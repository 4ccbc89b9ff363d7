// The chapter list: its tiles built from the stored record, opening and closing it, navigation by keys
// and pad, and entering a chapter from a tile.
#include <algorithm>

#include "engine/scene/Instantiate.h"
#include "game/effects/AudioMenu.h"
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LevelView.h"

namespace {

void DefaultClick() {
    if (AudioMenu* menu = AudioMenu::Instance()) menu->PlayDefaultClick();
}

// Averages the x of corners 0 and 2, two opposite corners of the rectangle, after moving both into
// the given space. With converted x values of 100 and 500 the result is 300.
float CentreX(const engine::RectTransform& rect, const engine::Transform& space) {
    const auto corners = rect.GetWorldCorners();
    return (space.InverseTransformPoint(corners[0]).x + space.InverseTransformPoint(corners[2]).x) / 2;
}

} // namespace

// Rebuilds the list from scratch, so it may be called again after progress changes;
// IE_GoToChapters, IE_GoToMenu and the progress reset do so. The old references are dropped along
// with the old tiles.
void GameGUI::InitChapters() {
    engine::Transform* container = levelsContainer.Get();
    if (!container) return;
    // ScrollToChapter looks for tile i at child i + 1, so one child has to stay ahead of the tiles
    // here. Changing this count means changing that offset too.
    Functions::RemoveAllChildren(container, 1, false);
    _levels.clear();
    if (!levelPrefab) return;
    const int scenes = engine::SceneManager::Current().sceneCountInBuildSettings();
    // Whichever is smaller, the data or the build's scene count less two, limits the tiles: 12
    // entries and 10 scenes give 8 tiles. IE_ShowStory uses the same "scenes - 2" bound to decide
    // that no further chapter can follow.
    for (int i = 0; i < static_cast<int>(levelsData.size()) && i < scenes - 2; ++i) {
        engine::GameObject* tile = engine::Instantiate(*levelPrefab, container);
        LevelView* view = tile ? tile->GetComponent<LevelView>() : nullptr;
        if (!view) {
            engine::Log::Error("The chapter tile template has no LevelView");
            return;
        }
        view->SetData(levelsData[static_cast<size_t>(i)], i);
        view->OnClicked.Add(this, &GameGUI::OnLevelSelected);
        view->PassDragsTo(_chaptersScroll);
        _levels.emplace_back(view);
    }
}

void GameGUI::OnChaptersButton() {
    DefaultClick();
    HideMenu();
    // Holds off the back button and the tiles until IE_DelayScroll has laid the list out two
    // frames later; both handlers return early while this is set.
    _blockedInput = true;
    SetActive(chaptersCanvasGO, true);
    if (UIEffect* tween = chaptersTween.Get()) tween->PlayForward();
    if (engine::CanvasGroup* group = chaptersCanvasGroup.Get()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    SetScreen(ActiveScreen::chapters);
    GameSettings* settings = GameSettings::Instance();
    // The upper bound is fixed at 7 whatever the number of tiles, so the methods that use this
    // index clamp it again to the tiles that exist.
    _chaptersScrollIndex = std::clamp(settings ? settings->saveData.currentLevel : 0, 0, 7);
    StartCoroutine(IE_DelayScroll(_chaptersScrollIndex));
    InputManager* input = InputManager::Instance();
    if (input && input->CurrentInput() == InputTypes::Gamepad) OnChaptersSelect();
}

engine::Routine GameGUI::IE_DelayScroll(int target) {
    // The canvas was switched on in this same frame; waiting one frame lets the viewport have its
    // real width before it is measured.
    co_await engine::WaitForNextFrame();
    // Half the viewport on either side lets the first and last tiles reach the centre.
    if (engine::HorizontalLayoutGroup* layout = _chaptersLayout.Get())
        if (engine::RectTransform* viewport = _chaptersViewport.Get()) {
            // A viewport 1920 wide gives 960 of padding on either side; an odd width is rounded
            // down, 1281 to 640.
            const int half = static_cast<int>(viewport->rect().width / 2);
            layout->padding.left = half;
            layout->padding.right = half;
        }
    // The new padding moves the tiles, and the scroll position is worked out from where they
    // stand, so the layout gets another frame first.
    co_await engine::WaitForNextFrame();
    _blockedInput = false;
    ScrollToChapter(target);
}

// Centres a tile in the viewport. A negative target stands for the chapter that the stored
// progress points to; other values are clamped to the existing tiles, and an empty list leaves the
// scroll position alone.
void GameGUI::ScrollToChapter(int target) {
    if (target < 0)
        if (GameSettings* settings = GameSettings::Instance()) target = settings->GetGameProgressLevelID();
    if (_levels.empty()) return;
    target = std::clamp(target, 0, static_cast<int>(_levels.size()) - 1);
    engine::ScrollRect* scroll = _chaptersScroll.Get();
    engine::RectTransform* viewport = _chaptersViewport.Get();
    engine::Transform* container = levelsContainer.Get();
    // The tile is fetched by its place among the children rather than from _levels, so the child
    // count is checked as well. With 8 tiles behind one leading child, target 7 reads child 8 of
    // 9.
    if (!scroll || !viewport || !container || target + 1 >= container->childCount()) return;
    auto* tile = dynamic_cast<engine::RectTransform*>(container->GetChild(target + 1));
    auto* content = dynamic_cast<engine::RectTransform*>(container);
    if (!tile || !content) return;
    // Both centres are measured in the viewport's own space, which makes them comparable however
    // far the content is scrolled.
    const float viewportCentre = CentreX(*viewport, *viewport);
    const float tileCentre = CentreX(*tile, *viewport);
    scroll->SetHorizontalNormalizedPosition(
        Functions::ScrollToCenter(scroll->horizontalNormalizedPosition(), viewportCentre, tileCentre,
                                  content->rect().width, viewport->rect().width));
}

void GameGUI::OnChaptersBackButton() {
    if (_blockedInput || _currentScreen != ActiveScreen::chapters) return;
    // Blocks a second press while this one is handled. ShowMenu at the end clears the flag again,
    // so the menu accepts input although the list may still be fading out.
    _blockedInput = true;
    DefaultClick();
    // Switched off before the fade, so the list cannot take clicks meant for the menu appearing
    // beneath it.
    if (engine::CanvasGroup* group = chaptersCanvasGroup.Get()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    if (UIEffect* tween = chaptersTween.Get()) {
        // The callback holds a reference to the canvas and not this object, and checks it when the
        // tween ends, by which time the canvas may be gone.
        engine::Ref<engine::GameObject> canvas = chaptersCanvasGO;
        tween->Play(
            0, false, nullptr,
            [canvas] {
                if (engine::GameObject* go = canvas.Get()) go->SetActive(false);
            },
            false);
    } else {
        SetActive(chaptersCanvasGO, false);
    }
    if (UIEffect* scale = chaptersScale.Get()) {
        scale->Stop();
        scale->ResetToStart();
    }
    ShowMenu();
}

// Moves the highlight one tile back, deselecting the old tile before the index changes. At the
// first tile the index stays 0, so that tile is deselected and selected again.
void GameGUI::OnChaptersLeft() {
    if (_levels.empty()) return;
    const int last = static_cast<int>(_levels.size()) - 1;
    if (LevelView* tile = _levels[static_cast<size_t>(std::clamp(_chaptersScrollIndex, 0, last))].Get())
        tile->SetDeselected();
    _chaptersScrollIndex = std::clamp(_chaptersScrollIndex - 1, 0, last);
    OnChaptersSelect();
    ScrollToChapter(_chaptersScrollIndex);
}

// The mirror of OnChaptersLeft: with 8 tiles, index 6 moves to 7, and a further press stays on 7.
void GameGUI::OnChaptersRight() {
    if (_levels.empty()) return;
    const int last = static_cast<int>(_levels.size()) - 1;
    if (LevelView* tile = _levels[static_cast<size_t>(std::clamp(_chaptersScrollIndex, 0, last))].Get())
        tile->SetDeselected();
    _chaptersScrollIndex = std::clamp(_chaptersScrollIndex + 1, 0, last);
    OnChaptersSelect();
    ScrollToChapter(_chaptersScrollIndex);
}

void GameGUI::OnChaptersSelect() {
    if (_levels.empty()) return;
    const int index = std::clamp(_chaptersScrollIndex, 0, static_cast<int>(_levels.size()) - 1);
    if (LevelView* tile = _levels[static_cast<size_t>(index)].Get()) tile->SetSelected();
}

// Clears the highlight on every tile but keeps _chaptersScrollIndex, so OnChaptersSelect can bring
// it back in the same place.
void GameGUI::OnChaptersDeselect() {
    for (auto& tile : _levels)
        if (LevelView* view = tile.Get()) view->SetDeselected();
}

// Decides how the chapter will end before starting it: with _shouldReturnToMenu set, EndLevel goes
// back to the list instead of into the story.
void GameGUI::OnLevelSelected(int id) {
    if (_blockedInput || _currentScreen != ActiveScreen::chapters) return;
    GameSettings* settings = GameSettings::Instance();
    if (!settings) return;
    // Set after the checks for settings and screen, so a refused click does not leave the input
    // blocked.
    _blockedInput = true;
    SaveData& data = settings->saveData;
    std::shared_ptr<LevelProgress> record;
    if (data.levelsProgress && id >= 0 && id < static_cast<int>(data.levelsProgress->size()))
        record = (*data.levelsProgress)[static_cast<size_t>(id)];
    const std::string name = record ? record->name : "";
    // The last chapter plays on into the story and the credits until the game has been completed once.
    if (!(name == "level_planetarium" && !data.completedGame)) {
        // A completed chapter is reset so that it can be played again, and it returns to the list
        // afterwards.
        if (record && record->isCompleted) {
            settings->SoftResetLevel(name);
            _shouldReturnToMenu = true;
        }
        if (id != settings->GetGameProgressLevelID()) _shouldReturnToMenu = true;
    }
    DefaultClick();
    // A replay moves the current chapter back for its reloads; the one to continue with stays in the
    // stored record and comes back when the list or the menu is reached again.
    if (_shouldReturnToMenu && settings->continueLevel < 0) settings->continueLevel = data.currentLevel;
    // Replaying chapter 2 while chapter 5 is next leaves continueLevel at 5 and currentLevel at 2.
    // The old value has to be kept before this line overwrites it.
    data.currentLevel = id;
    if (CustomCursor* cursor = CustomCursor::Instance()) cursor->Visible(false);
    if (LevelView* tile =
            _levels.empty()
                ? nullptr
                : _levels[static_cast<size_t>(std::clamp(id, 0, static_cast<int>(_levels.size()) - 1))].Get())
        tile->SetDeselected();
    StartCoroutine(IE_Load(id));
}

// Undoes the move made by OnLevelSelected. A negative continueLevel means nothing was set aside,
// and it is put back to -1 so a second call changes nothing. Callers run this before InitChapters.
void GameGUI::RestoreContinueLevel() {
    GameSettings* settings = GameSettings::Instance();
    if (!settings || settings->continueLevel < 0) return;
    settings->saveData.currentLevel = settings->continueLevel;
    settings->continueLevel = -1;
    settings->SaveAll();
}
