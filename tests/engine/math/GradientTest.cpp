/*
 * Checks gradient evaluation, where colour and alpha come from separate key lists, and the
 * conversions between RGB, HSV, bytes and gamma or linear space. Colours are compared channel by
 * channel within a tolerance, because blending and conversion round in floating point.
 */
#include "engine/math/Gradient.h"
#include "engine/math/ColorUtil.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectColor(const Color& a, const Color& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}

} // namespace

TEST(Gradient, DefaultIsOpaqueWhite) {
    ExpectColor(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Gradient, BlendsAndClamps) {
    // The colour keys are given latest first, so the result must not depend on their order. At
    // 0.25 the colour is a quarter of the way from red to blue.
    Gradient g({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ExpectColor(g.Evaluate(0.25f), {0.75f, 0, 0.25f, 0.75f});
    ExpectColor(g.Evaluate(-1.0f), {1, 0, 0, 1});
    ExpectColor(g.Evaluate(2.0f), {0, 0, 1, 0});
    ExpectColor(Gradient({{Color::Green(), 0.5f}}, {}).Evaluate(0.1f),
                Color::Green()); // no alpha keys: opaque
}

TEST(Gradient, FixedTakesTheNextKey) {
    Gradient g({{Color::Red(), 0.2f}, {Color::Green(), 0.6f}, {Color::Blue(), 1.0f}}, {{1.0f, 0.0f}},
               GradientMode::Fixed);
    ExpectColor(g.Evaluate(0.1f), Color::Red());
    // A time equal to a key's own already takes the following key, so 0.2 gives green.
    ExpectColor(g.Evaluate(0.2f), Color::Green());
    ExpectColor(g.Evaluate(0.5f), Color::Green());
    ExpectColor(g.Evaluate(0.7f), Color::Blue());
    ExpectColor(g.Evaluate(1.5f), Color::Blue());
}

TEST(ColorUtil, HsvAndBytes) {
    // The puzzle box's starting tint.
    ExpectColor(HSVToRGB(1.0f / 210, 1.0f / 202, 0.05f), {0.0500f, 0.0498f, 0.0498f, 1});
    ExpectColor(HSVToRGB(2.0f / 3, 1, 1), Color::Blue());
    HSV hsv = RGBToHSV({0.2f, 0.6f, 0.4f});
    ExpectColor(HSVToRGB(hsv.h, hsv.s, hsv.v), {0.2f, 0.6f, 0.4f, 1});
    // 0.5 * 255 = 127.5 becomes 128, while -1 and 2 are clamped to 0 and 255.
    EXPECT_EQ(ToColor32({1, 0.5f, -1, 2}), (Color32{255, 128, 0, 255}));
    ExpectColor(FromColor32({255, 0, 51, 255}), {1, 0, 0.2f, 1});
    ExpectColor(LinearToGamma(GammaToLinear({0.3f, 0.5f, 0.9f, 0.4f})), {0.3f, 0.5f, 0.9f, 0.4f});
}
