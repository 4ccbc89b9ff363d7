#pragma once
#include <string>

#include "engine/core/Object.h"

// A sound bank's items are data in one file (assets/sounds/banks.json): for each bank an ordered list of
// {"field", "clip", "loop", "volumeScale"}, or {"field", "items": [...]} for a list field. The banks read
// their fields from it through their registered fields, so the file and the scene share one format.
class SoundBankFile {
public:
    // Fills the fields of bank from the list named after its type. Every problem is logged with the
    // file and field; false when there was any.
    static bool Fill(engine::Object& bank, const std::string& path);
};
