/*
 * Sends each line to the live captures, to stderr when its level reaches echoLevel, and to the log
 * file if one is open. These share one function-local state, built on first use, so logging also
 * works during static initialisation.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct LogState {
    std::vector<LogCapture*> captures;
    std::unique_ptr<std::ofstream> file;
    LogLevel echoLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    // The precision bounds the read, since a string_view need not end in a zero byte.
    if (level >= s.echoLevel)
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    if (s.file) {
        *s.file << '[' << ToString(level) << "] " << text << '\n';
        // Flushed per line, so lines already logged are not lost in a buffer if the process
        // crashes.
        s.file->flush();
    }
}

void Log::OpenFile(const std::string& path) {
    LogState& s = State();
    // The old file closes first, so when the new one cannot be opened the warning below reaches no
    // file, and file logging stays off.
    s.file.reset();
    if (!path.empty()) {
        auto f = std::make_unique<std::ofstream>(path, std::ios::app);
        if (*f) s.file = std::move(f);
        else Warning("Cannot open the log file " + path);
    }
}

void Log::SetEchoLevel(LogLevel level) { State().echoLevel = level; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Removed by value rather than popped, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
    return std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; });
}

} // namespace engine
