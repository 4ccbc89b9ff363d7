#pragma once

// The laser colours, around the colour wheel from Yellow, then White and Black.
enum class Colors {
    Yellow = 1,
    YellowGreen = 2,
    Green = 3,
    BlueGreen = 4,
    Blue = 5,
    BlueViolet = 6,
    Violet = 7,
    RedViolet = 8,
    Red = 9,
    RedOrange = 10,
    Orange = 11,
    YellowOrange = 12,
    White = 13,
    Black = 14
};
