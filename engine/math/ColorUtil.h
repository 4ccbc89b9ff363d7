#pragma once
#include "engine/math/Color.h"

#include <cstdint>

namespace engine {

// A colour as four bytes, as in images and vertex data.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

// Each component clamped to [0, 1] and rounded to the nearest of 0..255.
Color32 ToColor32(const Color& c);
Color FromColor32(const Color32& c);

struct HSV {
    float h = 0, s = 0, v = 0; // each in [0, 1]; h = 1 is a full turn (red again)
};

// Hue, saturation and value of c's RGB (alpha ignored); grey gives hue 0 and saturation 0.
HSV RGBToHSV(const Color& c);
// An opaque colour from hue (wrapped into [0, 1)), saturation and value (both clamped to [0, 1]
// unless hdr, which lets value go above 1).
Color HSVToRGB(float h, float s, float v, bool hdr = true);

// sRGB transfer per component (alpha kept).
Color GammaToLinear(const Color& c);
Color LinearToGamma(const Color& c);

float Grayscale(const Color& c);         // perceived brightness of the RGB
float MaxColorComponent(const Color& c); // the largest of r, g and b

Color WithAlpha(const Color& c, float alpha);

} // namespace engine
