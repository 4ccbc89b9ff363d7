// The interface's glyph images: the gamepad overlay's (gamepad/), the tutorial coach's
// how-to pictures (coach/), the puzzle panels' buttons (panels/), the close-up overlays' buttons and
// key hints (overlays/), the shell's marks (shell/) and the story interlude's backdrop and pictures
// (story/), and the pieces of the chapters' art (art/).
// Every glyph is white or coloured on transparent so the interface can tint it; the same code always
// gives the same files.
#include "tools/glyphs/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace glyphs {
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

// The pad's body in outline, scaled by s about its top-left corner at (ox, oy); 128 x 96 at s = 1.
float PadBody(float x, float y, float ox, float oy, float s) {
    x = (x - ox) / s, y = (y - oy) / s;
    return std::min(
               {RoundedBox(x, y, 64, 40, 46, 20, 18), Circle(x, y, 30, 60, 18), Circle(x, y, 98, 60, 18)}) *
           s;
}

// A pad in outline: body, grips, d-pad and two face buttons, shown when the pad takes over.
Canvas PadIcon() {
    Canvas c(128, 96);
    auto body = [](float x, float y) { return PadBody(x, y, 0, 0, 1); };
    c.Fill(body, kShade);
    c.Stroke(body, 5, kWhite);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 36, 42, 11, 3.5f, 1); }, kWhite);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 36, 42, 3.5f, 11, 1); }, kWhite);
    c.Fill([](float x, float y) { return Circle(x, y, 88, 36, 5); }, kWhite);
    c.Fill([](float x, float y) { return Circle(x, y, 100, 48, 5); }, kWhite);
    return c;
}

// A thumbstick seen from above: a dark well, the light cap and its grip ring.
void DrawStick(Canvas& c, float cx, float cy, float r) {
    c.Fill([=](float x, float y) { return Circle(x, y, cx, cy, r); }, kKey);
    c.Stroke([=](float x, float y) { return Circle(x, y, cx, cy, r); }, r * 0.08f, kRim);
    c.Fill([=](float x, float y) { return Circle(x, y, cx, cy, r * 0.62f); }, kRim);
    c.Stroke([=](float x, float y) { return Circle(x, y, cx, cy, r * 0.42f); }, r * 0.07f, kKey);
}

// A key cap with an arrow on it pointing up (0), left (1), down (2) or right (3).
void DrawArrowKey(Canvas& c, float cx, float cy, float half, int side) {
    c.Fill([=](float x, float y) { return RoundedBox(x, y, cx, cy, half, half, half * 0.25f); }, kKey);
    c.Stroke([=](float x, float y) { return RoundedBox(x, y, cx, cy, half, half, half * 0.25f); },
             half * 0.1f, kRim);
    const float a = half * 0.45f;
    const float tips[4][6] = {{0, -a, a, a * 0.6f, -a, a * 0.6f},
                              {-a, 0, a * 0.6f, -a, a * 0.6f, a},
                              {0, a, a, -a * 0.6f, -a, -a * 0.6f},
                              {a, 0, -a * 0.6f, -a, -a * 0.6f, a}};
    const float* t = tips[side];
    c.Fill(
        [=](float x, float y) {
            return Triangle(x, y, cx + t[0], cy + t[1], cx + t[2], cy + t[3], cx + t[4], cy + t[5]);
        },
        kWhite);
}

// A key cap as the walking keys have it.
void DrawKeyCap(Canvas& c, float cx, float cy, float half) {
    c.Fill([=](float x, float y) { return RoundedBox(x, y, cx, cy, half, half, half * 0.25f); }, kKey);
    c.Stroke([=](float x, float y) { return RoundedBox(x, y, cx, cy, half, half, half * 0.25f); },
             half * 0.1f, kRim);
}

// Distance from the arc of the circle that runs from angle `from` to angle `to` (radians, y down, the
// angle growing clockwise on screen); beyond its ends, the distance from the nearer end.
float Arc(float x, float y, float cx, float cy, float r, float from, float to) {
    constexpr float kTurn = 6.28318531f;
    const float span = std::fmod(to - from + 2 * kTurn, kTurn);
    const float at = std::fmod(std::atan2(y - cy, x - cx) - from + 2 * kTurn, kTurn);
    if (at <= span) return std::fabs(Circle(x, y, cx, cy, r));
    const float ax = cx + r * std::cos(from), ay = cy + r * std::sin(from);
    const float bx = cx + r * std::cos(to), by = cy + r * std::sin(to);
    return std::min(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by));
}

// A key cap with one of the walking letters W, A, S or D on it. The letters are laid out on a cap of
// half 28 and scaled with it.
void DrawLetterKey(Canvas& c, float cx, float cy, float half, char letter) {
    DrawKeyCap(c, cx, cy, half);
    const float k = half / 28;
    // A point of the letter, given about the cap's centre at half 28.
    auto px = [=](float u) { return cx + u * k; };
    auto py = [=](float v) { return cy + v * k; };
    const float line = 3.5f * k;
    constexpr float kDeg = 3.14159265f / 180;
    Canvas::Distance shape;
    switch (letter) {
    case 'W':
        shape = [=](float x, float y) {
            return std::min({Segment(x, y, px(-13), py(-14), px(-6.5f), py(14)),
                             Segment(x, y, px(-6.5f), py(14), px(0), py(-4)),
                             Segment(x, y, px(0), py(-4), px(6.5f), py(14)),
                             Segment(x, y, px(6.5f), py(14), px(13), py(-14))});
        };
        break;
    case 'A':
        shape = [=](float x, float y) {
            return std::min({Segment(x, y, px(-11), py(14), px(0), py(-14)),
                             Segment(x, y, px(0), py(-14), px(11), py(14)),
                             Segment(x, y, px(-6.5f), py(4), px(6.5f), py(4))});
        };
        break;
    case 'S':
        // The upper bowl opens to the lower right and the lower one to the upper left.
        shape = [=](float x, float y) {
            return std::min(Arc(x, y, px(0), py(-7), 7 * k, 90 * kDeg, 330 * kDeg),
                            Arc(x, y, px(0), py(7), 7 * k, -90 * kDeg, 150 * kDeg));
        };
        break;
    case 'D':
        shape = [=](float x, float y) {
            const float bow = x >= px(-2) ? std::fabs(Circle(x, y, px(-2), py(0), 14 * k))
                                          : std::min(std::hypot(x - px(-2), y - py(-14)),
                                                     std::hypot(x - px(-2), y - py(14)));
            return std::min({Segment(x, y, px(-9), py(-14), px(-9), py(14)),
                             Segment(x, y, px(-9), py(-14), px(-2), py(-14)),
                             Segment(x, y, px(-9), py(14), px(-2), py(14)), bow});
        };
        break;
    default:
        return;
    }
    c.Fill([=](float x, float y) { return shape(x, y) - line; }, kWhite);
}

// The four walking keys as the prompts name them: W above A, S and D. The keys sit a whole number of
// pixels apart, so each cap is drawn exactly as the same key alone.
void DrawWalkKeys(Canvas& c, float cx, float cy, float half) {
    const float step = 2 * std::round(half * 1.075f);
    DrawLetterKey(c, cx, cy - step / 2, half, 'W');
    DrawLetterKey(c, cx - step, cy + step / 2, half, 'A');
    DrawLetterKey(c, cx, cy + step / 2, half, 'S');
    DrawLetterKey(c, cx + step, cy + step / 2, half, 'D');
}

// A fingertip pressing the glass: a soft ring of contact round a bright pad.
void DrawFingertip(Canvas& c, float cx, float cy, float r) {
    for (int ring = 0; ring < 4; ++ring)
        c.Fill([=](float x, float y) { return Circle(x, y, cx, cy, r - ring * r * 0.12f); },
               {1, 1, 1, 0.15f});
    c.Fill([=](float x, float y) { return Circle(x, y, cx, cy, r * 0.5f); }, kWhite);
}

// A double-headed arrow across, for a swipe.
void DrawSwipe(Canvas& c, float cx, float cy, float half) {
    c.Fill([=](float x, float y) { return Segment(x, y, cx - half * 0.7f, cy, cx + half * 0.7f, cy) - 2.5f; },
           kWhite);
    c.Fill(
        [=](float x, float y) {
            return Triangle(x, y, cx - half, cy, cx - half * 0.65f, cy - 8, cx - half * 0.65f, cy + 8);
        },
        kWhite);
    c.Fill(
        [=](float x, float y) {
            return Triangle(x, y, cx + half, cy, cx + half * 0.65f, cy - 8, cx + half * 0.65f, cy + 8);
        },
        kWhite);
}

// The coach's how-to for touch: the joystick on the left to walk, a finger swiping on the right to look.
Canvas HowToTouch() {
    Canvas c(160, 160);
    auto ring = [](float x, float y) { return Circle(x, y, 42, 96, 32); };
    c.Fill(ring, kShade);
    c.Stroke(ring, 4, kWhite);
    c.Fill([](float x, float y) { return Circle(x, y, 42, 96, 14); }, kWhite);
    DrawFingertip(c, 118, 96, 26);
    DrawSwipe(c, 118, 52, 34);
    return c;
}

// The coach's how-to for keyboard and mouse: the walking keys and a mouse beside them.
Canvas HowToKeyboardMouse() {
    Canvas c(160, 160);
    DrawWalkKeys(c, 52, 96, 13);
    auto mouse = [](float x, float y) { return RoundedBox(x, y, 126, 84, 24, 38, 22); };
    c.Fill(mouse, kShade);
    c.Stroke(mouse, 4, kWhite);
    c.Fill([](float x, float y) { return Segment(x, y, 102, 76, 150, 76) - 1.5f; }, kWhite);
    c.Fill([](float x, float y) { return Segment(x, y, 126, 46, 126, 76) - 1.5f; }, kWhite);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 126, 62, 3.5f, 8, 3); }, kWhite);
    return c;
}

// The coach's how-to for the pad: the pad with both sticks marked, one to look and one to walk.
Canvas HowToPad() {
    Canvas c(160, 160);
    auto body = [](float x, float y) { return PadBody(x, y, 4, 32, 1.19f); };
    c.Fill(body, kShade);
    c.Stroke(body, 5, kWhite);
    DrawStick(c, 54, 96, 15);
    DrawStick(c, 106, 96, 15);
    return c;
}

// One stick of the look and move exercises' pad picture.
Canvas Stick() {
    Canvas c(96, 96);
    DrawStick(c, 48, 48, 42);
    return c;
}

// The finger of the touch exercises.
Canvas Fingertip() {
    Canvas c(96, 96);
    DrawFingertip(c, 48, 48, 44);
    return c;
}

// A hand pointing with its forefinger, the tip in the top-left corner where the picture is pinned, for
// the tutorial panel's drawing demonstrations.
Canvas PointingHand() {
    Canvas c(96, 96);
    auto hand = [](float x, float y) {
        return std::min({Segment(x, y, 16, 14, 36, 50) - 11, Circle(x, y, 58, 66, 25),
                         Segment(x, y, 50, 44, 76, 50) - 9});
    };
    c.Fill([&](float x, float y) { return hand(x, y) - 3; }, kKey);
    c.Fill(hand, kWhite);
    return c;
}

// The walking keys of the move exercise, in the picture's 5:3 frame.
Canvas WalkKeys() {
    Canvas c(200, 120);
    DrawWalkKeys(c, 100, 60, 28);
    return c;
}

// A panel's exit: a turning-back arrow on a dark disc, the way the player came.
Canvas Exit() {
    Canvas c(96, 96);
    auto disc = [](float x, float y) { return Circle(x, y, 48, 48, 42); };
    c.Fill(disc, kKey);
    c.Stroke(disc, 4, kRim);
    // Up the right leg, over the top and down into the head on the left.
    c.Fill([](float x, float y) { return Segment(x, y, 64, 52, 64, 70) - 4; }, kWhite);
    c.Fill([](float x, float y) { return std::max(std::fabs(Circle(x, y, 48, 52, 16)) - 4, y - 52); },
           kWhite);
    c.Fill([](float x, float y) { return Triangle(x, y, 20, 50, 44, 50, 32, 68); }, kWhite);
    return c;
}

// The disc that the close-up overlays' buttons sit on, as the panels' exit does.
void DrawButtonDisc(Canvas& c, float cx, float cy, float r) {
    c.Fill([=](float x, float y) { return Circle(x, y, cx, cy, r); }, kKey);
    c.Stroke([=](float x, float y) { return Circle(x, y, cx, cy, r); }, r * 0.09f, kRim);
}

// A round arrow turning anticlockwise (or clockwise when mirrored) about (cx, cy): the ring open at
// the top, its head at the end of the turn.
void DrawTurnArrow(Canvas& c, float cx, float cy, float r, float thick, bool clockwise) {
    constexpr float kPi = 3.14159265f;
    const float gap = 38 * kPi / 180; // half the opening, about the top
    const float endAngle = -kPi / 2 + gap;
    const float ex = cx + r * std::cos(endAngle), ey = cy + r * std::sin(endAngle);
    const float sx = cx - r * std::cos(endAngle);
    auto mirror = [=](float x) { return clockwise ? 2 * cx - x : x; };
    c.Fill(
        [=](float x, float y) {
            x = mirror(x);
            const float a = std::atan2(y - cy, x - cx);
            if (std::fabs(a + kPi / 2) < gap)
                return std::min(std::hypot(x - ex, y - ey), std::hypot(x - sx, y - ey)) - thick / 2;
            return std::fabs(Circle(x, y, cx, cy, r)) - thick / 2;
        },
        kWhite);
    // The head points along the turn at the ring's end: up and to the left for an anticlockwise turn.
    const float tx = std::sin(endAngle), ty = -std::cos(endAngle);
    const float nx = std::cos(endAngle), ny = std::sin(endAngle);
    const float len = thick * 1.9f, half = thick * 1.45f;
    c.Fill(
        [=](float x, float y) {
            x = mirror(x);
            return Triangle(x, y, ex + tx * len, ey + ty * len, ex + nx * half, ey + ny * half,
                            ex - nx * half, ey - ny * half);
        },
        kWhite);
}

// A turning button of the close-up overlays: the rotating stones and the laser catchers turn by it.
Canvas TurnButton(bool clockwise) {
    Canvas c(96, 96);
    DrawButtonDisc(c, 48, 48, 42);
    DrawTurnArrow(c, 48, 50, 22, 8, clockwise);
    return c;
}

// The key A of the laser overlay's key hints.
Canvas KeyA() {
    Canvas c(64, 64);
    DrawLetterKey(c, 32, 32, 28, 'A');
    return c;
}

// The key D of the laser overlay's key hints.
Canvas KeyD() {
    Canvas c(64, 64);
    DrawLetterKey(c, 32, 32, 28, 'D');
    return c;
}

// An arrow key pointing left (1) or right (3).
Canvas ArrowKey(int side) {
    Canvas c(64, 64);
    DrawArrowKey(c, 32, 32, 28, side);
    return c;
}

// The cannon's fire button: a sight, a ring with its cross and a bright centre, on the dark disc.
Canvas Fire() {
    Canvas c(96, 96);
    DrawButtonDisc(c, 48, 48, 42);
    c.Stroke([](float x, float y) { return Circle(x, y, 48, 48, 20); }, 5, kWhite);
    c.Fill(
        [](float x, float y) {
            return std::min({Segment(x, y, 48, 17, 48, 31), Segment(x, y, 48, 65, 48, 79),
                             Segment(x, y, 17, 48, 31, 48), Segment(x, y, 65, 48, 79, 48)}) -
                   2.5f;
        },
        kWhite);
    c.Fill([](float x, float y) { return Circle(x, y, 48, 48, 6); }, kWhite);
    return c;
}

// The crystal box's button, under its pick-up or drop mark.
Canvas ButtonDisc() {
    Canvas c(96, 96);
    DrawButtonDisc(c, 48, 48, 42);
    return c;
}

// The crystal box's marks, drawn to sit on its button: an arrow lifting the box (pick up), or setting it
// down on the ground (drop).
Canvas CarryMark(bool drop) {
    Canvas c(96, 96);
    const float boxY = drop ? 55 : 62;
    c.Stroke([=](float x, float y) { return RoundedBox(x, y, 48, boxY, 12, 12, 2); }, 5, kWhite);
    if (drop) {
        c.Fill([](float x, float y) { return Segment(x, y, 48, 14, 48, 28) - 3; }, kWhite);
        c.Fill([](float x, float y) { return Triangle(x, y, 48, 39, 38, 27, 58, 27); }, kWhite);
        c.Fill([](float x, float y) { return Segment(x, y, 28, 74, 68, 74) - 2.5f; }, kWhite);
    } else {
        c.Fill([](float x, float y) { return Triangle(x, y, 48, 14, 38, 27, 58, 27); }, kWhite);
        c.Fill([](float x, float y) { return Segment(x, y, 48, 26, 48, 42) - 3; }, kWhite);
    }
    return c;
}

// The padlock of a chapter not yet open: the shackle over the body, a keyhole cut into it.
Canvas Padlock() {
    Canvas c(128, 128);
    auto shackle = [](float x, float y) {
        const float arch = std::max(std::fabs(Circle(x, y, 64, 54, 25)) - 7, y - 54);
        return std::min({arch, Segment(x, y, 39, 54, 39, 66) - 7, Segment(x, y, 89, 54, 89, 66) - 7});
    };
    auto body = [](float x, float y) { return RoundedBox(x, y, 64, 88, 40, 30, 8); };
    c.Fill([&](float x, float y) { return std::min(shackle(x, y), body(x, y)) - 3; }, kShade);
    c.Fill(shackle, kWhite);
    c.Fill(body, kWhite);
    c.Fill([](float x,
              float y) { return std::min(Circle(x, y, 64, 82, 8), Segment(x, y, 64, 84, 64, 101) - 4); },
           kKey);
    return c;
}

// The art-piece mark: a framed picture, hills under a sun, in the bottom row of a chapter's card.
Canvas ArtPieceMark() {
    Canvas c(64, 64);
    auto frame = [](float x, float y) { return RoundedBox(x, y, 32, 32, 27, 23, 3); };
    auto inside = [](float x, float y) { return RoundedBox(x, y, 32, 32, 20, 16, 1); };
    c.Fill(frame, kShade);
    c.Stroke([](float x, float y) { return RoundedBox(x, y, 32, 32, 24, 20, 2); }, 6, kWhite);
    auto clip = [&](float d, float x, float y) { return std::max(d, inside(x, y)); };
    c.Fill([&](float x, float y) { return clip(Circle(x, y, 24, 58, 22), x, y); }, {1, 1, 1, 0.75f});
    c.Fill([&](float x, float y) { return clip(Circle(x, y, 46, 62, 22), x, y); }, kWhite);
    c.Fill([](float x, float y) { return Circle(x, y, 42, 25, 5); }, kWhite);
    return c;
}

// The pause sign on the in-chapter button: two upright bars on the dark disc.
Canvas Pause() {
    Canvas c(96, 96);
    DrawButtonDisc(c, 48, 48, 42);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 38, 48, 6, 19, 2); }, kWhite);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 58, 48, 6, 19, 2); }, kWhite);
    return c;
}

float Smooth(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The tick of a switched-on toggle in the settings.
Canvas Tick() {
    Canvas c(64, 64);
    auto tick = [](float x, float y) {
        return std::min(Segment(x, y, 14, 34, 27, 47), Segment(x, y, 27, 47, 51, 17));
    };
    c.Fill([&](float x, float y) { return tick(x, y) - 8; }, kShade);
    c.Fill([&](float x, float y) { return tick(x, y) - 5; }, kWhite);
    return c;
}

// The story's halo: a glow bright at its heart and fading to nothing at its rim.
Canvas Halo() {
    Canvas c(256, 256);
    c.Shade(
        [](float x, float y) {
            const float r = std::hypot(x - 128, y - 128) / 126;
            const float glow = (1 - Smooth(0, 1, r)) * (1 - Smooth(0, 1, r));
            return glow * 0.75f + (1 - Smooth(0.05f, 0.3f, r)) * 0.25f;
        },
        kWhite);
    return c;
}

// A ray of light falling from above: soft across, strongest near the top, gone by the bottom.
Canvas Ray() {
    Canvas c(64, 512);
    c.Shade(
        [](float x, float y) {
            const float across = (x - 32) / 14;
            const float v = y / 512;
            return std::exp(-across * across) * Smooth(0, 0.12f, v) * (1 - Smooth(0.25f, 1, v));
        },
        kWhite);
    return c;
}

// The star field behind the story: one star at most in each cell of a jittered grid, of a size and
// brightness that the cell's number decides, so the same stars come out on every run.
Canvas Stars() {
    constexpr int kCell = 25;
    Canvas c(700, 400);
    auto hash = [](int i, int j, unsigned salt) {
        unsigned h = unsigned(i) * 73856093u ^ unsigned(j) * 19349663u ^ salt * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (h & 0xffff) / 65535.0f;
    };
    c.Shade(
        [&](float x, float y) {
            const int ci = int(x) / kCell, cj = int(y) / kCell;
            float best = 0;
            for (int i = ci - 1; i <= ci + 1; ++i)
                for (int j = cj - 1; j <= cj + 1; ++j) {
                    if (hash(i, j, 1) > 0.7f) continue; // an empty cell
                    const float sx = (i + 0.15f + 0.7f * hash(i, j, 2)) * kCell;
                    const float sy = (j + 0.15f + 0.7f * hash(i, j, 3)) * kCell;
                    const float size = hash(i, j, 4);
                    const float r = 0.6f + 1.4f * size * size;
                    const float d = std::hypot(x - sx, y - sy);
                    best = std::max(best, (0.35f + 0.65f * size) * std::clamp(r + 0.5f - d, 0.0f, 1.0f));
                    // The brightest few have a faint glow about them.
                    if (size > 0.85f) best = std::max(best, 0.25f * (1 - Smooth(0, r * 4, d)));
                }
            return best;
        },
        kWhite);
    return c;
}

// The first story's picture: a ring of towers standing on the island, lit from the halo behind it.
Canvas TowerIsland() {
    constexpr float kPi = 3.14159265f;
    Canvas c(512, 256);
    const Rgba cliff{0.12f, 0.13f, 0.2f, 1}, ground{0.22f, 0.24f, 0.32f, 1}, rimLight{0.95f, 0.85f, 0.62f, 1};
    const Rgba stone{0.3f, 0.32f, 0.42f, 1}, farStone{0.2f, 0.21f, 0.3f, 1}, window{1, 0.86f, 0.52f, 1};
    // Still water under the island, a few lines of its light.
    for (int k = 0; k < 3; ++k) {
        const float y0 = 226 + k * 9, half = 170 - k * 45;
        c.Fill([=](float x, float y) { return Segment(x, y, 256 - half, y0, 256 + half, y0) - 1.2f; },
               {0.55f, 0.6f, 0.8f, 0.28f - k * 0.07f});
    }
    auto top = [](float x, float y) { return (std::hypot((x - 256) / 200, (y - 170) / 34) - 1) * 34; };
    c.Fill([&](float x, float y) { return std::min(top(x, y), Triangle(x, y, 62, 172, 450, 172, 270, 236)); },
           cliff);
    c.Stroke(top, 3, rimLight);
    c.Fill(top, ground);
    // Seven towers round an ellipse on the top, an odd number so that the back row shows between the
    // front one; drawn from the back to the front.
    struct Tower {
        float x, y, s;
    };
    std::vector<Tower> towers;
    for (int k = 0; k < 7; ++k) {
        const float a = kPi / 2 + k * 2 * kPi / 7;
        const float depth = (std::sin(a) + 1) / 2; // 0 at the back, 1 at the front
        towers.push_back({256 + 140 * std::cos(a), 166 + 20 * std::sin(a), 0.75f + 0.3f * depth});
    }
    std::sort(towers.begin(), towers.end(), [](const Tower& a, const Tower& b) { return a.y < b.y; });
    for (const Tower& t : towers) {
        const float w = 10 * t.s, h = 96 * t.s;
        const float depth = (t.s - 0.75f) / 0.3f;
        const Rgba body{farStone.r + (stone.r - farStone.r) * depth,
                        farStone.g + (stone.g - farStone.g) * depth,
                        farStone.b + (stone.b - farStone.b) * depth, 1};
        auto shaft = [=](float x, float y) { return RoundedBox(x, y, t.x, t.y - h / 2, w, h / 2, 2); };
        auto roof = [=](float x, float y) {
            return Triangle(x, y, t.x - w - 3, t.y - h, t.x + w + 3, t.y - h, t.x, t.y - h - 16 * t.s);
        };
        c.Fill([&](float x, float y) { return std::min(shaft(x, y), roof(x, y)) - 1.5f; }, cliff);
        c.Fill(shaft, body);
        c.Fill(roof, rimLight);
        c.Fill(
            [=](float x, float y) { return RoundedBox(x, y, t.x, t.y - h * 0.72f, w * 0.35f, 5 * t.s, 1); },
            window);
    }
    return c;
}

// The chapters' art: each chapter's picture shows what the chapter holds, cut into three upright strips,
// so that the pieces a player has found fill in their places of the whole.
constexpr int kArtPieces = 3;
constexpr int kArtWidth = 100, kArtHeight = 250;

struct ArtPalette {
    Rgba skyTop, skyLow, land, stone, light;
};

Canvas ArtPiece(int chapter, int piece) {
    static const ArtPalette palettes[] = {
        {{0.36f, 0.55f, 0.82f, 1},
         {0.86f, 0.9f, 0.95f, 1},
         {0.3f, 0.46f, 0.3f, 1},
         {0.55f, 0.52f, 0.5f, 1},
         {1, 0.9f, 0.6f, 1}},
        {{0.3f, 0.5f, 0.78f, 1},
         {0.95f, 0.85f, 0.7f, 1},
         {0.38f, 0.44f, 0.28f, 1},
         {0.6f, 0.55f, 0.48f, 1},
         {1, 0.82f, 0.5f, 1}},
        {{0.45f, 0.58f, 0.8f, 1},
         {0.9f, 0.88f, 0.82f, 1},
         {0.46f, 0.44f, 0.4f, 1},
         {0.72f, 0.68f, 0.6f, 1},
         {1, 0.92f, 0.7f, 1}},
        {{0.62f, 0.42f, 0.38f, 1},
         {0.98f, 0.75f, 0.5f, 1},
         {0.42f, 0.3f, 0.24f, 1},
         {0.55f, 0.4f, 0.32f, 1},
         {1, 0.7f, 0.35f, 1}},
        {{0.2f, 0.42f, 0.7f, 1},
         {0.7f, 0.85f, 0.95f, 1},
         {0.28f, 0.5f, 0.36f, 1},
         {0.6f, 0.6f, 0.64f, 1},
         {0.85f, 0.95f, 1, 1}},
        {{0.22f, 0.5f, 0.62f, 1},
         {0.8f, 0.92f, 0.85f, 1},
         {0.3f, 0.52f, 0.3f, 1},
         {0.5f, 0.38f, 0.26f, 1},
         {1, 0.95f, 0.7f, 1}},
        {{0.04f, 0.05f, 0.16f, 1},
         {0.2f, 0.2f, 0.42f, 1},
         {0.1f, 0.12f, 0.2f, 1},
         {0.32f, 0.3f, 0.45f, 1},
         {0.95f, 0.9f, 1, 1}},
    };
    const ArtPalette& p = palettes[std::clamp(chapter, 1, 7) - 1];
    Canvas c(kArtWidth, kArtHeight);
    const float dx = static_cast<float>(piece * kArtWidth);
    // Shapes are given in the whole picture's frame, 300 by 250; this piece shows its own strip of it.
    auto fill = [&](auto shape, Rgba color) {
        c.Fill([=](float x, float y) { return shape(x + dx, y); }, color);
    };
    constexpr float horizon = 175;
    c.Fill([](float, float) { return -1.0f; }, p.skyTop);
    c.Shade([](float, float y) { return std::clamp(y / horizon, 0.0f, 1.0f); }, p.skyLow);
    auto tower = [&](float x, float base, float half, float height) {
        fill([=](float X, float y) { return RoundedBox(X, y, x, base - height / 2, half, height / 2, 2); },
             p.stone);
        fill(
            [=](float X, float y) {
                return Triangle(X, y, x - half - 5, base - height, x + half + 5, base - height, x,
                                base - height - 24);
            },
            p.light);
    };
    switch (chapter) {
    case 1: // one tower on its hill under the sun
        fill([](float X, float y) { return Circle(X, y, 240, 50, 18); }, p.light);
        fill([](float X, float y) { return Circle(X, y, 150, 330, 180); }, p.land);
        tower(150, 160, 16, 100);
        break;
    case 2: // two towers on either side of a valley
        fill([](float X, float y) { return Circle(X, y, 150, 60, 18); }, p.light);
        fill([](float X, float y) { return Circle(X, y, 60, 320, 160); }, p.land);
        fill([](float X, float y) { return Circle(X, y, 240, 320, 160); }, p.land);
        tower(60, 168, 14, 90);
        tower(240, 168, 14, 90);
        break;
    case 3: // the walled hall with its three gates and the code tower behind
        tower(150, 130, 18, 80);
        fill([](float X, float y) { return RoundedBox(X, y, 150, 156, 160, 32, 1); }, p.stone);
        for (int k = 0; k < 3; ++k)
            fill([=](float X, float y) { return RoundedBox(X, y, 70 + 80 * k, 160, 16, 22, 8); }, p.land);
        break;
    case 4: // the gorge, its bridge across the abyss
        fill([](float X, float y) { return Circle(X, y, 150, 60, 22); }, p.light);
        fill([](float X, float y) { return Triangle(X, y, -10, 90, 125, 140, -10, 260); }, p.land);
        fill([](float X, float y) { return Triangle(X, y, 310, 90, 175, 140, 310, 260); }, p.land);
        fill([](float X, float y) { return Segment(X, y, 110, 136, 190, 136) - 4; }, p.stone);
        break;
    case 5: // islands adrift round the stone circle, each with its portal
        for (int k = 0; k < 3; ++k) {
            const float x = 50 + 100 * k, y0 = 130 + (k % 2) * 30;
            fill([=](float X, float y) { return (std::hypot((X - x) / 44, (y - y0) / 14) - 1) * 14; },
                 p.land);
            fill(
                [=](float X, float y) {
                    return std::max(Circle(X, y, x, y0 - 22, 20), -Circle(X, y, x, y0 - 22, 13));
                },
                p.light);
        }
        break;
    case 6: // the island of eight stones and its great tree
        fill([](float X, float y) { return (std::hypot((X - 150) / 150, (y - 180) / 30) - 1) * 30; }, p.land);
        fill([](float X, float y) { return RoundedBox(X, y, 150, 125, 12, 50, 3); }, p.stone);
        for (int k = 0; k < 5; ++k)
            fill([=](float X, float y) { return Circle(X, y, 100 + 25 * k, 70 + (k % 2) * 18, 32); }, p.land);
        for (int k = 0; k < 8; ++k)
            fill([=](float X, float y) { return RoundedBox(X, y, 20 + 37 * k, 168, 6, 12, 2); }, p.stone);
        break;
    default: // under the planetarium's night: its stars, the dome and the ring tower
        for (int k = 0; k < 40; ++k) {
            const float x = std::fmod(37.0f * k + 11, 300.0f), y = std::fmod(23.0f * k * k + 5, 120.0f) + 4;
            fill([=](float X, float yy) { return Circle(X, yy, x, y, k % 3 == 0 ? 2.2f : 1.4f); }, p.light);
        }
        fill([](float X, float y) { return std::max(Circle(X, y, 210, 176, 60), y - 176); }, p.stone);
        tower(70, 176, 16, 96);
        break;
    }
    fill([](float, float y) { return horizon + 10 - y; }, p.land);
    return c;
}

} // namespace

std::vector<Glyph> AllGlyphs() {
    std::vector<Glyph> all = {
        {"gamepad/frame", Frame()},
        {"gamepad/arrow", Arrow()},
        {"gamepad/arrow_badge", ArrowBadge()},
        {"gamepad/button_cross", FaceButton('x')},
        {"gamepad/button_circle", FaceButton('o')},
        {"gamepad/button_square", FaceButton('s')},
        {"gamepad/button_triangle", FaceButton('t')},
        {"gamepad/shoulder", Shoulder()},
        {"gamepad/dpad", Dpad()},
        {"gamepad/dpad_glow", DpadGlow()},
        {"gamepad/help_lit", HelpLit()},
        {"gamepad/pad_icon", PadIcon()},
        {"coach/howto_touch", HowToTouch()},
        {"coach/howto_keyboard_mouse", HowToKeyboardMouse()},
        {"coach/howto_pad", HowToPad()},
        {"coach/stick", Stick()},
        {"coach/fingertip", Fingertip()},
        {"coach/pointing_hand", PointingHand()},
        {"coach/walk_keys", WalkKeys()},
        {"panels/exit", Exit()},
        {"overlays/turn_left", TurnButton(false)},
        {"overlays/turn_right", TurnButton(true)},
        {"overlays/key_a", KeyA()},
        {"overlays/key_d", KeyD()},
        {"overlays/key_left", ArrowKey(1)},
        {"overlays/key_right", ArrowKey(3)},
        {"overlays/button", ButtonDisc()},
        {"overlays/fire", Fire()},
        {"overlays/pick_up", CarryMark(false)},
        {"overlays/drop", CarryMark(true)},
        {"shell/padlock", Padlock()},
        {"shell/art_piece", ArtPieceMark()},
        {"shell/pause", Pause()},
        {"shell/tick", Tick()},
        {"story/halo", Halo()},
        {"story/ray", Ray()},
        {"story/stars", Stars()},
        {"story/tower_island", TowerIsland()},
    };
    for (int chapter = 1; chapter <= 7; ++chapter)
        for (int piece = 0; piece < kArtPieces; ++piece)
            all.push_back({"art/chapter" + std::to_string(chapter) + "_" + std::to_string(piece),
                           ArtPiece(chapter, piece)});
    return all;
}

} // namespace glyphs
