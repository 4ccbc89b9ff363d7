// Every shipped chapter of the build list, loaded on top of the host scene as the game loads it, with
// nobody at the controls: the time to load it, a frame without rendering over its first minutes, a frame
// rendered offscreen at 1280x720 at the stored quality (bloom included) waited on until the GPU has
// finished it, and the peak memory of the rendered run (and of the headless one). Each run is a child process
// of its own, so the peak is the chapter's alone. Prints one table:
//   bench_chapters [--frames N] [--rendered N] [--chapter NAME] [--benchmark_min_time=0]
// (--benchmark_min_time=0, as the test command passes to every benchmark, runs a few frames only).
// A second table splits the rendered frame into its parts, from further frames in which the device
// finishes each part before the next starts (so they add up to more than a plain frame); the bloom's
// share is its part of that profiled frame. A third table gives the processor time of the whole process
// in the same parts: on the software renderer that is the work of all its threads, which other load on
// the machine stretches in wall time but leaves about the same. The first table's main_cpu_ms is the
// processor time of the main thread alone: the game's frame and the driver's work on the calling thread,
// which every draw adds to while the renderer's own threads draw its pixels.
// A fourth table follows the resident size through the rendered run, step by step (the start of the
// process, the GL context, the device, the engine, the two scene loads, the first frame, the frames after):
// the highest it reached during each step, read from the kernel's high-water mark, which is reset after
// each step. A last one splits the size at the end of the run into file pages (libraries' code and data)
// and anonymous memory, and gives the heap in use (the driver's allocations included).
// The data folder holds a returning player's record (consent given, past the first start), so the shell
// hands the chapter over as on any later start; the rendered run waits for that before it measures.
#include <epoxy/gl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngineSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InjectedInputSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/DeviceProfile.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UIRenderSystem.h"
#include "game/foundation/AESKrypto.h"
#include "game/foundation/GameSettings.h"
#include "game/foundation/RecordStorage.h"
#include "game/foundation/SaveDataJson.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct RunOptions {
    int headlessFrames = 60 * 120;
    int renderedFrames = 300;
    // Rendered frames before the measure: the shell's start, the consent check and the loading cover's
    // fade take about a second of play.
    int settleFrames = 90;
    std::string only;
};

// The device's profile sections the second table shows, in its column order.
constexpr const char* kSections[] = {"main camera",  "other cameras", "bloom", "bloom prefilter",
                                     "bloom levels", "light shafts",  "ui"};
constexpr int kSectionCount = static_cast<int>(std::size(kSections));

// Resident memory at the end of one step of a run, and the highest it reached during the step, in MiB.
struct Step {
    char name[24] = {};
    double peakMiB = -1;
    double residentMiB = -1;
    double fileMiB = -1; // pages of mapped files: the libraries' code and read-only data
    double heapMiB = -1; // in use through malloc, by the game and the driver alike
};
constexpr int kMaxSteps = 12;

// The process's resident sizes from the kernel, in MiB; negative where it does not tell.
struct Resident {
    double peak = -1, now = -1, file = -1;
};

Resident ReadResident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string key;
    double kib = 0;
    double shmem = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> kib)
            r.peak = kib / 1024;
        else if (key == "VmRSS:" && status >> kib)
            r.now = kib / 1024;
        else if (key == "RssFile:" && status >> kib)
            r.file = kib / 1024;
        else if (key == "RssShmem:" && status >> kib)
            shmem = kib / 1024;
        status.ignore(256, '\n');
    }
    if (r.file >= 0) r.file += shmem;
    return r;
}

// Starts a new high-water mark at the current resident size, so the next read gives the step's own peak.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// What one child measured; negative where it did not measure.
struct Figures {
    double loadMs = -1;
    double frameMs = -1;
    double worstFrameMs = -1;
    double cpuFrameMs = -1;     // processor time of the process per frame
    double mainCpuFrameMs = -1; // of the main thread alone
    double drawCalls = -1;      // of the last rendered frame, blits included

    double peakMiB = -1;
    // The profiled frame and its sections, in ms.
    double profiledFrameMs = -1;
    double sectionMs[kSectionCount] = {};
    double profiledCpuMs = -1;
    double sectionCpuMs[kSectionCount] = {};
    Step steps[kMaxSteps];
    int stepCount = 0;
    bool ok = false;

    // Ends the step that began at the last call (or at the process's start): its peak and end sizes.
    void EndStep(const char* name) {
        if (stepCount >= kMaxSteps) return;
        Step& step = steps[stepCount++];
        const size_t length = std::min(std::strlen(name), sizeof step.name - 1);
        std::memcpy(step.name, name, length);
        const Resident r = ReadResident();
        const bool peakKnown = stepCount == 1 || peakResets;
        step.peakMiB = peakKnown ? r.peak : -1;
        step.residentMiB = r.now;
        step.fileMiB = r.file;
        const struct mallinfo2 heap = ::mallinfo2();
        step.heapMiB = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
        peakResets = ResetPeak();
    }
    bool peakResets = false;
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of the calling thread, in ms.
double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e6;
}

// The engine as the game assembles it, on the given device, with injected (and here, empty) input.
class Game {
public:
    explicit Game(engine::GraphicsDevice& device) {
        engine::Input::SetCurrent(&input_);
        input_.Virtual().LoadAsset();
        engine_ = std::make_unique<engine::Engine>();
        engine_->AddSystem(std::make_unique<engine::InjectedInputSystem>(input_, engine_->clock()));
        engine_->AddSystem(std::make_unique<engine::RenderSystem>(*engine_, device));
        engine_->AddSystem(std::make_unique<engine::UIRenderSystem>(*engine_, device));
        scenes_ = engine_->AddSystem(std::make_unique<engine::SceneManager>(*engine_));
        engine_->AddSystem(std::make_unique<engine::PhysicsSystem>());
        engine_->AddSystem(std::make_unique<engine::AudioEngineSystem>(engine::AudioSystem::Create(false)));
    }
    ~Game() {
        engine_.reset();
        engine::Input::SetCurrent(nullptr);
    }

    // The host scene, then the chapter on top of it; the time of both loads in ms, or nullopt. Calls
    // `step` after each of the loads and after the first frame.
    std::optional<double> Load(int buildIndex, const std::function<void(const char*)>& step = {}) {
        std::string error;
        if (!scenes_->LoadBuildList("build.json", error)) return std::nullopt;
        const auto start = Clock::now();
        if (!scenes_->LoadScene(0)) return std::nullopt;
        if (step) step("host scene");
        if (!scenes_->LoadScene(buildIndex, engine::LoadSceneMode::Additive)) return std::nullopt;
        if (step) step("chapter scene");
        engine::Scene* chapter = scenes_->GetSceneByName(scenes_->buildList().At(buildIndex)->name);
        if (!chapter) return std::nullopt;
        scenes_->SetActiveScene(chapter);
        engine_->Frame(1.0 / 60.0); // the Start calls and the first frame belong to the load
        const double ms = Ms(Clock::now() - start);
        if (step) step("first frame");
        return ms;
    }

    struct RunTimes {
        double meanMs = 0, worstMs = 0, cpuMs = 0, mainCpuMs = 0;
    };
    // Mean and worst frame in ms over n frames, and the mean processor time of the process and of this
    // thread.
    RunTimes Run(int n, bool waitForGpu) {
        double total = 0, worst = 0;
        const double cpuStart = engine::ProcessCpuMs();
        const double mainCpuStart = ThreadCpuMs();
        for (int i = 0; i < n; ++i) {
            const auto start = Clock::now();
            engine_->Frame(1.0 / 60.0);
            if (waitForGpu) glFinish();
            const double ms = Ms(Clock::now() - start);
            total += ms;
            worst = std::max(worst, ms);
        }
        if (n <= 0) return {};
        return {total / n, worst, (engine::ProcessCpuMs() - cpuStart) / n,
                (ThreadCpuMs() - mainCpuStart) / n};
    }

private:
    engine::InputState input_;
    std::unique_ptr<engine::Engine> engine_;
    engine::SceneManager* scenes_ = nullptr;
};

Figures MeasureHeadless(int buildIndex, const RunOptions& options) {
    Figures f;
    engine::NullDevice device;
    Game game(device);
    auto load = game.Load(buildIndex);
    if (!load) return f;
    f.loadMs = *load;
    const auto run = game.Run(options.headlessFrames, false);
    f.frameMs = run.meanMs;
    f.worstFrameMs = run.worstMs;
    f.ok = true;
    return f;
}

Figures MeasureRendered(int buildIndex, const RunOptions& options) {
    Figures f;
    f.EndStep("start");
    std::string error;
    auto context = engine::GlContext::CreateOffscreen(1280, 720, &error);
    f.EndStep("GL context");
    auto device = context ? engine::GlDevice::Create(*context, &error) : nullptr;
    if (!device) {
        std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
        return f;
    }
    f.EndStep("device");
    Game game(*device);
    f.EndStep("engine");
    auto load = game.Load(buildIndex, [&](const char* step) { f.EndStep(step); });
    if (!load) return f;
    f.loadMs = *load;
    // The settling frames in three steps: the first frames compile what the load did not draw yet, and
    // the render path's targets appear once the shell has handed the chapter over.
    int settled = 1;
    for (const int until : {10, 30, 1 + options.settleFrames}) {
        const int n = std::min(until, 1 + options.settleFrames) - settled;
        if (n <= 0) continue;
        game.Run(n, true);
        char name[48];
        std::snprintf(name, sizeof name, "frames %d-%d", settled + 1, settled + n);
        f.EndStep(name);
        settled += n;
    }
    const auto run = game.Run(options.renderedFrames, true);
    f.EndStep("measured frames");
    f.frameMs = run.meanMs;
    f.worstFrameMs = run.worstMs;
    f.cpuFrameMs = run.cpuMs;
    f.mainCpuFrameMs = run.mainCpuMs;
    f.drawCalls = device->Stats().drawCalls + device->Stats().blits;
    const int profiled = std::max(1, options.renderedFrames / 2);
    engine::DeviceProfile& profile = device->Profile();
    profile.Clear();
    profile.SetEnabled(true);
    const auto profiledRun = game.Run(profiled, true);
    f.profiledFrameMs = profiledRun.meanMs;
    f.profiledCpuMs = profiledRun.cpuMs;
    profile.SetEnabled(false);
    f.EndStep("profiled frames");
    auto perFrame = [&](const std::map<std::string, double>& sections, const char* name) {
        auto it = sections.find(name);
        return it == sections.end() ? 0 : it->second / profiled;
    };
    for (int i = 0; i < kSectionCount; ++i) {
        f.sectionMs[i] = perFrame(profile.Sections(), kSections[i]);
        f.sectionCpuMs[i] = perFrame(profile.CpuSections(), kSections[i]);
    }
    f.ok = true;
    return f;
}

// A returning player's record at this chapter, stored before boot.
bool StoreReturningPlayer(int level) {
    engine::KeyValueStore* store = RecordStorage::Current();
    auto krypto = AESKrypto::Create();
    if (!store || !krypto) return false;
    SaveData data = GameSettings::NewSaveData();
    data.firstStart = false;
    data.gdprAccepted = true;
    data.tutorialStep = 2;
    data.currentLevel = level;
    return store->SetString(krypto->Encrypt(GameSettings::SaveDataKey),
                            krypto->Encrypt(WriteSaveDataJson(data)));
}

// Runs one measurement in a child process with a data folder of its own; the peak memory is the child's.
template <class Measure> Figures InChild(int level, Measure measure) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(pipeEnds[0]);
        const char* given = std::getenv("TARNEL_DATA_DIR");
        std::string folder = (fs::temp_directory_path() / "tarnel-bench-XXXXXX").string();
        if (given && *given) {
            fs::create_directories(given);
            folder = (fs::path(given) / "chapter-XXXXXX").string();
        }
        if (!::mkdtemp(folder.data())) ::_exit(1);
        RecordStorage::Open(folder);
        Figures f = StoreReturningPlayer(level) ? measure() : Figures{};
        RecordStorage::Use(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
        const bool written = ::write(pipeEnds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        ::_exit(written && f.ok ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    Figures f;
    const bool read = ::read(pipeEnds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    // Each step restarts the kernel's high-water mark, so the child's own peak covers only the time after
    // the last step; the steps' peaks give the rest.
    f.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    for (int i = 0; i < f.stepCount; ++i)
        f.peakMiB = std::max(f.peakMiB, f.steps[i].peakMiB);
    return f;
}

bool Parse(int argc, char** argv, RunOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int& out) {
            if (i + 1 >= argc) return false;
            out = std::atoi(argv[++i]);
            return out >= 0;
        };
        if (arg == "--frames") {
            if (!number(o.headlessFrames)) return false;
        } else if (arg == "--rendered") {
            if (!number(o.renderedFrames)) return false;
        } else if (arg == "--chapter" && i + 1 < argc) {
            o.only = argv[++i];
        } else if (arg.rfind("--benchmark_min_time=", 0) == 0) {
            o.headlessFrames = 5;
            o.renderedFrames = 2;
            o.settleFrames = 2;
        } else {
            return false;
        }
    }
    return true;
}

std::string Cell(double v, const char* format) {
    if (v < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    RunOptions options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_chapters [--frames N] [--rendered N] [--chapter NAME]\n");
        return 64;
    }
    engine::BuildList list;
    std::string error;
    if (!list.Load("build.json", error)) {
        std::fprintf(stderr, "ERROR OCCURRED: %s\n", error.c_str());
        return 1;
    }
    struct Row {
        std::string name;
        Figures headless, rendered;
    };
    std::vector<Row> rows;
    bool failed = false;
    // Chapter n is build index n + 2.
    for (int level = 0; level < GameSettings::LEVEL_COUNT; ++level) {
        const engine::BuildList::Entry* entry = list.At(level + 2);
        if (!entry || (!options.only.empty() && entry->name != options.only)) continue;
        Row row{entry->name, {}, {}};
        row.headless = InChild(level, [&] { return MeasureHeadless(level + 2, options); });
        row.rendered = InChild(level, [&] { return MeasureRendered(level + 2, options); });
        failed = failed || !row.headless.ok || !row.rendered.ok;
        rows.push_back(row);
    }
    std::printf("\n%d headless frames and %d rendered frames (1280x720) a chapter\n", options.headlessFrames,
                options.renderedFrames);
    std::printf("%-14s %9s %9s %9s %11s %9s %7s %9s %11s %7s %9s %13s\n", "chapter", "load_ms", "frame_ms",
                "worst_ms", "rendered_ms", "worst_ms", "fps", "cpu_ms", "main_cpu_ms", "draws", "peak_MiB",
                "headless_MiB");
    for (const Row& r : rows)
        std::printf("%-14s %9s %9s %9s %11s %9s %7s %9s %11s %7s %9s %13s\n", r.name.c_str(),
                    Cell(r.headless.loadMs, "%.1f").c_str(), Cell(r.headless.frameMs, "%.3f").c_str(),
                    Cell(r.headless.worstFrameMs, "%.2f").c_str(), Cell(r.rendered.frameMs, "%.2f").c_str(),
                    Cell(r.rendered.worstFrameMs, "%.1f").c_str(),
                    Cell(r.rendered.frameMs > 0 ? 1000.0 / r.rendered.frameMs : -1, "%.1f").c_str(),
                    Cell(r.rendered.cpuFrameMs, "%.1f").c_str(),
                    Cell(r.rendered.mainCpuFrameMs, "%.2f").c_str(),
                    Cell(r.rendered.drawCalls, "%.0f").c_str(), Cell(r.rendered.peakMiB, "%.1f").c_str(),
                    Cell(r.headless.peakMiB, "%.1f").c_str());
    // The prefilter, the levels and the light shafts are parts of the bloom section.
    auto partsTable = [&](const char* title, double Figures::*frame, double(Figures::*parts)[kSectionCount]) {
        std::printf("\n%s\n%-14s %9s", title, "chapter", "frame_ms");
        for (const char* section : kSections)
            std::printf(" %15s", section);
        std::printf(" %11s\n", "bloom_share");
        for (const Row& r : rows) {
            const Figures& f = r.rendered;
            std::printf("%-14s %9s", r.name.c_str(), Cell(f.*frame, "%.2f").c_str());
            for (double ms : f.*parts)
                std::printf(" %15s", Cell(f.ok ? ms : -1, "%.2f").c_str());
            const double share = f.*frame > 0 ? 100.0 * (f.*parts)[2] / f.*frame : -1;
            std::printf(" %10s%%\n", Cell(share, "%.0f").c_str());
        }
    };
    partsTable("Where the rendered frame goes (ms; each part finished before the next)",
               &Figures::profiledFrameMs, &Figures::sectionMs);
    partsTable("Processor time of the whole process in those parts (ms)", &Figures::profiledCpuMs,
               &Figures::sectionCpuMs);
    // Steps by name, in the order of the first chapter that ran them all.
    const Row* longest = nullptr;
    for (const Row& r : rows)
        if (!longest || r.rendered.stepCount > longest->rendered.stepCount) longest = &r;
    if (longest && longest->rendered.stepCount > 0) {
        std::printf("\nHighest resident size during each step of the rendered run (MiB)\n%-16s", "step");
        for (const Row& r : rows)
            std::printf(" %10s", r.name.c_str());
        std::printf("\n");
        for (int i = 0; i < longest->rendered.stepCount; ++i) {
            const char* name = longest->rendered.steps[i].name;
            std::printf("%-16s", name);
            for (const Row& r : rows) {
                double peak = -1;
                for (int k = 0; k < r.rendered.stepCount; ++k)
                    if (std::strcmp(r.rendered.steps[k].name, name) == 0) peak = r.rendered.steps[k].peakMiB;
                std::printf(" %10s", Cell(peak, "%.1f").c_str());
            }
            std::printf("\n");
        }
        std::printf("\nResident size at the end of the rendered run (MiB)\n%-14s %9s %9s %9s %9s\n",
                    "chapter", "resident", "files", "anonymous", "heap");
        for (const Row& r : rows) {
            if (r.rendered.stepCount == 0) continue;
            const Step& last = r.rendered.steps[r.rendered.stepCount - 1];
            const double anonymous =
                last.residentMiB >= 0 && last.fileMiB >= 0 ? last.residentMiB - last.fileMiB : -1;
            std::printf("%-14s %9s %9s %9s %9s\n", r.name.c_str(), Cell(last.residentMiB, "%.1f").c_str(),
                        Cell(last.fileMiB, "%.1f").c_str(), Cell(anonymous, "%.1f").c_str(),
                        Cell(last.heapMiB, "%.1f").c_str());
        }
    }
    if (rows.empty() || failed) {
        std::printf("ERROR OCCURRED: %s\n",
                    rows.empty() ? "no chapter in the build list" : "a chapter did not run");
        return 1;
    }
    return 0;
}
