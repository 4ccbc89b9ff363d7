#include "tests/content/KnownGaps.h"

#include <gtest/gtest.h>

const std::vector<KnownGap>& KnownGaps() {
    static const std::vector<KnownGap> gaps = {
        // The host scene: the gamepad icon, the chapter list's pictures, two panel
        // tweens and the hint button's lit icon are not made yet.
        {"MainMenu", "references", "GameGUI._gamepadIcon", "the gamepad icon is not in the host scene yet"},
        {"MainMenu", "references", "PlayerController._controlsFade",
         "the on-screen controls' fade comes with them"},
        {"MainMenu", "references", "GameGUI.chaptersScale", "the chapter list opens without its scale tween"},
        {"MainMenu", "references", "GameGUI.settingsScale",
         "the settings panel opens without its scale tween"},
        {"MainMenu", "references", "GameGUI.levelsData", "the chapter tiles have no pictures yet"},
        {"MainMenu", "references", "HintButton.helpIconON", "the hint button has no lit icon yet"},
        // The tutorial and chapters 1 to 4 and 6.
        {{"Chapter1", "Chapter4"},
         "references",
         "myButton",
         "the stones are pressed through their touch squares' pointer triggers, not buttons"},
        {{"Tutorial", "Chapter1", "Chapter2", "Chapter3", "Chapter4", "Chapter6"},
         "puzzles",
         "has no help desk",
         "the grid panels' help desks come with their layout generator"},
        // Chapters 5 and 7 are greyboxes that their own work makes playable.
        {"Chapter5", "references", "", "the greybox leaves objects the chapter script wires unset"},
        {"Chapter7", "references", "",
         "the greybox leaves objects the chapter script and the finale wire unset"},
        {"Chapter5", "puzzles", "", "the hub's push stones and the end lock have no zone and no surface"},
        {"Chapter7", "puzzles", "", "panels lack help desks and coloured end points"},
        {"Chapter5", "portals", "", "the portal cameras have no target texture"},
        {"Chapter5", "reach", "no step description", "the bridge ends short of the end island"},
        {"Chapter7", "reach", "no step description", "towers 3 and 4 are open from the start"},
    };
    return gaps;
}

void ExpectOnlyKnownGaps(const std::string& scene, const std::string& check,
                         const std::vector<std::string>& findings) {
    std::vector<const KnownGap*> listed;
    for (const KnownGap& gap : KnownGaps())
        if (gap.scenes.Has(scene) && gap.check == check) listed.push_back(&gap);
    std::vector<bool> seen(listed.size(), false);
    for (const std::string& finding : findings) {
        bool expected = false;
        for (size_t i = 0; i < listed.size(); ++i)
            if (finding.find(listed[i]->finding) != std::string::npos) expected = seen[i] = true;
        if (!expected) ADD_FAILURE() << scene << ", " << check << ": " << finding;
    }
    for (size_t i = 0; i < listed.size(); ++i)
        if (!seen[i])
            ADD_FAILURE() << scene << ", " << check << ": the known gap '" << listed[i]->finding
                          << "' is no longer found; take the scene off the list";
}
