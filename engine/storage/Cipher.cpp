/*
 * Turns text into Base64 of AES-256-CBC cipher text and back, through OpenSSL's EVP calls. On the
 * way out the text is enciphered, then encoded; on the way in it is decoded, deciphered and
 * checked to be UTF-8, and the first step that fails decides the DecryptError. A new Cipher comes
 * from Create, so key and vector have their full length before a call uses them. Each call makes
 * its own context and only reads the key and vector.
 */
#include "engine/storage/Cipher.h"

#include "engine/core/Log.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Utf8.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {

namespace {

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// EVP_aes_256_cbc() makes the library look the cipher up by name among its providers on every
// initialisation; fetched once, the look-up is paid once per run.
const EVP_CIPHER* Aes256Cbc() {
    // Set up on the first call, under the language's guard for concurrent callers. A failed fetch
    // is not tried again; later calls then take the fallback too.
    static const std::unique_ptr<EVP_CIPHER, CipherFree> fetched(
        EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    return fetched ? fetched.get() : EVP_aes_256_cbc();
}

} // namespace

const char* ToString(DecryptError error) {
    switch (error) {
    case DecryptError::None:
        return "none";
    case DecryptError::BadBase64:
        return "not valid Base64";
    case DecryptError::BadLength:
        return "not a whole number of cipher blocks";
    case DecryptError::BadPadding:
        return "bad padding (wrong key or damaged data)";
    case DecryptError::BadText:
        return "deciphered bytes are not UTF-8 text";
    case DecryptError::Internal:
        return "cipher failure";
    }
    return "unknown";
}

std::optional<Cipher> Cipher::Create(std::string_view key, std::string_view iv) {
    if (key.size() != KeySize || iv.size() != IvSize) return std::nullopt;
    Cipher cipher;
    std::memcpy(cipher.key_.data(), key.data(), KeySize);
    std::memcpy(cipher.iv_.data(), iv.data(), IvSize);
    // The class declares a destructor and copies but no move, so this copies into the optional and
    // the local's key is wiped as it goes out of scope.
    return cipher;
}

Cipher::~Cipher() {
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

std::string Cipher::Encrypt(std::string_view plain) const {
    // EVP takes int lengths; leave room for the padding block.
    if (plain.size() > static_cast<size_t>(INT_MAX) - IvSize) {
        Log::Error("Cipher: text too long to encipher");
        return {};
    }
    Context ctx(EVP_CIPHER_CTX_new());
    // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes become 16, 16 become 32,
    // and empty text becomes 16.
    std::string out(plain.size() + IvSize, '\0');
    int length = 0, last = 0;
    auto* dest = reinterpret_cast<unsigned char*>(out.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), Aes256Cbc(), nullptr, key_.data(), iv_.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), dest, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), dest + length, &last) != 1) {
        Log::Error("Cipher: OpenSSL failed to encipher");
        return {};
    }
    out.resize(static_cast<size_t>(length + last));
    return out;
}

DecryptResult Cipher::Decrypt(std::string_view cipherText) const {
    if (cipherText.empty() || cipherText.size() % IvSize != 0 ||
        cipherText.size() > static_cast<size_t>(INT_MAX))
        return {std::nullopt, DecryptError::BadLength};
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), Aes256Cbc(), nullptr, key_.data(), iv_.data()) != 1)
        return {std::nullopt, DecryptError::Internal};
    std::string out(cipherText.size() + IvSize, '\0');
    int length = 0, last = 0;
    auto* dest = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_DecryptUpdate(ctx.get(), dest, &length, reinterpret_cast<const unsigned char*>(cipherText.data()),
                          static_cast<int>(cipherText.size())) != 1)
        return {std::nullopt, DecryptError::Internal};
    // The last block is held back until this call, which checks its padding. On failure the bytes
    // already deciphered are wiped before the buffer is freed.
    if (EVP_DecryptFinal_ex(ctx.get(), dest + length, &last) != 1) {
        OPENSSL_cleanse(out.data(), out.size());
        return {std::nullopt, DecryptError::BadPadding};
    }
    out.resize(static_cast<size_t>(length + last));
    return {std::move(out), DecryptError::None};
}

std::string Cipher::EncryptToBase64(std::string_view plainUtf8) const {
    std::string raw = Encrypt(plainUtf8);
    // Even empty text enciphers to one block, so empty here means a failure that Encrypt has
    // logged.
    if (raw.empty()) return {};
    return Base64Encode(raw);
}

DecryptResult Cipher::DecryptFromBase64(std::string_view text) const {
    std::optional<std::string> raw = Base64Decode(text);
    if (!raw) return {std::nullopt, DecryptError::BadBase64};
    DecryptResult result = Decrypt(*raw);
    // A wrong key can leave valid-looking padding by chance; this check catches such results when
    // their bytes are not UTF-8.
    if (result.text && !IsValidUtf8(*result.text)) return {std::nullopt, DecryptError::BadText};
    return result;
}

} // namespace engine
