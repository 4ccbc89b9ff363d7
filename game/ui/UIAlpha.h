#pragma once
#include <string>

#include "engine/math/Curve.h"
#include "engine/rendering/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/foundation/MeshPropertyTypes.h"
#include "game/ui/UIEffect.h"

// Tweens the transparency of every target that is set: a canvas group, an image, a text, one material
// property of a mesh renderer and of a sprite-drawing renderer.
class UIAlpha : public UIEffect {
    TARNEL_OBJECT(UIAlpha)
public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::UIImage> _image;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    engine::Ref<engine::Renderer> _spriteRenderer;
    MeshPropertyTypes _meshPropertyType = MeshPropertyTypes::Color;
    MeshPropertyTypes _spritePropertyType = MeshPropertyTypes::Color;
    std::string _meshRendererColorPropertyName = "_MainColor";
    std::string _spriteRendererColorPropertyName = "_Color";
    int _meshRendererMaterialIndex = 0;
    engine::AnimationCurve _lerpCurve;
    bool _pingPong = false;

    void Start() override;
    void ResetToStart() override;
    void ResetToEnd() override;

    float Value() const { return _currentAlpha; }

protected:
    bool CanUseUnscaledTime() const override { return true; }
    void Apply() override;
    void OnPlayEnd() override;

private:
    void SetAlpha(float alpha);

    float _currentAlpha = 0;
    bool _isBouncingBack = false;
};
