/*
 * Handles a collectible picture piece from touch to removal. PickUp saves the piece first, then
 * builds the display: it puts the frame rig under the camera and lays the piece's slot over the
 * world model, which it hides. Update runs on one timer that moves the slot home, fires the
 * fitting sound and the completion flash once each, and hands over to EndDisplay. The flags
 * _isPickingUp and _isHiding only go from false to true, so the sequence cannot start twice.
 */
#include "game/world/ArtBoard.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/rendering/Camera.h"
#include "engine/time/Clock.h"
#include "game/foundation/AchievementsManager.h"
#include "game/foundation/GameSettings.h"
#include "game/levels/LevelBase.h"
#include "game/ui/GameGUI.h"
#include "game/world/WorldSounds.h"

TARNEL_REGISTER(ArtBoard, engine::Behaviour) {
    t.Field("_ID", &ArtBoard::_ID)
        .Field("_achievementID", &ArtBoard::_achievementID)
        .Field("_myCamera", &ArtBoard::_myCamera)
        .Field("_cameraFade", &ArtBoard::_cameraFade)
        .Field("_completeEffect", &ArtBoard::_completeEffect)
        .Field("_completedPiecesScale", &ArtBoard::_completedPiecesScale)
        .Field("_progress", &ArtBoard::_progress)
        .Field("_graphics", &ArtBoard::_graphics)
        .Field("_collider", &ArtBoard::_collider)
        .Field("_particles", &ArtBoard::_particles)
        .Field("_duration", &ArtBoard::_duration)
        .Field("_pickCurve", &ArtBoard::_pickCurve)
        .Field("_completedPieces", &ArtBoard::_completedPieces);
}

namespace {
std::shared_ptr<LevelProgress> ChapterProgress() {
    auto* level = LevelBase::Instance();
    auto* settings = GameSettings::Instance();
    // Null when either the level or the settings are absent, so callers must check before use.
    return level && settings ? settings->GetLevelProgress(level->LEVEL_ID) : nullptr;
}
} // namespace

void ArtBoard::Start() {
    StartCoroutine(IE_HideIfCollected());
}

engine::Routine ArtBoard::IE_HideIfCollected() {
    // Waiting a frame gives other objects time to start before the chapter record is looked up.
    co_await engine::WaitForNextFrame();
    auto progress = ChapterProgress();
    if (!progress || !progress->IsArtCollected(_ID)) co_return;
    if (_collider) _collider->SetEnabled(false);
    if (_graphics) _graphics->gameObject()->SetActive(false);
    if (_particles) {
        _particles->Stop();
        _particles->Clear();
    }
}

engine::Transform* ArtBoard::Slot() const {
    // An _ID outside the list gives null, and the display then runs without a flying piece.
    if (_ID < 0 || _ID >= static_cast<int>(_completedPieces.size())) return nullptr;
    return _completedPieces[static_cast<size_t>(_ID)].Get();
}

void ArtBoard::OnTriggerEnter(engine::Collider* other) {
    if (_isPickingUp || !other->CompareTag("Player")) return;
    PickUp();
}

void ArtBoard::PickUp() {
    auto progress = ChapterProgress();
    // Leaving before _isPickingUp is set keeps the piece in the world, so a later touch can try
    // again.
    if (!progress) {
        engine::Log::Error("ArtBoard " + std::to_string(_ID) + ": no chapter record to keep the piece in");
        return;
    }
    _isPickingUp = true;
    if (_collider) _collider->SetEnabled(false);
    progress->CollectArtPiece(_ID);
    // The instance needs no null check here: without it there would have been no progress record.
    GameSettings::Instance()->SaveAll();
    _currentCount = progress->GetCollectedArtPiecesCount();
    _totalCount = progress->artPieces ? static_cast<int>(progress->artPieces->size()) : 0;
    if (_currentCount == _totalCount)
        if (auto* achievements = AchievementsManager::Instance()) achievements->Unlock(_achievementID);

    if (_particles) _particles->Stop();
    const GameGUI* gui = GameGUI::Instance();
    engine::Camera* camera = gui ? gui->GetActiveCamera() : engine::Camera::main();
    _cameraTransform = camera ? camera->transform() : nullptr;
    if (_progress) _progress->text = std::to_string(_currentCount) + "/" + std::to_string(_totalCount);
    // The new piece is already recorded at this point, so its own slot is switched on with the
    // earlier ones.
    for (size_t i = 0; i < _completedPieces.size(); ++i)
        if (_completedPieces[i])
            _completedPieces[i]->gameObject()->SetActive(progress->IsArtCollected(static_cast<int>(i)));

    if (_myCamera) {
        _myCamera->SetParent(_cameraTransform.Get(), false);
        _myCamera->SetLocalPosition({0, 0, 0});
        _myCamera->SetLocalRotation(engine::QuaternionIdentity());
        _myCamera->SetLocalScale({1, 1, 1});
        _myCamera->gameObject()->SetActive(true);
    }
    // The rig must be in place under the camera first, as the slot's local values depend on it.
    // The scale divides out the parent: a model of world scale 2 under a parent of scale 4 starts
    // at local scale 0.5. The start pose is kept in local space, so the flight follows the camera.
    if (engine::Transform* slot = Slot(); slot && _graphics) {
        slot->SetPosition(_graphics->position());
        slot->SetRotation(_graphics->rotation());
        const engine::Vector3 world = _graphics->lossyScale();
        const engine::Vector3 parent = slot->parent() ? slot->parent()->lossyScale() : engine::Vector3(1);
        slot->SetLocalScale(world / parent);
        _pickStartPos = slot->localPosition();
        _pickStartRot = slot->localRotation();
    }
    if (_graphics) _graphics->gameObject()->SetActive(false);
    WorldSounds::Play(&AudioGame::pickArtPiece);
}

void ArtBoard::Update() {
    if (!_isPickingUp || _isHiding) return;
    _pickingTimer += engine::Time::DeltaTime();
    const float t = _pickingTimer;
    if (engine::Transform* slot = Slot()) {
        // Closes a tenth of the gap to 1 each frame: 0.5 becomes 0.55, then 0.595.
        slot->SetLocalScale(slot->localScale() + (engine::Vector3(1) - slot->localScale()) * SlotScaleShare);
        const float p = _pickCurve.Evaluate(t);
        slot->SetLocalPosition(engine::LerpUnclamped(_pickStartPos, engine::Vector3(0), p));
        slot->SetLocalRotation(engine::SlerpUnclamped(_pickStartRot, engine::QuaternionIdentity(), p));
    }
    if (t >= FitSoundTime && !_isSetSound) {
        _isSetSound = true;
        WorldSounds::PlayRandom(&AudioGame::artPieceFit);
    }
    // A missing piece list gives a total of 0, which the check on _totalCount keeps from counting
    // as a full set.
    if (t >= CompleteEffectTime && !_isWholeEffectPlayed && _totalCount > 0 && _currentCount == _totalCount) {
        _isWholeEffectPlayed = true;
        if (UIAlpha* flash = _completeEffect.Get())
            flash->Play(
                0, true, nullptr,
                [ref = engine::Ref<UIAlpha>(flash)] {
                    // The flash fades back out when its forward play ends; the Ref covers its
                    // being destroyed before then.
                    if (UIAlpha* f = ref.Get()) f->PlayBackwards();
                },
                false);
        WorldSounds::Play(&AudioGame::completeArtPieces);
    }
    if (t > _duration) EndDisplay();
}

void ArtBoard::EndDisplay() {
    _isHiding = true;
    if (_graphics) _graphics->gameObject()->SetActive(false);
    if (engine::Transform* slot = Slot()) slot->gameObject()->SetActive(true);
    if (_completedPiecesScale) _completedPiecesScale->PlayForward();
    // The board may be gone before the fade ends, so the lambda holds a Ref and stops if it no
    // longer resolves.
    auto finish = [self = engine::Ref<ArtBoard>(this)] {
        ArtBoard* board = self.Get();
        if (!board) return;
        if (board->_graphics) engine::Object::Destroy(board->_graphics->gameObject());
        if (board->_myCamera) engine::Object::Destroy(board->_myCamera->gameObject());
        engine::Object::Destroy(board);
    };
    if (_cameraFade)
        _cameraFade->Play(0, false, nullptr, finish, false);
    else
        finish();
}
