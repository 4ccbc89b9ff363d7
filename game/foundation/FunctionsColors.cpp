/*
 * Gives laser colours their screen values and mixes them in pairs. ColorMixer works on the enum
 * alone: it settles neutral and equal colours first, then searches kMixes. Its result can go
 * through ColorsEnumToColor to be drawn.
 */
#include <algorithm>
#include <array>

#include "game/foundation/Functions.h"

namespace {

// Scales 0..255 channels to 0..1 with full alpha: (255, 63, 0) becomes about (1, 0.247, 0).
constexpr engine::Color FromBytes(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1};
}

// One row of the mixing table: a and b together give result.
struct Mix {
    Colors a, b, result;
};

// Each pair mixes the same in either order.
constexpr std::array<Mix, 27> kMixes{{
    {Colors::Blue, Colors::Red, Colors::Violet},
    {Colors::Blue, Colors::Green, Colors::BlueGreen},
    {Colors::Blue, Colors::Violet, Colors::BlueViolet},
    {Colors::Blue, Colors::Yellow, Colors::Green},
    {Colors::Blue, Colors::Orange, Colors::Violet},
    {Colors::Blue, Colors::RedViolet, Colors::BlueViolet},
    {Colors::Blue, Colors::RedOrange, Colors::RedViolet},
    {Colors::Blue, Colors::BlueGreen, Colors::Blue},
    {Colors::Blue, Colors::BlueViolet, Colors::BlueViolet},
    {Colors::Blue, Colors::YellowOrange, Colors::YellowGreen},
    {Colors::Blue, Colors::YellowGreen, Colors::BlueGreen},
    {Colors::Red, Colors::Yellow, Colors::Orange},
    {Colors::Red, Colors::Violet, Colors::RedViolet},
    {Colors::Red, Colors::Orange, Colors::RedOrange},
    {Colors::Red, Colors::Green, Colors::Yellow},
    {Colors::Red, Colors::BlueGreen, Colors::BlueViolet},
    {Colors::Red, Colors::YellowGreen, Colors::YellowOrange},
    {Colors::Red, Colors::RedOrange, Colors::Red},
    {Colors::Red, Colors::BlueViolet, Colors::RedOrange},
    {Colors::Yellow, Colors::Green, Colors::YellowGreen},
    {Colors::Yellow, Colors::Orange, Colors::YellowOrange},
    {Colors::Yellow, Colors::Violet, Colors::RedOrange},
    {Colors::Yellow, Colors::RedViolet, Colors::Orange},
    {Colors::Yellow, Colors::BlueGreen, Colors::YellowGreen},
    {Colors::Yellow, Colors::YellowOrange, Colors::Yellow},
    {Colors::Yellow, Colors::RedOrange, Colors::Orange},
    {Colors::Yellow, Colors::BlueViolet, Colors::BlueGreen},
}};

// A neutral colour leaves the other one unchanged in a mix.
bool IsNeutral(Colors c) {
    return c == Colors::White || c == Colors::Black;
}

} // namespace

engine::Color Functions::SetColorAlpha(engine::Color color, float a) {
    // The parameter is a copy, so the caller's colour keeps its alpha.
    color.a = a;
    return color;
}

engine::Color Functions::ColorsEnumToColor(Colors color) {
    switch (color) {
    case Colors::Yellow:
        return FromBytes(255, 235, 4);
    case Colors::YellowGreen:
        return FromBytes(90, 190, 29);
    case Colors::Green:
        return FromBytes(24, 98, 15);
    case Colors::BlueGreen:
        return FromBytes(43, 100, 112);
    case Colors::Blue:
        return FromBytes(0, 44, 255);
    case Colors::BlueViolet:
        return FromBytes(48, 43, 103);
    case Colors::Violet:
        return FromBytes(112, 43, 101);
    case Colors::RedViolet:
        return FromBytes(93, 39, 51);
    case Colors::Red:
        return FromBytes(255, 0, 0);
    case Colors::RedOrange:
        return FromBytes(93, 39, 27);
    case Colors::Orange:
        return FromBytes(255, 63, 0);
    case Colors::YellowOrange:
        return FromBytes(211, 98, 39);
    case Colors::White:
        return FromBytes(255, 255, 255);
    case Colors::Black:
        return FromBytes(0, 0, 0);
    }
    // Reached only by a value outside the enum. Leaving out a default label lets compilers warn
    // when a new enumerator has no case.
    return engine::Color::White();
}

// Mixing three colours depends on the order: Blue and Red give Violet, which with Yellow gives
// RedOrange, but Red and Yellow give Orange, which with Blue gives Violet.
Colors Functions::ColorMixer(Colors color1, Colors color2) {
    // Neutral colours must be settled before the search, as no row holds them. When both are
    // neutral the second wins: White with Black gives Black.
    if (IsNeutral(color1)) return color2;
    if (color1 == color2 || IsNeutral(color2)) return color1;
    for (const Mix& m : kMixes)
        if ((m.a == color1 && m.b == color2) || (m.a == color2 && m.b == color1)) return m.result;
    // A pair without a row, such as Green with Orange, gives White, which is neutral, so a further
    // mix simply takes the next colour.
    return Colors::White;
}
