/*
 * Decides from the text alone whether a link may be opened: a known scheme must lead, then every
 * byte is checked against the excluded characters.
 */
#include "engine/platform/LinkAddress.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// The prefix must be lower case, because only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool IsOpenableLinkAddress(std::string_view address) {
    static constexpr std::array<std::string_view, 3> schemes{"https://", "http://", "mailto:"};
    size_t rest = 0;
    for (std::string_view scheme : schemes)
        if (StartsWithNoCase(address, scheme)) rest = scheme.size();
    if (rest == 0 || rest == address.size()) return false;
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`')
            return false;
    }
    return true;
}

} // namespace engine
