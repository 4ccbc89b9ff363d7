// glyphs: draws the gamepad overlay's images.
//   glyphs <output folder>
// The shipped set is made from the source root with: glyphs assets/ui/gamepad
// Every glyph is white or coloured on transparent so the overlay can tint it; the same code always
// gives the same files.
#include "tools/glyphs/Canvas.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace glyphs;

namespace {

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kShade{0.05f, 0.05f, 0.07f, 0.7f};
constexpr Rgba kKey{0.13f, 0.13f, 0.16f, 1};
constexpr Rgba kRim{0.86f, 0.86f, 0.9f, 1};

// The selection frame: a white band inside a dark one, so it reads on light and dark panels and
// leaves the selected cell itself uncovered.
Canvas Frame() {
    Canvas c(128, 128);
    auto box = [](float x, float y) { return RoundedBox(x, y, 64, 64, 58, 58, 14); };
    c.Stroke(box, 11, kShade);
    c.Stroke(box, 6, kWhite);
    return c;
}

// An arrow pointing up; the overlay turns it for the other sides and tints it.
Canvas Arrow() {
    Canvas c(64, 64);
    c.Fill([](float x, float y) { return Triangle(x, y, 32, 12, 53, 46, 11, 46) - 2; }, kWhite);
    return c;
}

// The disc behind an arrow: mid grey, so black, red and white arrows all stand out on it.
Canvas ArrowBadge() {
    Canvas c(64, 64);
    auto disc = [](float x, float y) { return Circle(x, y, 32, 32, 29); };
    c.Fill(disc, {0.55f, 0.56f, 0.6f, 0.9f});
    c.Stroke(disc, 3, kWhite);
    return c;
}

// A round face button with its symbol.
Canvas FaceButton(char symbol) {
    Canvas c(64, 64);
    auto disc = [](float x, float y) { return Circle(x, y, 32, 32, 29); };
    c.Fill(disc, kKey);
    c.Stroke(disc, 3, kRim);
    switch (symbol) {
    case 'x': {
        const Rgba blue{0.55f, 0.75f, 1, 1};
        c.Fill([](float x, float y) { return Segment(x, y, 21, 21, 43, 43) - 3.5f; }, blue);
        c.Fill([](float x, float y) { return Segment(x, y, 43, 21, 21, 43) - 3.5f; }, blue);
        break;
    }
    case 'o':
        c.Stroke([](float x, float y) { return Circle(x, y, 32, 32, 12); }, 6, {1, 0.45f, 0.45f, 1});
        break;
    case 's':
        c.Stroke([](float x, float y) { return RoundedBox(x, y, 32, 32, 12, 12, 2); }, 6,
                 {1, 0.6f, 0.85f, 1});
        break;
    case 't':
        c.Stroke([](float x, float y) { return Triangle(x, y, 32, 17, 46, 42, 18, 42); }, 6,
                 {0.45f, 0.9f, 0.65f, 1});
        break;
    }
    return c;
}

// A shoulder button without its label (the overlay writes "L1", "R1" and so on over it).
Canvas Shoulder() {
    Canvas c(96, 56);
    auto key = [](float x, float y) { return RoundedBox(x, y, 48, 28, 44, 24, 14); };
    c.Fill(key, kKey);
    c.Stroke(key, 3, kRim);
    return c;
}

// The d-pad: a dark cross with a light arrow on each arm.
Canvas Dpad() {
    Canvas c(128, 128);
    auto cross = [](float x, float y) {
        return std::min(RoundedBox(x, y, 64, 64, 20, 58, 8), RoundedBox(x, y, 64, 64, 58, 20, 8));
    };
    c.Fill(cross, kKey);
    c.Stroke(cross, 3, kRim);
    const Rgba mark{0.75f, 0.75f, 0.8f, 1};
    c.Fill([](float x, float y) { return Triangle(x, y, 64, 14, 75, 30, 53, 30); }, mark);
    c.Fill([](float x, float y) { return Triangle(x, y, 64, 114, 75, 98, 53, 98); }, mark);
    c.Fill([](float x, float y) { return Triangle(x, y, 14, 64, 30, 53, 30, 75); }, mark);
    c.Fill([](float x, float y) { return Triangle(x, y, 114, 64, 98, 53, 98, 75); }, mark);
    return c;
}

// The glow on the d-pad arm that the help points at.
Canvas DpadGlow() {
    Canvas c(64, 64);
    for (int ring = 0; ring < 6; ++ring) {
        const float r = 29 - ring * 3.5f;
        c.Fill([r](float x, float y) { return Circle(x, y, 32, 32, r); }, {1, 1, 1, 0.22f});
    }
    return c;
}

// A warm disc that a "?" is written over: the lit state of the hint button and the panels' help
// buttons, bright enough to read as "help is here".
Canvas HelpLit() {
    Canvas c(96, 96);
    for (int ring = 0; ring < 4; ++ring) {
        const float r = 46 - ring * 2.5f;
        c.Fill([r](float x, float y) { return Circle(x, y, 48, 48, r); }, {1, 0.85f, 0.4f, 0.18f});
    }
    auto disc = [](float x, float y) { return Circle(x, y, 48, 48, 36); };
    c.Fill(disc, {1, 0.93f, 0.62f, 1});
    c.Stroke(disc, 4, {1, 1, 1, 1});
    return c;
}

// A pad in outline: body, grips, d-pad and two face buttons, shown when the pad takes over.
Canvas PadIcon() {
    Canvas c(128, 96);
    auto body = [](float x, float y) {
        return std::min(
            {RoundedBox(x, y, 64, 40, 46, 20, 18), Circle(x, y, 30, 60, 18), Circle(x, y, 98, 60, 18)});
    };
    c.Fill(body, kShade);
    c.Stroke(body, 5, kWhite);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 36, 42, 11, 3.5f, 1); }, kWhite);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 36, 42, 3.5f, 11, 1); }, kWhite);
    c.Fill([](float x, float y) { return Circle(x, y, 88, 36, 5); }, kWhite);
    c.Fill([](float x, float y) { return Circle(x, y, 100, 48, 5); }, kWhite);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyphs <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::pair<const char*, Canvas> images[] = {
        {"frame", Frame()},
        {"arrow", Arrow()},
        {"arrow_badge", ArrowBadge()},
        {"button_cross", FaceButton('x')},
        {"button_circle", FaceButton('o')},
        {"button_square", FaceButton('s')},
        {"button_triangle", FaceButton('t')},
        {"shoulder", Shoulder()},
        {"dpad", Dpad()},
        {"dpad_glow", DpadGlow()},
        {"help_lit", HelpLit()},
        {"pad_icon", PadIcon()},
    };
    for (const auto& [name, canvas] : images) {
        const std::string path = (out / (std::string(name) + ".png")).string();
        if (!canvas.Save(path)) {
            std::fprintf(stderr, "glyphs: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("glyphs: %zu images in %s\n", std::size(images), out.string().c_str());
    return 0;
}
