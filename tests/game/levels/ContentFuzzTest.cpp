// Damaged copies of the shipped scenes: a value of the wrong type, a null, a deleted key or a file cut
// short. Whatever the damage, the game reports it with file, object and field and plays on; nothing
// throws and nothing trips the sanitizers. The seeds are fixed so that a failure can be replayed.
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRecordStore.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

const char* const kScenes[] = {"MainMenu", "Credits",  "Tutorial", "Chapter1", "Chapter2",
                               "Chapter3", "Chapter4", "Chapter5", "Chapter6", "Chapter7"};

enum class Damage { WrongType, Null, DeleteKey, Truncate };

struct Damaged {
    std::string scene;
    std::string text;
    // Set when the one damage is a value of another kind than the key holds (a text for a number, a
    // number for a list...): the key that must be named in an error.
    std::string wrongKey;
    Damage last = Damage::WrongType;
    std::string what;
};

// Every member of every object in the document, in document order.
void Members(Json& j, std::vector<std::pair<Json*, std::string>>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            out.emplace_back(&j, it.key());
            Members(it.value(), out);
        }
    } else if (j.is_array()) {
        for (Json& e : j)
            Members(e, out);
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Damaged DamageScene(uint32_t seed, const fs::path& assets) {
    std::mt19937 rng(seed);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    Damaged d;
    d.scene = kScenes[pick(std::size(kScenes))];
    Json doc = Json::parse(ReadFile(assets / "scenes" / (d.scene + ".json")));
    const Json wrong[] = {"text",
                          1e39,
                          -7,
                          4294967296LL,
                          true,
                          Json::array(),
                          Json::object(),
                          Json::array({1, 2}),
                          Json{{"ref", "nowhere"}},
                          0.5};
    const size_t count = 1 + pick(3);
    for (size_t n = 0; n < count; ++n) {
        std::vector<std::pair<Json*, std::string>> members;
        Members(doc, members);
        if (members.empty()) break;
        auto [object, key] = members[pick(members.size())];
        d.last = static_cast<Damage>(pick(3));
        switch (d.last) {
        case Damage::WrongType: {
            const Json& value = wrong[pick(std::size(wrong))];
            const Json& was = (*object)[key];
            const bool otherKind = (was.is_number() != value.is_number() || was.type() != value.type()) &&
                                   !was.is_null() && !(value.is_structured() && value.empty());
            if (count == 1 && otherKind) d.wrongKey = key;
            (*object)[key] = value;
            d.what += " " + key + "=" + value.dump();
            break;
        }
        case Damage::Null:
            (*object)[key] = nullptr;
            d.what += " " + key + "=null";
            break;
        case Damage::DeleteKey:
            object->erase(key);
            d.what += " -" + key;
            break;
        case Damage::Truncate:
            break;
        }
    }
    d.text = doc.dump(1);
    if (pick(6) == 0) {
        d.last = Damage::Truncate;
        const size_t at = pick(d.text.size());
        d.text.resize(at);
        d.what += " cut at " + std::to_string(at);
    }
    return d;
}

// The content folder with one scene file replaced by its damaged copy; the rest are the shipped files.
class DamagedContent {
public:
    explicit DamagedContent(const Damaged& d) : real_(engine::Assets::Root()) {
        for (const auto& entry : fs::directory_iterator(real_))
            if (entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), folder_ / entry.path().filename().string());
        fs::create_directory(folder_ / "scenes");
        for (const auto& entry : fs::directory_iterator(fs::path(real_) / "scenes"))
            if (entry.path().filename() != d.scene + ".json")
                fs::create_symlink(entry.path(), folder_ / "scenes" / entry.path().filename().string());
        std::ofstream(folder_ / "scenes" / (d.scene + ".json"), std::ios::binary) << d.text;
        engine::Assets::SetRoot(folder_.Path().string());
        engine::Assets::ClearCache();
    }
    ~DamagedContent() {
        engine::Assets::SetRoot(real_);
        engine::Assets::ClearCache();
    }

private:
    std::string real_;
    TempFolder folder_;
};

class ContentFuzz : public ::testing::TestWithParam<uint32_t> {
protected:
    TempRecordStore records;
    engine::NullDevice device{1280, 720};
};

TEST_P(ContentFuzz, DamagedSceneIsReportedAndThePlayGoesOn) {
    const uint32_t seed = GetParam();
    const Damaged d = DamageScene(seed, engine::Assets::Root());
    // Printed first, so that a sanitizer report names the case that made it.
    std::fprintf(stderr, "seed %u: %s:%s\n", seed, d.scene.c_str(), d.what.c_str());
    DamagedContent content(d);
    std::vector<std::string> errors;
    try {
        engine::testing::Harness h(engine::testing::Harness::Options{1.0 / 30.0, true});
        h.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
        h.engine().AddSystem(std::make_unique<engine::RenderSystem>(h.engine(), device));
        if (d.scene != "MainMenu") {
            ASSERT_TRUE(h.LoadScene("MainMenu"));
            ASSERT_TRUE(h.ContentErrors().empty()) << h.ContentErrors().front();
        }
        h.LoadScene(d.scene,
                    d.scene == "MainMenu" ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive);
        h.RunFrames(45);
        errors = h.ContentErrors();
        for (const auto& line : h.log().Lines())
            if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    } catch (const std::exception& e) {
        FAIL() << d.scene << ":" << d.what << " threw: " << e.what();
    }
    const std::string file = "scenes/" + d.scene + ".json";
    if (d.last == Damage::Truncate) {
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(file), std::string::npos) << errors.front();
    }
    // A value of the wrong kind is named where it was read, with its file.
    if (!d.wrongKey.empty() && d.last != Damage::Truncate) {
        bool named = false;
        for (const std::string& e : errors)
            named = named || (e.find(d.wrongKey) != std::string::npos && e.find(file) != std::string::npos);
        EXPECT_TRUE(named) << "no error names '" << d.wrongKey << "' in " << file << ":" << d.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContentFuzz, ::testing::Range<uint32_t>(1, 41));

} // namespace
