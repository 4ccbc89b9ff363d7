/*
 * Checks an AES-256-CBC cipher from outside: first against published and openssl results, then by
 * round trips, then by feeding it texts it must refuse. The tests share a key and vector decoded
 * from hex, and a fixture that builds a new cipher from them for each test. Enciphering goes from
 * text through padding and CBC to Base64. Deciphering goes back the same way and ends with a UTF-8
 * check, and its result carries either the text or the error of the step that failed.
 */
#include "engine/storage/Cipher.h"

#include "engine/core/Log.h"
#include "engine/storage/Base64.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

std::string FromHex(std::string_view hex) {
    std::string out;
    // Testing i + 1 keeps both digits of a pair in range, drops an odd last digit and makes an
    // empty string decode to nothing.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up from turning into negative indexes: 0xf5 gives
    // digits 15 and 5, written "f5".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
const std::string NistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::string NistIv = FromHex("000102030405060708090a0b0c0d0e0f");
const std::string NistPlain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string NistCipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                               "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

class CipherTest : public testing::Test {
protected:
    // Dereferenced unchecked, which holds while the 64 and 32 hex digits above decode to the
    // 32-byte key and 16-byte vector that Create accepts.
    Cipher cipher = *Cipher::Create(NistKey, NistIv);
};

} // namespace

TEST_F(CipherTest, MatchesThePublishedVectorAndPadsAWholeBlock) {
    std::string out = cipher.Encrypt(NistPlain);
    // The 64 bytes of plain text already fill four blocks, yet padding is still added, so 80 bytes
    // come out.
    ASSERT_EQ(out.size(), NistPlain.size() + 16);
    EXPECT_EQ(ToHex(out.substr(0, 64)), NistCipher);
    // A full block of padding (sixteen 0x10 bytes) follows; computed once with `openssl enc`.
    EXPECT_EQ(ToHex(out.substr(64)), "3f461796d6b0d6b2e0c2a72b4d80e644");
    DecryptResult back = cipher.Decrypt(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back.text, NistPlain);
}

TEST_F(CipherTest, TextEnciphersAsOpensslEncDoes) {
    // printf '<text>' | openssl enc -aes-256-cbc -K <NIST key> -iv <NIST iv> -a -A
    const std::pair<std::string, std::string> cases[] = {
        {"savedata", "alDmMEsPLu6NZLwN4aLMmg=="},
        {"Gr\xc3\xbc\xc3\x9f"
         "e, \xe4\xb8\x96\xe7\x95\x8c",
         "FqiDD0DE9v8mW8+oJsd8fQ=="},
    };
    for (const auto& [plain, base64] : cases) {
        EXPECT_EQ(cipher.EncryptToBase64(plain), base64);
        DecryptResult back = cipher.DecryptFromBase64(base64);
        ASSERT_TRUE(back) << ToString(back.error);
        EXPECT_EQ(*back.text, plain);
    }
}

TEST_F(CipherTest, TextsRoundTripAtEveryLengthAroundTheBlockSize) {
    std::string text;
    for (size_t length = 0; length <= 49; ++length) {
        std::string encoded = cipher.EncryptToBase64(text);
        // Padding adds 1 to 16 bytes: length 15 gives 16 bytes, 16 gives 32 and 49 gives 64.
        EXPECT_EQ(Base64Decode(encoded)->size(), (length / 16 + 1) * 16);
        DecryptResult back = cipher.DecryptFromBase64(encoded);
        ASSERT_TRUE(back) << length;
        EXPECT_EQ(*back.text, text);
        // Grown after the checks, so that at the top of the loop the text is exactly length
        // characters long.
        text += (length % 3 == 0) ? "a" : "z";
    }
    std::string json = R"({"options":{"sound":true},"name":"Gr\u00fc\u00dfe","t":"世界🙂"})";
    EXPECT_EQ(*cipher.DecryptFromBase64(cipher.EncryptToBase64(json)).text, json);
}

TEST_F(CipherTest, SameInputGivesTheSameText) {
    EXPECT_EQ(cipher.EncryptToBase64("savedata"),
              Cipher::Create(NistKey, NistIv)->EncryptToBase64("savedata"));
}

TEST_F(CipherTest, DecryptFailuresAreReportedWithoutLogging) {
    // These 35 characters pad to 48 bytes, which make 64 Base64 characters, so cutting off two
    // leaves 62, not a multiple of four.
    std::string good = cipher.EncryptToBase64("a record of some length, two blocks");
    std::string raw = *Base64Decode(good);
    std::string otherKey = NistKey;
    // One flipped bit keeps the key at 32 bytes, so Create still accepts it. The outcome depends
    // on these exact bytes: another key or text could by chance decipher to valid padding and give
    // a different error.
    otherKey[0] ^= 1;
    Cipher wrongKey = *Cipher::Create(otherKey, NistIv);

    struct Case {
        const char* name;
        // A reference, so the fixture's cipher and wrongKey must outlive the cases.
        const Cipher& cipher;
        std::string text;
        DecryptError error;
    };
    const Case cases[] = {
        {"not base64", cipher, "this is not base64!", DecryptError::BadBase64},
        {"base64 without padding", cipher, good.substr(0, good.size() - 2), DecryptError::BadBase64},
        {"empty", cipher, "", DecryptError::BadLength},
        {"one block cut short", cipher, Base64Encode(raw.substr(0, raw.size() - 1)), DecryptError::BadLength},
        {"wrong key", wrongKey, good, DecryptError::BadPadding},
        {"last block damaged", cipher, Base64Encode(raw.substr(0, raw.size() - 1) + char(raw.back() ^ 0x55)),
         DecryptError::BadPadding},
        {"not utf-8", cipher, Base64Encode(cipher.Encrypt("\xff\xfe not text")), DecryptError::BadText},
    };
    LogCapture log;
    for (const Case& c : cases) {
        DecryptResult r = c.cipher.DecryptFromBase64(c.text);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name << ": " << ToString(r.error);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Cipher, RefusesKeysAndVectorsOfTheWrongLength) {
    EXPECT_TRUE(Cipher::Create(std::string(32, 'k'), std::string(16, 'v')));
    EXPECT_FALSE(Cipher::Create(std::string(31, 'k'), std::string(16, 'v')));
    EXPECT_FALSE(Cipher::Create(std::string(33, 'k'), std::string(16, 'v')));
    EXPECT_FALSE(Cipher::Create(std::string(32, 'k'), std::string(15, 'v')));
    EXPECT_FALSE(Cipher::Create("", ""));
}
