/*
 * The shift does not grow with height, so a quad wholly above y 0 moves sideways without slanting.
 */
#include "game/ui/TextTilt.h"

TARNEL_REGISTER(TextTilt, engine::Behaviour) {
    t.Field("tiltAmount", &TextTilt::tiltAmount);
}

void TextTilt::ModifyMesh(std::vector<engine::UIVertex>& quads) {
    for (engine::UIVertex& vertex : quads)
        if (vertex.position.y > 0) vertex.position.x += tiltAmount;
}
