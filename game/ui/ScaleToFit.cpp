/*
 * Each frame the far screen corner is turned into a world point at the set distance, and its x and
 * y replace the local scale on the axes that are switched on.
 */
#include "game/ui/ScaleToFit.h"

#include "engine/ui/Canvas.h"

TARNEL_REGISTER(ScaleToFit, engine::Behaviour) {
    t.Field("_camera", &ScaleToFit::_camera)
        .Field("modifyX", &ScaleToFit::modifyX)
        .Field("modifyY", &ScaleToFit::modifyY)
        .Field("distance", &ScaleToFit::distance);
}

void ScaleToFit::Update() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    const engine::Vector3 corner = camera->ScreenToWorldPoint({screen.x, screen.y, distance});
    engine::Vector3 scale = transform()->localScale();
    // An axis left off keeps its present scale, and z stays as it was.
    if (modifyX) scale.x = corner.x;
    if (modifyY) scale.y = corner.y;
    transform()->SetLocalScale(scale);
}
