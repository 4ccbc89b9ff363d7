/*
 * Measures first and caps afterwards: the texts are fitted under the common maximum, the smallest
 * resulting size is found, and a second pass makes that size the maximum for the whole group.
 */
#include "game/ui/TextAutoSizeController.h"

#include <algorithm>

TARNEL_REGISTER(TextAutoSizeController, engine::Behaviour) {
    t.Field("TextObjects", &TextAutoSizeController::TextObjects)
        .Field("MaxFontSize", &TextAutoSizeController::MaxFontSize);
}

namespace {

void FitUnder(const std::vector<engine::Ref<engine::Text>>& texts, float maxSize) {
    for (const auto& ref : texts)
        if (engine::Text* text = ref.Get()) {
            text->fontSizeMax = static_cast<int>(maxSize);
            text->ForceMeshUpdate();
        }
}

} // namespace

void TextAutoSizeController::OnEnable() {
    if (TextObjects.empty()) return;
    // Going back to the full maximum lets texts grow again after an earlier, tighter cap. Results
    // of 30, 24 and 28 make the next cap 24.
    FitUnder(TextObjects, MaxFontSize);
    float size = MaxFontSize;
    for (const auto& ref : TextObjects)
        if (engine::Text* text = ref.Get()) size = std::min(size, static_cast<float>(text->fontSize));
    FitUnder(TextObjects, size);
}
