#include "engine/storage/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace engine {

namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string Base64Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length; feed it in chunks that are a multiple of 3 bytes.
    constexpr size_t chunk = 3 * (1u << 20);
    size_t written = 0;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        size_t n = std::min(chunk, bytes.size() - at);
        written +=
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n));
    }
    out.resize(written);
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.empty()) return std::string();
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsAlphabet(text[i])) return std::nullopt;

    // EVP_DecodeBlock would skip surrounding whitespace and counts padding as zero bytes; the checks
    // above keep it to canonical input, and the padding is taken off its result.
    std::string out(text.size() / 4 * 3, '\0');
    constexpr size_t chunk = 4 * (1u << 20);
    size_t written = 0;
    for (size_t at = 0; at < text.size(); at += chunk) {
        size_t n = std::min(chunk, text.size() - at);
        int got =
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                            reinterpret_cast<const unsigned char*>(text.data() + at), static_cast<int>(n));
        if (got < 0) return std::nullopt;
        written += static_cast<size_t>(got);
    }
    out.resize(written - padding);
    return out;
}

} // namespace engine
