/*
 * Turns the timer kept by UIEffect into an alpha through _lerpCurve and writes it to the targets
 * that are set. The base calls Apply on each running frame and OnPlayEnd once the timer is full,
 * while the resets send the curve's two ends through the same SetAlpha. Direction and bounce only
 * decide from which end the curve is read.
 */
#include "game/ui/UIAlpha.h"

#include "game/effects/MaterialSlots.h"
#include "game/foundation/Functions.h"

TARNEL_REGISTER(UIAlpha, UIEffect) {
    t.Field("_canvasGroup", &UIAlpha::_canvasGroup)
        .Optional()
        .Field("_image", &UIAlpha::_image)
        .Optional()
        .Field("_text", &UIAlpha::_text)
        .Optional()
        .Field("_meshRenderer", &UIAlpha::_meshRenderer)
        .Optional()
        .Field("_spriteRenderer", &UIAlpha::_spriteRenderer)
        .Optional()
        .Field("_meshPropertyType", &UIAlpha::_meshPropertyType)
        .Field("_spritePropertyType", &UIAlpha::_spritePropertyType)
        .Field("_meshRendererColorPropertyName", &UIAlpha::_meshRendererColorPropertyName)
        .Field("_spriteRendererColorPropertyName", &UIAlpha::_spriteRendererColorPropertyName)
        .Field("_meshRendererMaterialIndex", &UIAlpha::_meshRendererMaterialIndex)
        .Field("_lerpCurve", &UIAlpha::_lerpCurve)
        .Field("_pingPong", &UIAlpha::_pingPong);
}

namespace {

void SetRendererAlpha(engine::Renderer* renderer, int index, const std::string& property,
                      MeshPropertyTypes type, float alpha) {
    if (!renderer) return;
    // In Float mode the property is itself the alpha. Otherwise the colour is read back first, so
    // that its other channels survive the write.
    if (type == MeshPropertyTypes::Float) {
        MaterialSlots::SetFloat(renderer, index, property, alpha);
        return;
    }
    engine::Color color = MaterialSlots::GetColor(renderer, index, property);
    MaterialSlots::SetColor(renderer, index, property, Functions::SetColorAlpha(color, alpha));
}

} // namespace

void UIAlpha::Start() {
    if (_playOnStart) Play(0, true, nullptr, nullptr, false);
}

void UIAlpha::ResetToStart() {
    SetAlpha(_lerpCurve.Evaluate(0));
}

void UIAlpha::ResetToEnd() {
    SetAlpha(_lerpCurve.Evaluate(1));
}

void UIAlpha::Apply() {
    // A backward play and a bounce cancel each other out. At _timer 0.25 a backward run reads the
    // curve at 0.75, and its bounce reads it at 0.25.
    const bool rising = _forward != _isBouncingBack;
    SetAlpha(_lerpCurve.Evaluate(rising ? _timer : 1 - _timer));
}

void UIAlpha::OnPlayEnd() {
    // The stored end action runs inside EndRun, ahead of the designer event. With ping-pong both
    // are raised at the end of each half, not once per round trip.
    EndRun(_pingPong, _isBouncingBack);
    if (_endEventEnabled) _onEndEvent.Invoke();
}

void UIAlpha::SetAlpha(float alpha) {
    _currentAlpha = alpha;
    if (auto* group = _canvasGroup.Get()) group->alpha = alpha;
    if (auto* image = _image.Get()) image->color = Functions::SetColorAlpha(image->color, alpha);
    if (auto* text = _text.Get()) text->color = Functions::SetColorAlpha(text->color, alpha);
    SetRendererAlpha(_meshRenderer.Get(), _meshRendererMaterialIndex, _meshRendererColorPropertyName,
                     _meshPropertyType, alpha);
    // The sprite renderer has no index setting, so its material slot is fixed at 0.
    SetRendererAlpha(_spriteRenderer.Get(), 0, _spriteRendererColorPropertyName, _spritePropertyType, alpha);
}
