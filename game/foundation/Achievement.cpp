/*
 * Turns an achievement into its text name by using its numeric value as an index into a fixed
 * list.
 */
#include "game/foundation/Achievement.h"

#include <array>
#include <cstddef>

const char* ToString(Achievement achievement) {
    // Order matters: value 0 gives ACH_TUTORIAL_COMPLETED, 8 gives ACH_GAME_COMPLETED and 29 gives
    // ACH_LEVEL_7_ART.
    static constexpr std::array<const char*, 30> names{
        "ACH_TUTORIAL_COMPLETED", "ACH_LEVEL_1_COMPLETED", "ACH_LEVEL_2_COMPLETED", "ACH_LEVEL_3_COMPLETED",
        "ACH_LEVEL_4_COMPLETED",  "ACH_LEVEL_5_COMPLETED", "ACH_LEVEL_6_COMPLETED", "ACH_LEVEL_7_COMPLETED",
        "ACH_GAME_COMPLETED",     "ACH_LEVEL_1_EXPERT",    "ACH_LEVEL_2_EXPERT",    "ACH_LEVEL_3_EXPERT",
        "ACH_LEVEL_4_EXPERT",     "ACH_LEVEL_5_EXPERT",    "ACH_LEVEL_6_EXPERT",    "ACH_LEVEL_7_EXPERT",
        "ACH_LEVEL_1_GENIUS",     "ACH_LEVEL_2_GENIUS",    "ACH_LEVEL_3_GENIUS",    "ACH_LEVEL_4_GENIUS",
        "ACH_LEVEL_5_GENIUS",     "ACH_LEVEL_6_GENIUS",    "ACH_LEVEL_7_GENIUS",    "ACH_LEVEL_1_ART",
        "ACH_LEVEL_2_ART",        "ACH_LEVEL_3_ART",       "ACH_LEVEL_4_ART",       "ACH_LEVEL_5_ART",
        "ACH_LEVEL_6_ART",        "ACH_LEVEL_7_ART"};
    // The cast to an unsigned type turns a negative value into a huge index, so the one comparison
    // below catches it as well as values from 30 up.
    auto index = static_cast<std::size_t>(achievement);
    return index < names.size() ? names[index] : "unknown";
}
