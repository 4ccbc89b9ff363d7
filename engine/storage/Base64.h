#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Standard alphabet, '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);

// Strict inverse of Base64Encode: no whitespace, length a multiple of 4, padding only at the end.
// Anything else gives nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace engine
