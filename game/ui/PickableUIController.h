#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/foundation/Singleton.h"
#include "game/ui/UIFollow.h"

// The one pick-up and drop button that follows the carried crystal box.
class PickableUIController : public Singleton<PickableUIController> {
    TARNEL_OBJECT(PickableUIController)
public:
    engine::Action OnClicked;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::UIImage> _pickImage;
    engine::Ref<engine::UIImage> _dropImage;
    engine::Ref<UIFollow> _follow;

    // None leaves the follower as it is.
    void SetActive(bool state, engine::Transform* objectToFollow);
    // The drop look while carried, else the pick look.
    void SetPicked(bool state);
    void OnClick();
    void SetObjectToFollow(engine::Transform* target);
    bool IsActive() const { return _isActive; }

    void Update() override;

private:
    bool _isActive = false;
};
