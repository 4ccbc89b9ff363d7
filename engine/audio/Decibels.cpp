/*
 * Converts a decibel level to a linear amplitude factor: -20 gives 0.1, 20 gives 10.
 */
#include "engine/audio/Decibels.h"

#include <cmath>

namespace engine {

float DecibelsToGain(float decibels) {
    if (!(decibels > SilentDecibels)) return 0.0f;
    return std::pow(10.0f, std::fmin(decibels, MaxDecibels) / 20.0f);
}

} // namespace engine
