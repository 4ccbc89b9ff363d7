#pragma once
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

// Reads a whole file as JSON; false with "<path>: <reason>" when it cannot be opened or parsed.
bool ReadJsonFile(const std::string& fullPath, Json& out, std::string& error);

} // namespace engine
