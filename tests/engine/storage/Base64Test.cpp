#include "engine/storage/Base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>

using namespace engine;

TEST(Base64, KnownVectorsBothWays) {
    // RFC 4648, section 10, plus bytes that use '+' and '/'.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), bytes) << text;
    }
}

TEST(Base64, EveryByteValueRoundTripsWithoutLineBreaks) {
    std::string bytes;
    for (int i = 0; i < 4 * 256; ++i)
        bytes.push_back(static_cast<char>(i % 256));
    std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Base64Decode(text), bytes);
}

// Every length around the three-byte groups, with both tails, as the library's own encoder writes it.
TEST(Base64, EncodesAsTheLibraryAtEveryLength) {
    uint32_t state = 12345;
    std::string bytes;
    for (size_t n = 0; n <= 200; ++n) {
        std::string expected(4 * ((n + 2) / 3), '\0');
        expected.resize(static_cast<size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(n))));
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text, expected) << n << " bytes";
        EXPECT_EQ(Base64Decode(text), bytes) << n << " bytes";
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
}

TEST(Base64, RejectsAnythingButCanonicalText) {
    const char* cases[] = {
        "Zg",         // no padding
        "Zg=",        // short padding
        "Z===",       // too much padding
        "=Zg=",       // padding first
        "Zg==Zg==",   // padding in the middle
        "Zm9v YmFy",  // space
        "Zm9v\nYmFy", // line break
        " Zm9v",      // leading whitespace that the library would skip
        "Zm9*",       // outside the alphabet
        "Zm9-",       // URL-safe alphabet
        "Zg=a",       // data after padding
    };
    for (const char* text : cases)
        EXPECT_FALSE(Base64Decode(text).has_value()) << text;
}
