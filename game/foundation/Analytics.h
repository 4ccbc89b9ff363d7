#pragma once
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"

// The analytics hooks. Nothing leaves the device: each call is logged and kept in sentEvents, unless
// the player opted out.
class Analytics : public Singleton<Analytics> {
    TARNEL_OBJECT(Analytics)
public:
    // What the hooks received, in order, such as "level2_finished" or "LogShowHint hint_3".
    std::vector<std::string> sentEvents;

    void LogEvent(const std::string& eventName);
    void LogShowHint(const std::string& hintID);
    void LogPauseButton();
    void LogProgressReset();
    void LogRateButton(bool inMenu);
    void LogSecondLevelSecondTriggerStepped();
    void LogBeforeStairs();
    void LogAfterStairs();
    void LogSecondLevelLinesCompleted(int index);
    void LogLinesMistake();

    // Calls a hook without arguments by its name (for content that names one); false, with a warning,
    // for a name that is not such a hook.
    bool InvokeHook(const std::string& hookName);

private:
    void Record(std::string entry);
};
