#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/foundation/LevelProgress.h"
#include "game/foundation/Options.h"
#include "game/foundation/RecordCodecs.h"

// The one stored record: settings, the chapter to continue with, completed chapters, per-chapter
// progress and one-time flags. Chapter records are shared so that a level script's handle stays valid
// while other chapters' records are added.
struct SaveData {
    Options options;
    int currentLevel = 0;
    std::vector<std::string> gameProgress;
    std::optional<std::vector<std::shared_ptr<LevelProgress>>> levelsProgress;
    bool loggedMoveJoystick = false;
    bool loggedLookJoystick = false;
    bool loggedTutorialPuzzleTap = false;
    int tutorialStep = 0;
    bool firstStart = true;
    bool gdprAccepted = false;
    bool analyticsOptedOut = false;
    bool soundFix = false;
    bool completedGame = false;

    static void Reflect(engine::FieldList<SaveData, void>& f) {
        f.Field("options", &SaveData::options)
            .Field("currentLevel", &SaveData::currentLevel)
            .Field("gameProgress", &SaveData::gameProgress)
            .Field("levelsProgress", &SaveData::levelsProgress)
            .Field("loggedMoveJoystick", &SaveData::loggedMoveJoystick)
            .Field("loggedLookJoystick", &SaveData::loggedLookJoystick)
            .Field("loggedTutorialPuzzleTap", &SaveData::loggedTutorialPuzzleTap)
            .Field("tutorialStep", &SaveData::tutorialStep)
            .Field("firstStart", &SaveData::firstStart)
            .Field("gdprAccepted", &SaveData::gdprAccepted)
            .Field("analyticsOptedOut", &SaveData::analyticsOptedOut)
            .Field("soundFix", &SaveData::soundFix)
            .Field("completedGame", &SaveData::completedGame);
    }
};
