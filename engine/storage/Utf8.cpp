/*
 * Tests in one forward pass whether text is well-formed UTF-8, passing over ASCII in blocks and
 * checking longer sequences byte by byte.
 */
#include "engine/storage/Utf8.h"

#include <cstdint>
#include <cstring>

namespace engine {

bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Stored values are mostly ASCII (Base64 above all): 32 such bytes are passed at once.
        if (n - i >= 32) {
            // Any byte with its top bit set shows up in the OR of the four words, so one test
            // clears 32 bytes.
            uint64_t words[4];
            std::memcpy(words, s + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) == 0) {
                i += sizeof words;
                continue;
            }
        }
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        // E0 and F0 raise the lower bound to rule out overlong forms, ED lowers the upper one to
        // keep out surrogates, and F4 to stay within U+10FFFF. ED A0 80 fails, for example.
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end fails here, before the bytes after its lead are read.
        if (n - i < length) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

} // namespace engine
