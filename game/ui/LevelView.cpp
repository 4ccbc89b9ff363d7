/*
 * Fills a chapter's tile from its data and the saved progress, then animates it in answer to
 * pointer and selection. SetData comes first, because it sets the _id and _locked that the click
 * and selection handlers rely on. The art and stats handlers only set a flag and restart _timer;
 * Update then eases the card and the groups for about a second and rests until the next restart.
 */
#include "game/ui/LevelView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Instantiate.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/GameSettings.h"
#include "game/input/InputManager.h"
#include "game/ui/GameGUI.h"

TARNEL_REGISTER(LevelView, Behaviour) {
    t.Field("_name", &LevelView::_name)
        .Field("_percent", &LevelView::_percent)
        .Field("_scoreValue", &LevelView::_scoreValue)
        .Field("_progressValue", &LevelView::_progressValue)
        .Field("_mistakesValue", &LevelView::_mistakesValue)
        .Field("_pieces", &LevelView::_pieces)
        .Field("_preview", &LevelView::_preview)
        .Field("_lock", &LevelView::_lock)
        .Field("_flash", &LevelView::_flash)
        .Field("_border", &LevelView::_border)
        .Field("_buttonText", &LevelView::_buttonText)
        .Field("_playLocalize", &LevelView::_playLocalize)
        .Field("_button", &LevelView::_button)
        .Field("_canvasGroup", &LevelView::_canvasGroup)
        .Field("_playGroup", &LevelView::_playGroup)
        .Field("_statsGroup", &LevelView::_statsGroup)
        .Field("_bottomGroup", &LevelView::_bottomGroup)
        .Field("_pieceIcon", &LevelView::_pieceIcon)
        .Field("_spacer", &LevelView::_spacer)
        .Field("_arts", &LevelView::_arts)
        .Field("_artParent", &LevelView::_artParent)
        .Field("_artRectParent", &LevelView::_artRectParent)
        .Field("_previewParent", &LevelView::_previewParent)
        .Field("_artCamera", &LevelView::_artCamera)
        .Field("_events", &LevelView::_events)
        .Field("_disabledTexts", &LevelView::_disabledTexts);
    t.Method("OnClick", &LevelView::OnClick)
        .Method("OnEnter", &LevelView::OnEnter)
        .Method("OnExit", &LevelView::OnExit)
        .Method("OnArtEnter", &LevelView::OnArtEnter)
        .Method("OnArtExit", &LevelView::OnArtExit)
        .Method("OnStatsEnter", &LevelView::OnStatsEnter)
        .Method("OnStatsExit", &LevelView::OnStatsExit);
}

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* object = go.Get()) object->SetActive(state);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

std::string Percent(double value) {
    // Rounds to the nearest whole number, halves upward for these values: 37.5 reads 38% and 99.5
    // already reads 100%.
    return std::to_string(static_cast<long long>(std::llround(value))) + "%";
}

int CompletedChapters() {
    GameSettings* settings = GameSettings::Instance();
    return settings ? settings->GetGameProgressLevelID() : 0;
}

bool PointerInput() {
    InputManager* input = InputManager::Instance();
    // A missing input manager counts as a pointer. With a gamepad, OnEnter and OnExit do nothing,
    // so the highlight is left to SetSelected and SetDeselected.
    return !input || input->CurrentInput() != InputTypes::Gamepad;
}

} // namespace

void LevelView::SetData(const LevelViewData& levelViewData, int id) {
    GameSettings* settings = GameSettings::Instance();
    std::shared_ptr<LevelProgress> record;
    // Locked until a save entry at this index shows otherwise. With a progress of 2, tiles 0 to 2
    // open and 3 stays locked.
    _locked = true;
    if (settings && settings->saveData.levelsProgress && id >= 0 &&
        id < static_cast<int>(settings->saveData.levelsProgress->size())) {
        record = (*settings->saveData.levelsProgress)[static_cast<size_t>(id)];
        _locked = id > CompletedChapters();
    }
    // A blank record stands in when the save has none, so the code below needs no null checks. It
    // is not added to the save.
    if (!record) record = std::make_shared<LevelProgress>(levelViewData.LEVEL_ID, false);
    // Tile 4 is open whatever the progress, so this must come after the lock has been worked out.
    if (id == 4) _locked = false;

    SetText(_name, levelViewData.Name);
    // A chapter listed without puzzles shows none done rather than dividing by nothing.
    const double total = levelViewData.TotalPuzzles > 0 ? levelViewData.TotalPuzzles : 0;
    const int perfect = settings ? settings->GetLevelPuzzlesPerfect(levelViewData.LEVEL_ID) : 0;
    // total is a double, so the division keeps its fraction: 3 perfect puzzles out of 8 give 37.5.
    // The clamp keeps the score within 0 to 100 even if the count exceeds the total.
    const double score = total > 0 ? std::clamp(perfect / total * 100, 0.0, 100.0) : 0;
    const double progress = total > 0 ? record->GetCompletedPuzzlesCount() / total * 100 : 0;
    SetText(_percent, Percent(score));
    SetText(_scoreValue, Percent(score));
    SetText(_progressValue, Percent(progress));
    SetText(_mistakesValue, std::to_string(record->mistakes));

    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->alpha = _locked ? 0.5f : 1;
    if (engine::UIImage* lock = _lock.Get()) lock->gameObject()->SetActive(_locked);
    if (engine::UIImage* preview = _preview.Get()) {
        preview->gameObject()->SetActive(!_locked);
        if (levelViewData.Sprite) preview->sprite = levelViewData.Sprite;
    }
    // Set before IsNextToPlay is asked below, since that compares _id with the progress.
    _id = id;
    SetPlayLabel(false);
    if (engine::HorizontalLayoutGroup* bottom = _bottomGroup.Get()) bottom->gameObject()->SetActive(!_locked);
    if (engine::Button* button = _button.Get()) button->SetInteractable(!_locked);
    if (engine::Localize* play = _playLocalize.Get())
        play->SetTerm(record->isPlayed ? "buttons/continue" : "buttons/play");
    if (IsNextToPlay()) SetPlayLabel(true);

    // Without art the icon, counter and spacer stay as the template has them, and
    // _artCollectedCount is not touched; at its initial 0 it keeps OnArtEnter from turning the
    // card.
    if (levelViewData.ArtTotal <= 0) return;
    _artCollectedCount = settings ? settings->GetLevelArtPiecesCollected(levelViewData.LEVEL_ID) : 0;
    if (engine::HorizontalLayoutGroup* bottom = _bottomGroup.Get()) bottom->padding.left = 15;
    SetActive(_pieceIcon, true);
    if (engine::Text* pieces = _pieces.Get()) {
        pieces->gameObject()->SetActive(true);
        pieces->text = std::to_string(_artCollectedCount) + "/" + std::to_string(levelViewData.ArtTotal);
    }
    SetActive(_spacer, true);
    // Missing templates or too few pieces in one leave the card without its art, not broken.
    const GameObjectStorageData* art = _arts && _arts->Contains(id - 1) ? _arts->GetData(id - 1) : nullptr;
    const engine::Prefab* prefab = art ? art->GetGameObject() : nullptr;
    if (!prefab || !_artParent) return;
    // Every call adds an instance under _artParent and removes none, so a tile is meant to be
    // filled once.
    engine::GameObject* pieces = engine::Instantiate(*prefab, _artParent.Get());
    if (!pieces) return;
    pieces->transform()->SetLocalScale({1, 1, 1});
    const int children = pieces->transform()->childCount();
    // Child i stands for piece i, so the order of the prefab's children must match the piece
    // indices in the save. With 6 children and a total of 4, only children 0 to 3 are switched and
    // the rest keep the prefab's state.
    for (int i = 0; i < std::min(children, levelViewData.ArtTotal); ++i)
        pieces->transform()->GetChild(i)->gameObject()->SetActive(record->IsArtCollected(i));
}

bool LevelView::IsNextToPlay() const {
    return _id == CompletedChapters();
}

void LevelView::SetPlayLabel(bool visible) {
    SetActive(_buttonText, visible);
}

void LevelView::PassDragsTo(const engine::Ref<engine::ScrollRect>& scroll) {
    for (const auto& events : _events)
        if (ScrollViewEventsUpsender* e = events.Get()) e->parentScrollRect = scroll;
}

bool LevelView::Dragged() const {
    return std::any_of(_events.begin(), _events.end(),
                       [](const engine::Ref<ScrollViewEventsUpsender>& e) { return e && e->isDragging; });
}

void LevelView::OnClick() {
    // A click during a drag belongs to scrolling the list and must not open the chapter.
    if (Dragged()) return;
    if (_locked) return;
    OnClicked.Invoke(_id);
}

void LevelView::SetSelected() {
    if (_locked) return;
    if (engine::UIImage* border = _border.Get()) border->gameObject()->SetActive(false);
    if (engine::UIImage* flash = _flash.Get()) flash->gameObject()->SetActive(true);
    // After DisableTexts the label stays hidden, while flash and border still mark the selection.
    if (!_disabledTexts) SetPlayLabel(true);
    // Pointer hover comes through here too, so the event system's selection moves along with the
    // mouse.
    if (engine::EventSystem* events = engine::EventSystem::current(); events && _button)
        events->SetSelectedGameObject(_button->gameObject());
}

void LevelView::SetDeselected() {
    if (_locked) return;
    if (engine::UIImage* border = _border.Get()) border->gameObject()->SetActive(true);
    if (engine::UIImage* flash = _flash.Get()) flash->gameObject()->SetActive(false);
    // Hides the label even on the next chapter to play, where OnExit would leave it showing.
    SetPlayLabel(false);
    _viewingArt = false;
    _viewingStats = false;
    // Restarting the timer lets Update turn the card back and fade the stats; a resting tile would
    // otherwise keep its pose.
    _timer = 0;
}

void LevelView::OnEnter() {
    if (_locked || !PointerInput()) return;
    SetSelected();
}

void LevelView::OnExit() {
    if (_locked || !PointerInput()) return;
    if (engine::UIImage* flash = _flash.Get()) flash->gameObject()->SetActive(false);
    if (engine::UIImage* border = _border.Get()) border->gameObject()->SetActive(true);
    if (!IsNextToPlay()) SetPlayLabel(false);
}

void LevelView::OnArtEnter() {
    // With no piece collected the card has nothing to show on its art side and does not turn.
    if (_artCollectedCount <= 0) return;
    _viewingArt = true;
    _timer = 0;
}

void LevelView::OnArtExit() {
    _viewingArt = false;
    _timer = 0;
}

void LevelView::OnStatsEnter() {
    _viewingStats = true;
    _timer = 0;
}

void LevelView::OnStatsExit() {
    _viewingStats = false;
    _timer = 0;
}

void LevelView::DisableTexts() {
    _disabledTexts = true;
    SetPlayLabel(false);
    if (engine::HorizontalLayoutGroup* bottom = _bottomGroup.Get()) bottom->gameObject()->SetActive(false);
}

void LevelView::Update() {
    // The timer begins at 1, so a tile does no work here until a handler sets it to 0.
    if (_timer >= 1) return;
    const engine::Quaternion target =
        _viewingArt ? engine::AngleAxis(180, {0, 1, 0}) : engine::QuaternionIdentity();
    engine::Transform* art = _artParent.Get();
    engine::Transform* frame = _artRectParent.Get();
    engine::Transform* preview = _previewParent.Get();
    if (art) {
        art->SetLocalRotation(engine::Lerp(art->localRotation(), target, CardEase));
        if (frame) frame->SetLocalRotation(art->localRotation());
        // Starts from the art's rotation as just updated, so the preview runs one easing step
        // ahead of it.
        if (preview) preview->SetLocalRotation(engine::Lerp(art->localRotation(), target, CardEase));
        // The front shows until the card has turned past 60 degrees.
        const bool front = engine::QuatAngle(engine::QuaternionIdentity(), art->localRotation()) < 60;
        if (preview) preview->gameObject()->SetActive(front);
        // Exactly one side is active at a time; at 60 degrees sharp it is the art.
        art->gameObject()->SetActive(!front);
        if (frame) frame->gameObject()->SetActive(!front);
    }
    // Moves a quarter of the remaining way per frame: from 0 toward 0.9 that is 0.225, then about
    // 0.394.
    if (engine::CanvasGroup* stats = _statsGroup.Get())
        stats->alpha += ((_viewingStats ? 0.9f : 0.0f) - stats->alpha) * GroupEase;
    // The play group gives way to either view and returns only when both flags are clear.
    if (engine::CanvasGroup* play = _playGroup.Get())
        play->alpha += ((_viewingArt || _viewingStats ? 0.0f : 1.0f) - play->alpha) * GroupEase;
    // At 60 frames a second this allows about 60 steps, after which the group fades have
    // practically reached their targets and stopping is not noticeable.
    _timer += engine::Time::DeltaTime();
    if (engine::Camera* camera = _artCamera.Get())
        if (GameGUI* gui = GameGUI::Instance())
            if (engine::RectTransform* canvas = gui->ChaptersCanvasRect())
                camera->orthographicSize = canvas->localScale().x;
}
