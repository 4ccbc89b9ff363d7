/*
 * Holds the look and lifetime of one piece of line and advances them by frame time. The
 * constructor fixes the geometry and starting colours; Update then runs up to three independent
 * timers, for dying, flashing and symbol fading. Nothing is drawn here: the owner reads the
 * colours and points after each Update.
 */
#include "game/puzzles/LineSegment.h"

#include "game/foundation/Constants.h"

#include <algorithm>
#include <cmath>

// A ttl of -1 or less means the piece never dies by itself, while 0 dies on the first step of
// positive length. A flashing piece starts white and eases to its palette colour.
LineSegment::LineSegment(glm::vec3 startPos, int gridPos, int colorIndex,
                         std::span<const engine::Color> lineColors, int gridWidth, float squareSize_,
                         float spaceSize_, Direction originDir, Vector2i coords, float ttl, bool flash)
    : gridPosition(gridPos), index(colorIndex), myCoords(coords), anchoredPosition(startPos.x, startPos.y),
      squareSize(squareSize_), spaceSize(spaceSize_), timeToLive(ttl), _gridWidth(gridWidth),
      shouldDie(ttl > -1), isFlashing(flash), originDirection(originDir),
      myColor(ClampedLineColor(lineColors, colorIndex)), startColor(flash ? engine::Color::White() : myColor),
      endColor(startColor), linePoints(LinePointsFor(originDir, squareSize_)) {}

engine::Color LineSegment::ClampedLineColor(std::span<const engine::Color> lineColors, int colorIndex) {
    if (lineColors.empty()) return engine::Color::White();
    const int k = std::clamp(colorIndex, 1, static_cast<int>(lineColors.size()));
    return lineColors[static_cast<size_t>(k - 1)];
}

// With s = 100, left runs from -60 to 50: the extra 10 beyond the square's edge bridges a gap of
// 10.
std::array<glm::vec2, 2> LineSegment::LinePointsFor(Direction originDir, float s) {
    switch (originDir) {
    case Direction::left:
        return {glm::vec2(-0.6f * s, 0), glm::vec2(0.5f * s, 0)};
    case Direction::right:
        return {glm::vec2(-0.5f * s, 0), glm::vec2(0.6f * s, 0)};
    case Direction::down:
        return {glm::vec2(0, -0.5f * s), glm::vec2(0, 0.6f * s)};
    case Direction::up:
        return {glm::vec2(0, -0.6f * s), glm::vec2(0, 0.5f * s)};
    case Direction::none:
        break;
    }
    return {glm::vec2(-0.5f * s, 0), glm::vec2(0.5f * s, 0)};
}

void LineSegment::Update(float deltaTime) {
    if (shouldDie && !isDead) {
        timeToLive -= deltaTime;
        // Near the end each call removes a fifth of the remaining alpha: 1, 0.8, 0.64.
        if (timeToLive <= FadeOutSeconds) {
            myColor.a += (0 - myColor.a) * EaseStep;
            startColor = endColor = myColor;
        }
        if (timeToLive < 0) isDead = true;
    }
    if (isFlashing) {
        startColor = endColor = engine::Color::LerpUnclamped(startColor, myColor, EaseStep);
        flashTime -= deltaTime;
        if (flashTime < 0) isFlashing = false;
    }
    if (isFadingSymbol) {
        fadeSymbolTime -= deltaTime;
        symbolColor = engine::Color::LerpUnclamped(symbolColor, Constants::WhiteWithNoAlpha, EaseStep);
        if (fadeSymbolTime <= 0) isFadingSymbol = false;
    }
}

// Also makes a lasting piece mortal; a negative time kills it on the next Update.
void LineSegment::SetTimeToLive(float t) {
    shouldDie = true;
    timeToLive = t;
}

void LineSegment::FadeSymbol() {
    fadeSymbolTime = SymbolFadeSeconds;
    isFadingSymbol = true;
}

bool LineSegment::CheckDirection(Direction dir) const {
    return std::ranges::any_of(availableDirections,
                               [dir](const SegmentDirection& d) { return d.direction == dir; });
}

// Lines run along one axis, so the larger extent is the length. With size 100 and gap 10, a 110
// long line gives 110 / 210, about 0.52.
float LineSegment::LinePercent() const {
    const glm::vec2 extent = linePoints[1] - linePoints[0];
    return std::max(std::abs(extent.x), std::abs(extent.y)) / (2 * squareSize + spaceSize);
}
