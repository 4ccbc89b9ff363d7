#pragma once
#include "engine/math/Color.h"
#include "game/foundation/Vector2i.h"
#include "game/puzzles/Direction.h"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

struct SegmentDirection {
    Direction direction = Direction::none;
    int indexAtTarget = 0;

    constexpr bool operator==(const SegmentDirection&) const = default;
};

// One drawn or flashed piece of line in one cell. It holds the state of the piece's two-point line
// (points, colours, width, position) and of its optional symbol; the owning puzzle copies that state
// onto its line object and drives Update from its own frame step.
class LineSegment {
public:
    static constexpr float FlashSeconds = 1;
    static constexpr float SymbolFadeSeconds = 1;
    // Share of the remaining way each call eases; per call, so the speed follows the frame rate.
    static constexpr float EaseStep = 0.2f;
    static constexpr float FadeOutSeconds = 0.1f;

    // lineColors is the shared palette; squareSize and spaceSize belong to gridWidth.
    LineSegment(glm::vec3 startPos, int gridPos, int colorIndex, std::span<const engine::Color> lineColors,
                int gridWidth, float squareSize, float spaceSize, Direction originDir, Vector2i coords,
                float ttl, bool flash);

    // The palette colour for a colour index clamped to 1 ... count; white for an empty palette.
    static engine::Color ClampedLineColor(std::span<const engine::Color> lineColors, int colorIndex);
    // Line points in the line object's local space: 0.6 s towards the previous cell, 0.5 s away.
    static std::array<glm::vec2, 2> LinePointsFor(Direction originDir, float squareSize);

    void Update(float deltaTime);

    void SetTimeToLive(float t);
    void FadeSymbol();
    // The symbol image's colour when the owner binds it; the fade eases from there.
    void SetSymbolColor(engine::Color color) { symbolColor = color; }

    glm::vec2 GetRectSize() const { return {squareSize, squareSize}; }
    bool CheckDirection(Direction dir) const;
    float LinePercent() const;

    bool IsDead() const { return isDead; }
    bool IsSet() const { return isSet; }
    Vector2i MyCoords() const { return myCoords; }
    Direction MyDirection() const { return myDirection; }
    Direction OriginDirection() const { return originDirection; }
    int GridPosition() const { return gridPosition; }
    int Index() const { return index; }
    int GridWidth() const { return _gridWidth; }
    float SquareSize() const { return squareSize; }
    float SpaceSize() const { return spaceSize; }
    float TimeToLive() const { return timeToLive; }
    bool ShouldDie() const { return shouldDie; }
    bool IsFlashing() const { return isFlashing; }
    bool IsFadingSymbol() const { return isFadingSymbol; }
    engine::Color MyColor() const { return myColor; }
    engine::Color StartColor() const { return startColor; }
    engine::Color EndColor() const { return endColor; }
    engine::Color SymbolColor() const { return symbolColor; }
    float LineWidth() const { return squareSize; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    const std::array<glm::vec2, 2>& LinePoints() const { return linePoints; }
    const std::vector<SegmentDirection>& AvailableDirections() const { return availableDirections; }

private:
    int gridPosition;
    int index;
    Vector2i myCoords;
    Direction myDirection = Direction::none;
    glm::vec2 anchoredPosition;
    std::vector<SegmentDirection> availableDirections;
    float squareSize;
    float spaceSize;
    float timeToLive;
    float flashTime = FlashSeconds;
    float fadeSymbolTime = 0;
    int _gridWidth;
    bool shouldDie;
    bool isFlashing;
    bool isFadingSymbol = false;
    bool isDead = false;
    Direction originDirection;
    engine::Color myColor;
    engine::Color startColor;
    engine::Color endColor;
    engine::Color symbolColor = engine::Color::White();
    std::array<glm::vec2, 2> linePoints;
    bool isSet = false;
};
