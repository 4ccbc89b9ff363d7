#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DecryptError {
    None,
    BadBase64,  // not canonical standard Base64
    BadLength,  // not a whole, non-zero number of cipher blocks
    BadPadding, // wrong key or vector, or damaged data
    BadText,    // deciphered, but not UTF-8
    Internal    // OpenSSL failed
};

const char* ToString(DecryptError error);

struct DecryptResult {
    std::optional<std::string> text;
    DecryptError error = DecryptError::None;

    explicit operator bool() const { return text.has_value(); }
};

// AES-256-CBC with PKCS#7 padding under a fixed key and vector, so equal inputs give equal outputs.
// The stored record relies on that; it hides the record, it does not protect it.
class Cipher {
public:
    static constexpr size_t KeySize = 32;
    static constexpr size_t IvSize = 16;

    // Key and vector as raw bytes; nullopt when either has the wrong length.
    static std::optional<Cipher> Create(std::string_view key, std::string_view iv);

    ~Cipher();
    Cipher(const Cipher& other) = default;
    Cipher& operator=(const Cipher& other) = default;

    // Raw bytes in and out. Encrypt gives an empty string only if OpenSSL fails (logged): a real
    // cipher text is never empty.
    std::string Encrypt(std::string_view plain) const;
    DecryptResult Decrypt(std::string_view cipherText) const;

    // UTF-8 text to Base64 and back.
    std::string EncryptToBase64(std::string_view plainUtf8) const;
    DecryptResult DecryptFromBase64(std::string_view text) const;

private:
    Cipher() = default;

    std::array<unsigned char, KeySize> key_{};
    std::array<unsigned char, IvSize> iv_{};
};

} // namespace engine
