#pragma once
#include <string>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

// A constant argument bound in content, or passed to a method called by name.
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

} // namespace engine
