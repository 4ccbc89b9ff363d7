#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/Cipher.h"

// The stored record's cipher: AES-256-CBC with PKCS#7 under the key and vector of the storage settings,
// then Base64. Equal texts give equal cipher texts, which keeps the stored key constant. It hides the
// record; it does not protect it.
class AESKrypto {
public:
    // Null when the storage settings cannot be read (the reason is logged once).
    static std::optional<AESKrypto> Create();

    std::string Encrypt(std::string_view text) const;
    // The text, or none when the input is not a cipher text of this key (its content is never logged).
    engine::DecryptResult Decrypt(std::string_view text) const;

    std::string EncryptBytes(std::string_view bytes) const;
    engine::DecryptResult DecryptBytes(std::string_view bytes) const;

private:
    explicit AESKrypto(engine::Cipher cipher) : cipher_(std::move(cipher)) {}
    engine::Cipher cipher_;
};
