/*
 * Loads one term table per JSON file, holds one of them as current and keeps Text components
 * showing their terms from it. All state sits in a single Tables object that Loaded fills on first
 * use. SetLanguage and UseStore both switch through Select, whose event makes each enabled
 * Localize look its term up again. RefreshSources reloads without raising that event, so shown
 * texts stay as they are until the next change or OnLocalize call. It also replaces the strings
 * that CurrentLanguage and CurrentLanguageCode return by reference.
 */
#include "engine/ui/Localization.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {

TARNEL_REGISTER(Localize, Behaviour) {
    t.Field("term", &Localize::term);
    t.Method("SetTerm", &Localize::SetTerm).Method("OnLocalize", &Localize::OnLocalize);
}

namespace {
struct Language {
    std::string name, code;
    std::map<std::string, std::string> terms;
};

// current indexes languages and means something only while that list is not empty, so readers
// check for empty first.
struct Tables {
    std::vector<Language> languages;
    size_t current = 0;
    bool loaded = false;
    Event<> changed;
    KeyValueStore* store = nullptr;
};

Tables& State() {
    static Tables t;
    return t;
}

void Load(Tables& t) {
    // Set before reading, so a missing folder or a folder without valid tables is not searched
    // again on every lookup.
    t.loaded = true;
    // Copied before the list is cleared, since the index may point at another language after the
    // reload.
    std::string keep = t.languages.empty() ? "" : t.languages[t.current].name;
    t.languages.clear();
    t.current = 0;
    const std::filesystem::path dir = Assets::PathOf("localization");
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With the error code a missing folder gives an empty loop instead of an exception.
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting fixes the order of the language list and decides
    // which table is index 0, the fallback.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        // The false turns exceptions off: broken JSON gives a discarded value, which the next
        // check catches, and the other files still load.
        Json doc = Json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("language") || !doc.contains("terms") ||
            !doc["terms"].is_object()) {
            Log::Error("Localization table '" + f.string() + "' is not {\"language\", \"code\", \"terms\"}");
            continue;
        }
        Language l;
        l.name = doc.value("language", "");
        l.code = doc.value("code", "");
        // Entries that are not strings are dropped, so looking them up later reports a missing
        // term.
        for (auto it = doc["terms"].begin(); it != doc["terms"].end(); ++it)
            if (it.value().is_string()) l.terms[it.key()] = it.value().get<std::string>();
        t.languages.push_back(std::move(l));
    }
    // A first load starts in English when there is an English table.
    for (size_t i = 0; i < t.languages.size(); ++i)
        if (keep.empty() ? t.languages[i].code == "en" : t.languages[i].name == keep) t.current = i;
}

Tables& Loaded() {
    Tables& t = State();
    if (!t.loaded) Load(t);
    return t;
}

// Exact, case-sensitive match on name or code; the first table in file order wins, and -1 means
// none.
int Find(const Tables& t, const std::string& nameOrCode) {
    for (size_t i = 0; i < t.languages.size(); ++i)
        if (t.languages[i].name == nameOrCode || t.languages[i].code == nameOrCode)
            return static_cast<int>(i);
    return -1;
}

// Lets the accessors return a reference even when no table is loaded.
const std::string kNone;

// Makes language i current, announcing a change.
void Select(Tables& t, size_t i) {
    if (i == t.current) return;
    // Moved before the event, because listeners fetch translations inside Invoke and must read the
    // new table.
    t.current = i;
    t.changed.Invoke();
}

int DefaultLanguage(const Tables& t) {
    const int en = Find(t, "en");
    return en >= 0 ? en : 0;
}
} // namespace

void LocalizationManager::RefreshSources() {
    Load(State());
}

std::vector<std::string> LocalizationManager::GetAllLanguages() {
    std::vector<std::string> out;
    for (const Language& l : Loaded().languages)
        out.push_back(l.name);
    return out;
}

bool LocalizationManager::IsLanguageAvailable(const std::string& nameOrCode) {
    return Find(Loaded(), nameOrCode) >= 0;
}

const std::string& LocalizationManager::CurrentLanguage() {
    const Tables& t = Loaded();
    return t.languages.empty() ? kNone : t.languages[t.current].name;
}

const std::string& LocalizationManager::CurrentLanguageCode() {
    const Tables& t = Loaded();
    return t.languages.empty() ? kNone : t.languages[t.current].code;
}

bool LocalizationManager::SetLanguage(const std::string& nameOrCode) {
    Tables& t = Loaded();
    const int i = Find(t, nameOrCode);
    if (i < 0) return false;
    Select(t, static_cast<size_t>(i));
    // Compares with the store, not with the previous language, so picking the language that is
    // already current still records it the first time. Equal values skip the write and the flush.
    if (t.store && t.store->GetString(StoreKey) != t.languages[t.current].code) {
        t.store->SetString(StoreKey, t.languages[t.current].code);
        t.store->Flush();
    }
    return true;
}

void LocalizationManager::UseStore(KeyValueStore* store) {
    Tables& t = Loaded();
    t.store = store;
    if (!store || t.languages.empty()) return;
    const std::string stored = store->GetString(StoreKey);
    const int i = stored.empty() ? -1 : Find(t, stored);
    if (i < 0 && !stored.empty())
        Log::Warning("The stored language '" + stored + "' has no table; using the default language");
    // The fallback is not written back; the stored value stays until SetLanguage succeeds.
    Select(t, static_cast<size_t>(i >= 0 ? i : DefaultLanguage(t)));
}

std::string LocalizationManager::GetTranslation(const std::string& term, bool* found) {
    const Tables& t = Loaded();
    if (!t.languages.empty()) {
        const auto& terms = t.languages[t.current].terms;
        if (auto it = terms.find(term); it != terms.end()) {
            if (found) *found = true;
            return it->second;
        }
    }
    if (found) *found = false;
    return {};
}

Event<>& LocalizationManager::onLanguageChanged() {
    // Uses State rather than Loaded, so subscribing does not read the tables.
    return State().changed;
}

void Localize::SetTerm(const std::string& t) {
    term = t;
    OnLocalize();
}

void Localize::OnLocalize() {
    Text* text = GetComponent<Text>();
    if (!text || term.empty()) return;
    bool found = false;
    std::string value = LocalizationManager::GetTranslation(term, &found);
    // A missing term leaves the text that is already showing.
    if (!found) {
        Log::Warning("No translation of '" + term + "' in " + LocalizationManager::CurrentLanguage());
        return;
    }
    text->text = value;
}

void Localize::OnEnable() {
    // The listener goes through a Ref instead of a raw this, so a call that finds the component
    // gone does nothing.
    Ref<Localize> self(this);
    listener_ = LocalizationManager::onLanguageChanged().Add([self] {
        if (Localize* l = self.Get()) l->OnLocalize();
    });
    // Catches up with language changes made while this was disabled and not listening.
    OnLocalize();
}

void Localize::OnDisable() {
    LocalizationManager::onLanguageChanged().Remove(listener_);
}

} // namespace engine
