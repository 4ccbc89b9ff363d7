/*
 * Stateless conversions between float colours, byte colours, HSV and the sRGB curve. Byte
 * conversion only scales and rounds; it applies no transfer curve, so a caller that needs one
 * calls the gamma functions separately.
 */
#include "engine/math/ColorUtil.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0; // also NaN
    if (v >= 1.0f) return 255;
    // v lies strictly between 0 and 1 here, so the result fits a byte. Halves round up: 0.5 gives
    // 127.5, then 128.
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

float GammaToLinear(float v) {
    if (v <= 0.04045f) return v / 12.92f;
    return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float LinearToGamma(float v) {
    // Negative values stay on this straight part, so pow gets no negative base.
    if (v <= 0.0031308f) return v * 12.92f;
    return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

} // namespace

Color32 ToColor32(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color FromColor32(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

HSV RGBToHSV(const Color& c) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float delta = max - min;
    HSV out;
    out.v = max;
    // Black and greys leave with h and s at 0, which keeps zero out of the divisors below.
    if (max <= 0.0f || delta <= 0.0f) return out;
    out.s = delta / max;
    float h;
    if (c.r == max)
        h = (c.g - c.b) / delta;
    else if (c.g == max)
        h = 2.0f + (c.b - c.r) / delta;
    else
        h = 4.0f + (c.r - c.g) / delta;
    // Up to here h counts sixths of a turn. Reds leaning to blue are negative and wrap: (1, 0,
    // 0.5) gives -0.5, then -0.083, then 0.917.
    h /= 6.0f;
    if (h < 0.0f) h += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which is the same red as 0.
    out.h = h >= 1.0f ? 0.0f : h;
    return out;
}

Color HSVToRGB(float h, float s, float v, bool hdr) {
    h = std::isfinite(h) ? h - std::floor(h) : 0.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    v = hdr ? std::max(v, 0.0f) : std::clamp(v, 0.0f, 1.0f);
    if (s == 0.0f) return {v, v, v, 1.0f};
    float sector = h * 6.0f;
    // A tiny negative hue can also round up to 1 when wrapped, giving sector 6; the remainder
    // reads it as sector 0.
    int i = static_cast<int>(std::floor(sector)) % 6;
    float f = sector - std::floor(sector);
    // p is the lowest component, q falls and t rises across the sector. Hue 1/12 with s = v = 1
    // has f = 0.5 and t = 0.5, giving (1, 0.5, 0).
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
    case 0:
        return {v, t, p, 1.0f};
    case 1:
        return {q, v, p, 1.0f};
    case 2:
        return {p, v, t, 1.0f};
    case 3:
        return {p, q, v, 1.0f};
    case 4:
        return {t, p, v, 1.0f};
    default:
        return {v, p, q, 1.0f};
    }
}

Color GammaToLinear(const Color& c) {
    return {GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a};
}

Color LinearToGamma(const Color& c) {
    return {LinearToGamma(c.r), LinearToGamma(c.g), LinearToGamma(c.b), c.a};
}

float Grayscale(const Color& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

float MaxColorComponent(const Color& c) {
    return std::max({c.r, c.g, c.b});
}

Color WithAlpha(const Color& c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

} // namespace engine
