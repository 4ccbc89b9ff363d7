#pragma once
#include <string_view>

namespace engine {

// Whether an address may be handed to the system's opener: http, https or mailto, with something after
// the scheme, only printable ASCII, and no spaces or quotes that a handler could misread.
bool IsOpenableLinkAddress(std::string_view address);

} // namespace engine
