// The glyph images under assets/ui are the glyph tool's output: an image edited by hand, or a drawing
// changed without the set written again, shows here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "tools/glyphs/Glyphs.h"

namespace {

// Pixels that differ by more than the last bit of rounding; a colour counts only where the pixel is
// seen, since the colour of an all but transparent pixel is mostly rounding.
int DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int differing = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        bool differs = std::abs(a[i + 3] - b[i + 3]) > 1;
        if (a[i + 3] >= 16)
            for (int k = 0; k < 3; ++k)
                differs = differs || std::abs(a[i + k] - b[i + k]) > 1;
        differing += differs;
    }
    return differing;
}

TEST(ShippedGlyphs, AreTheToolsOutput) {
    const char* root = std::getenv("TARNEL_ASSETS");
    ASSERT_NE(root, nullptr);
    for (const glyphs::Glyph& glyph : glyphs::AllGlyphs()) {
        const std::string path = std::string(root) + "/ui/" + glyph.name + ".png";
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (!pixels) {
            ADD_FAILURE() << path << " is missing; write the set with: glyphs assets/ui";
            continue;
        }
        const std::vector<unsigned char> shipped(pixels, pixels + size_t(width) * height * 4);
        stbi_image_free(pixels);
        if (width != glyph.image.width() || height != glyph.image.height()) {
            ADD_FAILURE() << path << " is " << width << "x" << height << ", the drawing "
                          << glyph.image.width() << "x" << glyph.image.height();
            continue;
        }
        EXPECT_EQ(DifferingPixels(shipped, glyph.image.Bytes()), 0)
            << path << " is not the drawing; write the set with: glyphs assets/ui";
    }
}

// The move exercise's keys are the letters its prompt names ("W, A, S, D"), not arrows: the A and D caps
// of the picture are the overlay's A and D keys pixel for pixel.
TEST(ShippedGlyphs, TheWalkingKeysAreTheLettersThePromptNames) {
    const std::vector<glyphs::Glyph> all = glyphs::AllGlyphs();
    auto find = [&](const std::string& name) -> const glyphs::Canvas* {
        for (const glyphs::Glyph& glyph : all)
            if (glyph.name == name) return &glyph.image;
        return nullptr;
    };
    const glyphs::Canvas* walk = find("coach/walk_keys");
    ASSERT_NE(walk, nullptr);
    const std::vector<unsigned char> walkBytes = walk->Bytes();
    // The cap of about 30 px round (cx, cy) in the walking keys against the 64 x 64 key image.
    auto capMatches = [&](const char* key, int cx, int cy) {
        const glyphs::Canvas* single = find(key);
        if (!single) return false;
        const std::vector<unsigned char> keyBytes = single->Bytes();
        std::vector<unsigned char> a, b;
        for (int y = -30; y < 30; ++y)
            for (int x = -30; x < 30; ++x)
                for (int k = 0; k < 4; ++k) {
                    a.push_back(walkBytes[(size_t((cy + y) * walk->width() + cx + x)) * 4 + k]);
                    b.push_back(keyBytes[(size_t((32 + y) * 64 + 32 + x)) * 4 + k]);
                }
        return DifferingPixels(a, b) == 0;
    };
    EXPECT_TRUE(capMatches("overlays/key_a", 40, 90)) << "the left key is not A";
    EXPECT_TRUE(capMatches("overlays/key_d", 160, 90)) << "the right key is not D";
    EXPECT_FALSE(capMatches("overlays/key_left", 40, 90)) << "the left key is an arrow";
}

} // namespace
