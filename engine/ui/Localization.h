#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

class KeyValueStore;

// The term tables under assets/localization, one JSON file per language:
// {"language": "English", "code": "en", "terms": {"buttons/play": "Play", ...}}.
class LocalizationManager {
public:
    // Reads the tables again, keeping the current language when it is still there (English at first).
    static void RefreshSources();
    // Language names in the order of their file names.
    static std::vector<std::string> GetAllLanguages();
    static bool IsLanguageAvailable(const std::string& nameOrCode);
    // The current language's name and code.
    static const std::string& CurrentLanguage();
    static const std::string& CurrentLanguageCode();
    // By name or code; false (and no change) for an unknown one. Raises onLanguageChanged on a change.
    static bool SetLanguage(const std::string& nameOrCode);
    // The text of a term in the current language; found tells whether it exists.
    static std::string GetTranslation(const std::string& term, bool* found = nullptr);
    static Event<>& onLanguageChanged();

    // Keeps the chosen language in this store across runs: the language stored there becomes current
    // at once (English when none or an unknown one is stored), and every later choice is written and
    // flushed. Null detaches the store and leaves the language as it is.
    static void UseStore(KeyValueStore* store);
    static constexpr const char* StoreKey = "language";
};

// Keeps the Text on its object showing a term in the current language.
class Localize : public Behaviour {
    TARNEL_OBJECT(Localize)
public:
    std::string term;

    void SetTerm(const std::string& t);
    // Shows the term's text now.
    void OnLocalize();

    void OnEnable() override;
    void OnDisable() override;

private:
    Event<>::ListenerId listener_ = 0;
};

} // namespace engine
