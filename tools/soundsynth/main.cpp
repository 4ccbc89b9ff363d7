// soundsynth: writes the placeholder sound set.
//   soundsynth <sounds.json> <output folder> [name ...]
// Each entry of "sounds" becomes <output folder>/<name>.ogg, mono at "rate" Hz; naming sounds writes
// only those. The same recipes always give the same files. The shipped set is made from the source
// root with: soundsynth tools/soundsynth/sounds.json assets/sounds
#include "tools/soundsynth/OggWriter.h"
#include "tools/soundsynth/Synth.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundsynth <sounds.json> <output folder> [name ...]\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string(argv[1]) + ": cannot open");
        nlohmann::json book = nlohmann::json::parse(in);
        int rate = book.value("rate", 22050);
        float quality = book.value("quality", 0.0f);
        const auto& sounds = book.at("sounds");
        std::set<std::string> wanted(argv + 3, argv + argc);
        for (const auto& name : wanted)
            if (!sounds.contains(name)) throw std::runtime_error("no sound named \"" + name + "\"");

        std::filesystem::create_directories(argv[2]);
        size_t written = 0, bytes = 0;
        for (const auto& [name, recipe] : sounds.items()) {
            if (!wanted.empty() && !wanted.count(name)) continue;
            auto samples = soundsynth::Render(name, recipe, rate);
            auto path = (std::filesystem::path(argv[2]) / (name + ".ogg")).string();
            uint32_t serial = 2166136261u;
            for (unsigned char ch : name)
                serial = (serial ^ ch) * 16777619u;
            soundsynth::WriteOgg(path, samples, rate, recipe.value("quality", quality), serial);
            ++written;
            bytes += std::filesystem::file_size(path);
        }
        std::printf("soundsynth: %zu sounds, %zu KB\n", written, bytes / 1024);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundsynth: %s\n", e.what());
        return 1;
    }
}
