#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/foundation/GameObjectStorage.h"
#include "game/ui/LevelViewData.h"
#include "game/ui/ScrollViewEventsUpsender.h"

// One chapter's tile in the chapter list: name, preview or lock, score, progress, mistakes and the
// collected art pieces, on a card that turns to show the art. A click opens the chapter.
class LevelView : public engine::Behaviour {
    TARNEL_OBJECT(LevelView)
public:
    static constexpr float CardEase = 0.15f;
    static constexpr float GroupEase = 0.25f;

    int _id = 0;
    engine::Event<int> OnClicked;
    bool _locked = false;
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Text> _percent;
    engine::Ref<engine::Text> _scoreValue;
    engine::Ref<engine::Text> _progressValue;
    engine::Ref<engine::Text> _mistakesValue;
    engine::Ref<engine::Text> _pieces;
    engine::Ref<engine::UIImage> _preview;
    engine::Ref<engine::UIImage> _lock;
    engine::Ref<engine::UIImage> _flash;
    engine::Ref<engine::UIImage> _border;
    engine::Ref<engine::GameObject> _buttonText;
    engine::Ref<engine::Localize> _playLocalize;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::CanvasGroup> _playGroup;
    engine::Ref<engine::CanvasGroup> _statsGroup;
    engine::Ref<engine::HorizontalLayoutGroup> _bottomGroup;
    engine::Ref<engine::GameObject> _pieceIcon;
    engine::Ref<engine::GameObject> _spacer;
    // Art-piece templates, entry id - 1 for chapter id.
    std::shared_ptr<GameObjectStorage> _arts;
    engine::Ref<engine::Transform> _artParent;
    engine::Ref<engine::Transform> _artRectParent;
    engine::Ref<engine::Transform> _previewParent;
    engine::Ref<engine::Camera> _artCamera;
    // Every part of the tile that takes the pointer's drags, so that a drag begun anywhere on it
    // scrolls the list.
    std::vector<engine::Ref<ScrollViewEventsUpsender>> _events;

    int _artCollectedCount = 0;
    bool _viewingArt = false;
    bool _viewingStats = false;
    float _timer = 1;
    bool _disabledTexts = false;

    void SetData(const LevelViewData& levelViewData, int id);
    void PassDragsTo(const engine::Ref<engine::ScrollRect>& scroll);
    void OnClick();
    void SetSelected();
    void SetDeselected();
    void OnEnter();
    void OnExit();
    void OnArtEnter();
    void OnArtExit();
    void OnStatsEnter();
    void OnStatsExit();
    void DisableTexts();

    void Update() override;

private:
    bool IsNextToPlay() const;
    bool Dragged() const;
    void SetPlayLabel(bool visible);
};
