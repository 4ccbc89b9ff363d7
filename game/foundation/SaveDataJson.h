#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/SaveData.h"

// The stored record as compact JSON: fields in declaration order, none as null.
std::string WriteSaveDataJson(const SaveData& data);

struct SaveDataReadResult {
    // None when the text is not a JSON object.
    std::optional<SaveData> data;
    // Fields that had the wrong form and were left at their new-record value (paths only, no values).
    std::vector<std::string> fieldErrors;
};

// Reads a stored record on top of fresh (a newly made record): unknown keys are skipped, missing keys
// keep fresh's values.
SaveDataReadResult ReadSaveDataJson(const std::string& text, SaveData fresh);
