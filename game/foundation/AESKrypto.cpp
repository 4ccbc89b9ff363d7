#include "game/foundation/AESKrypto.h"

#include "engine/core/Assets.h"
#include "engine/storage/CipherSettings.h"

namespace {

// Read once per run: every accessor makes its own cipher, but the settings file need not be read each time.
const std::optional<engine::CipherSettings>& Settings() {
    static const std::optional<engine::CipherSettings> settings =
        engine::CipherSettings::Load(engine::Assets::Root()).settings;
    return settings;
}

} // namespace

std::optional<AESKrypto> AESKrypto::Create() {
    const auto& settings = Settings();
    if (!settings) return std::nullopt;
    std::optional<engine::Cipher> cipher = settings->MakeCipher();
    if (!cipher) return std::nullopt;
    return AESKrypto(*cipher);
}

std::string AESKrypto::Encrypt(std::string_view text) const {
    return cipher_.EncryptToBase64(text);
}

engine::DecryptResult AESKrypto::Decrypt(std::string_view text) const {
    return cipher_.DecryptFromBase64(text);
}

std::string AESKrypto::EncryptBytes(std::string_view bytes) const {
    return cipher_.Encrypt(bytes);
}

engine::DecryptResult AESKrypto::DecryptBytes(std::string_view bytes) const {
    return cipher_.Decrypt(bytes);
}
