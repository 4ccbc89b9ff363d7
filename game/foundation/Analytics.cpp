/*
 * Turns each hook call into one text entry and hands it to Record, the single place that checks
 * the opt-out, logs and stores. InvokeHook reaches the hooks without arguments by name, through a
 * table of member pointers.
 */
#include "game/foundation/Analytics.h"

#include <map>

#include "engine/core/Log.h"
#include "game/foundation/GameSettings.h"

TARNEL_REGISTER(Analytics, Behaviour) {
    t.Method("LogEvent", &Analytics::LogEvent);
    t.Method("LogPauseButton", &Analytics::LogPauseButton);
    t.Method("LogRateButton", &Analytics::LogRateButton);
}

// The opt-out is read at each call, so a change applies from the next entry on and entries already
// kept stay. With no settings loaded the entry is recorded.
void Analytics::Record(std::string entry) {
    // The player opted out in the privacy panel: nothing is recorded.
    if (GameSettings* settings = GameSettings::Instance(); settings && settings->saveData.analyticsOptedOut)
        return;
    engine::Log::Info("analytics: " + entry);
    // The move comes last because the log line above still reads the entry.
    sentEvents.push_back(std::move(entry));
}

void Analytics::LogEvent(const std::string& eventName) {
    Record(eventName);
}

void Analytics::LogShowHint(const std::string& hintID) {
    Record("LogShowHint " + hintID);
}

void Analytics::LogPauseButton() {
    Record("LogPauseButton");
}

void Analytics::LogProgressReset() {
    Record("LogProgressReset");
}

void Analytics::LogRateButton(bool inMenu) {
    Record(std::string("LogRateButton ") + (inMenu ? "menu" : "game"));
}

void Analytics::LogSecondLevelSecondTriggerStepped() {
    Record("LogSecondLevelSecondTriggerStepped");
}

void Analytics::LogBeforeStairs() {
    Record("LogBeforeStairs");
}

void Analytics::LogAfterStairs() {
    Record("LogAfterStairs");
}

void Analytics::LogSecondLevelLinesCompleted(int index) {
    Record("LogSecondLevelLinesCompleted " + std::to_string(index));
}

void Analytics::LogLinesMistake() {
    Record("LogLinesMistake");
}

bool Analytics::InvokeHook(const std::string& hookName) {
    // Built on the first call and reused. A new hook without arguments can be called by name only
    // once it is added here; hooks that take an argument do not fit the pointer type.
    static const std::map<std::string, void (Analytics::*)()> hooks{
        {"LogPauseButton", &Analytics::LogPauseButton},
        {"LogProgressReset", &Analytics::LogProgressReset},
        {"LogSecondLevelSecondTriggerStepped", &Analytics::LogSecondLevelSecondTriggerStepped},
        {"LogBeforeStairs", &Analytics::LogBeforeStairs},
        {"LogAfterStairs", &Analytics::LogAfterStairs},
        {"LogLinesMistake", &Analytics::LogLinesMistake},
    };
    auto it = hooks.find(hookName);
    if (it == hooks.end()) {
        engine::Log::Warning("Analytics has no hook named '" + hookName + "'");
        return false;
    }
    (this->*it->second)();
    // True means that the name was found, even when the opt-out kept the entry from being
    // recorded.
    return true;
}
