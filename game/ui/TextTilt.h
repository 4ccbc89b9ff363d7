#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

// Slants a text: the vertices above its local origin line move sideways, those at or below stay.
class TextTilt : public engine::Behaviour, public engine::IMeshModifier {
    TARNEL_OBJECT(TextTilt)
public:
    // Horizontal shift in the text's local units; negative slants the tops to the left.
    float tiltAmount = 0;

    void ModifyMesh(std::vector<engine::UIVertex>& quads) override;
};
