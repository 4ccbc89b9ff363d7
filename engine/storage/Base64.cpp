#include "engine/storage/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string Base64Encode(std::string_view bytes) {
    // The record is enciphered and encoded on every save; the library's encoder takes a table look-up
    // and a store per character, this one a look-up and a store per two.
    static constexpr auto pairs = [] {
        constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::array<std::array<char, 2>, 4096> table{};
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = {alphabet[i >> 6], alphabet[i & 63]};
        return table;
    }();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    std::string out(4 * ((n + 2) / 3), '=');
    char* o = out.data();
    size_t i = 0;
    // Two groups of three bytes from one eight-byte read while eight bytes are left to read.
    for (; i + 8 <= n; i += 6, o += 8) {
        uint64_t word;
        std::memcpy(&word, in + i, sizeof word);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        std::memcpy(o, pairs[word >> 52].data(), 2);
        std::memcpy(o + 2, pairs[(word >> 40) & 4095].data(), 2);
        std::memcpy(o + 4, pairs[(word >> 28) & 4095].data(), 2);
        std::memcpy(o + 6, pairs[(word >> 16) & 4095].data(), 2);
    }
    for (; i + 3 <= n; i += 3, o += 4) {
        const uint32_t group = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
        std::memcpy(o, pairs[group >> 12].data(), 2);
        std::memcpy(o + 2, pairs[group & 4095].data(), 2);
    }
    if (i < n) {
        // One or two bytes left: their group is written as far as they reach, the rest stays padding.
        const uint32_t group = uint32_t{in[i]} << 16 | (i + 1 < n ? uint32_t{in[i + 1]} << 8 : 0);
        std::memcpy(o, pairs[group >> 12].data(), 2);
        if (i + 1 < n) o[2] = pairs[group & 4095][0];
    }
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
