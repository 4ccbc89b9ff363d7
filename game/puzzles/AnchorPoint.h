#pragma once
#include "engine/core/Reflection.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/puzzles/LineSegment.h"

#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

// A coloured endpoint, start point, blocker or movable point on one cell. Index 1 and up is a colour;
// 0 or less is a point without colour (a blocker).
struct AnchorPoint {
    int index = 0;
    int gridPosition = 0;
    // The point's look on the canvas, laid out with the scene.
    std::shared_ptr<engine::Texture2D> image;
    engine::Ref<engine::UIImage> squareImage;
    engine::Ref<engine::UIImage> childImage;
    engine::Ref<engine::RectTransform> square;
    engine::Ref<engine::Button> button;
    // The label inside the button: the handle that a drag starts from.
    engine::Ref<engine::GameObject> buttonText;
    engine::Ref<engine::Canvas> canvas;
    std::vector<LineSegment> completePath;
    int gridSize = 0;
    bool isActive = true;

    static void Reflect(engine::FieldList<AnchorPoint, void>& f) {
        f.Field("index", &AnchorPoint::index)
            .Field("gridPosition", &AnchorPoint::gridPosition)
            .Field("image", &AnchorPoint::image)
            .Optional()
            .Field("squareImage", &AnchorPoint::squareImage)
            .Field("childImage", &AnchorPoint::childImage)
            .Field("square", &AnchorPoint::square)
            .Field("button", &AnchorPoint::button)
            .Field("buttonText", &AnchorPoint::buttonText)
            .Field("canvas", &AnchorPoint::canvas)
            .Field("gridSize", &AnchorPoint::gridSize)
            .Field("isActive", &AnchorPoint::isActive);
    }

    bool IsActive() const { return isActive; }
    void SetActive(bool state) { isActive = state; }
    std::vector<LineSegment>& CompletePath() { return completePath; }
    const std::vector<LineSegment>& CompletePath() const { return completePath; }

    bool HasColor() const { return index > 0; }
    // The child image's colour for a colour index; none leaves the image as it is.
    static std::optional<engine::Color> ChildImageColorFor(int colorIndex,
                                                           std::span<const engine::Color> lineColors);
    // The square's colour: white without a colour index.
    static engine::Color SquareColorFor(int colorIndex, std::span<const engine::Color> lineColors);
    // Where the point's square sits on the canvas: the centre of its cell.
    glm::vec2 SquareCenter(glm::vec2 canvasSize, float squareSize, float spaceSize) const;
    // Colours the square's first child (colour indexes only) and the square itself (white without one).
    void SetChildImageColor(int colorIndex, std::span<const engine::Color> lineColors);
    void SetSquareColor(int colorIndex, std::span<const engine::Color> lineColors);
    // The square's width on both sides; zero without a square.
    glm::vec2 GetRectSize() const;
};
