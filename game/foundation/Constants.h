/*
 * White and black at zero alpha; their colour channels still differ, which shows once a fade
 * raises the alpha.
 */
#pragma once
#include "engine/math/Color.h"

struct Constants {
    static constexpr engine::Color WhiteWithNoAlpha{1, 1, 1, 0};
    static constexpr engine::Color BlackWithNoAlpha{0, 0, 0, 0};
};
