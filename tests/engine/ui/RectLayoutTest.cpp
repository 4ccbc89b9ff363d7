/*
 * Checks where rects end up: from anchors, pivot and offsets, from canvas scaling, from layout
 * groups, and from scene JSON and clones of it. The tests write public fields and then read back
 * rects or world corners. Where a canvas or a layout group does the placing,
 * Canvas::ForceUpdateCanvases or a Frame has to run between the write and the read. The two
 * content tests use no shared fixture and load their own scene into their own harness.
 */
#include "UiFixture.h"

#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {

using test::UiTest;

// One row of the placement table, filled by position, so the order of the fields matters. The rect
// is given as x, y, width, height relative to the child's own pivot, which is why its x and y
// change with the pivot but not with anchoredPosition.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UIRect expectRect;       // local
    Vector2 expectLowerLeft; // in the parent's space
};

// A 400x200 parent centred at the origin (rect -200..200, -100..100).
class RectPlacement : public UiTest, public ::testing::WithParamInterface<RectCase> {};

// The parent sits unmoved and unscaled at the origin, so its space is also world space and the
// child's world corners can be compared with expectLowerLeft directly. No layout pass runs in
// between: the rect follows from the fields as they stand.
TEST_P(RectPlacement, AnchorsPivotAndOffsetsPlaceTheRect) {
    const RectCase& c = GetParam();
    RectTransform* parent = RectTransform::Create("Parent");
    parent->sizeDelta = {400, 200};
    RectTransform* child = RectTransform::Create("Child", parent);
    child->anchorMin = c.anchorMin;
    child->anchorMax = c.anchorMax;
    child->pivot = c.pivot;
    child->anchoredPosition = c.anchoredPosition;
    child->sizeDelta = c.sizeDelta;
    EXPECT_EQ(child->rect(), c.expectRect);
    // Corners run clockwise from the lower left: 0 is lower left, 1 upper left, 2 upper right.
    const Vector3 lowerLeft = child->GetWorldCorners()[0];
    EXPECT_FLOAT_EQ(lowerLeft.x, c.expectLowerLeft.x);
    EXPECT_FLOAT_EQ(lowerLeft.y, c.expectLowerLeft.y);
}

// The anchors pick a point or span of the parent, anchoredPosition moves the pivot from there, and
// sizeDelta is added to the span. TopLeftCornerPivot: the anchor is at (-200, 100), the pivot at
// (-190, 80), and the rect hangs 50 below it, so its lower left is (-190, 30).
// StretchedWithMargins: 400 - 20 = 380 by 200 - 40 = 160. OffCentrePivotMovesTheRect: the pivot is
// at (160, 0) and the rect starts 0.25 * 80 = 20 left of it and 0.75 * 40 = 30 below, at (140,
// -30).
INSTANTIATE_TEST_SUITE_P(Table, RectPlacement,
                         ::testing::Values(RectCase{"CentreAnchorCentrePivot",
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {0, 0},
                                                    {100, 50},
                                                    {-50, -25, 100, 50},
                                                    {-50, -25}},
                                           RectCase{"TopLeftCornerPivot",
                                                    {0, 1},
                                                    {0, 1},
                                                    {0, 1},
                                                    {10, -20},
                                                    {100, 50},
                                                    {0, -50, 100, 50},
                                                    {-190, 30}},
                                           RectCase{"StretchedWithMargins",
                                                    {0, 0},
                                                    {1, 1},
                                                    {0.5f, 0.5f},
                                                    {0, 0},
                                                    {-20, -40},
                                                    {-190, -80, 380, 160},
                                                    {-190, -80}},
                                           RectCase{"StretchedAcrossBottomRightPivot",
                                                    {0, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {0, 5},
                                                    {0, 30},
                                                    {-400, 0, 400, 30},
                                                    {-200, -95}},
                                           RectCase{"OffCentrePivotMovesTheRect",
                                                    {1, 0.5f},
                                                    {1, 0.5f},
                                                    {0.25f, 0.75f},
                                                    {-40, 0},
                                                    {80, 40},
                                                    {-20, -30, 80, 40},
                                                    {140, -30}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ACodeMoveOfTheTransformBecomesTheAnchoredPosition) {
    RectTransform* box = AddBox("Box", {100, 100}, {50, 50});
    // Settles the first placement, so that the next update meets a transform that was moved after
    // it had been laid out. That update has to take over the new position and not put the old
    // anchoredPosition back.
    Canvas::ForceUpdateCanvases();
    box->SetPosition({300, 200, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(box->anchoredPosition, Vector2(300, 200));
    EXPECT_EQ(Vector2(box->position()), Vector2(300, 200));
}

// A match of 0 follows the width, 1 follows the height, and values between blend the two.
struct ScaleCase {
    const char* name;
    Vector2 screen;
    Vector2 reference;
    float match;
    float expectScale;
};

class CanvasScaling : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, ScaleWithScreenSizeFitsTheReference) {
    const ScaleCase& c = GetParam();
    // The screen size comes from the device's default framebuffer, so it is set before the update
    // that computes the scale.
    device.SetDefaultFramebufferSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = c.reference;
    scaler->matchWidthOrHeight = c.match;
    Canvas::ForceUpdateCanvases();
    // For 1280x720 over 640x480 the width ratio is 2 and the height ratio 1.5. Halfway between
    // gives sqrt(2 * 1.5) = 1.7320508, not the plain average of 1.75.
    EXPECT_NEAR(canvas->scaleFactor(), c.expectScale, 1e-4f);
    // The canvas covers the screen in its own units.
    EXPECT_NEAR(canvasRect->rect().width * c.expectScale, c.screen.x, 1e-2f);
    // World corners are in screen pixels although the rect is in canvas units: at scale 2 the
    // canvas is 640 units wide and its upper right corner still lies at x = 1280.
    const auto corners = canvasRect->GetWorldCorners();
    EXPECT_NEAR(corners[2].x, c.screen.x, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.screen.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanvasScaling,
    ::testing::Values(ScaleCase{"MatchWidth", {1280, 720}, {640, 480}, 0.0f, 2.0f},
                      ScaleCase{"MatchHeight", {1280, 720}, {640, 480}, 1.0f, 1.5f},
                      ScaleCase{"HalfwayIsTheGeometricMean", {1280, 720}, {640, 480}, 0.5f, 1.7320508f},
                      ScaleCase{"SmallerScreen", {640, 360}, {1280, 720}, 0.0f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, HorizontalLayoutPlacesChildrenAfterPaddingWithSpacing) {
    RectTransform* row = RectTransform::Create("Row", canvasRect);
    row->sizeDelta = {500, 100};
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->padding.left = 20;
    layout->padding.top = 10;
    layout->spacing = 5;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) {
        cells.push_back(RectTransform::Create("Cell" + std::to_string(i), row));
        // The widths are 40, 50 and 60, so a cell placed after the wrong neighbour would show in
        // its position.
        cells.back()->sizeDelta = {40.0f + 10 * i, 30};
    }
    cells[1]->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    // The row's rect is -250..250 by -50..50; inactive children take no room.
    auto lowerLeft = [&](int i) {
        // Corner 1 is the upper left one, brought into the row's space, so the y compared below is
        // a cell's top edge.
        return Vector2(row->InverseTransformPoint(cells[i]->GetWorldCorners()[1]));
    };
    // Left edge -250 + 20 = -230, top edge 50 - 10 = 40.
    EXPECT_EQ(lowerLeft(0), Vector2(-230, 40));
    // Only the first cell's 40 and one gap of 5 come before it; the inactive cell between them
    // adds neither its width nor a second gap.
    EXPECT_EQ(lowerLeft(2), Vector2(-230 + 40 + 5, 40));

    // Padding changed from code shows after the next layout pass.
    layout->padding.left = 100;
    Frame();
    EXPECT_EQ(lowerLeft(0), Vector2(-150, 40));
}

TEST_F(UiTest, ForcedExpansionSharesTheRowAndAFitterSizesAColumn) {
    RectTransform* row = RectTransform::Create("Row", canvasRect);
    row->sizeDelta = {310, 50};
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With control and forced expansion in both directions the cells' own sizes do not count: the
    // row's 310 less one gap of 10 leaves 300, so each of the two gets 150 by the full height of
    // 50.
    h->childControlWidth = h->childControlHeight = h->childForceExpandWidth = h->childForceExpandHeight =
        true;
    h->spacing = 10;
    RectTransform* a = RectTransform::Create("A", row);
    RectTransform* b = RectTransform::Create("B", row);

    RectTransform* column = RectTransform::Create("Column", canvasRect);
    auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {5, 5, 5, 5};
    v->spacing = 2;
    // The column is given no size of its own; its height comes from the fitter, which takes what
    // the layout group asks for: 80 for four items, 6 for three gaps and 10 for the padding, 96 in
    // all.
    column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        RectTransform::Create("Item", column)->sizeDelta = {80, 20};

    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(a->rect().size(), Vector2(150, 50));
    EXPECT_EQ(b->rect().size(), Vector2(150, 50));
    EXPECT_FLOAT_EQ(column->rect().height, 4 * 20 + 3 * 2 + 10);
}

TEST_F(UiTest, GridFillsRowsFromTheTopLeftWithAFixedColumnCount) {
    RectTransform* grid = RectTransform::Create("Grid", canvasRect);
    grid->sizeDelta = {340, 340};
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    std::vector<RectTransform*> cells;
    // The cells are created without a size, because the grid gives each one cellSize.
    for (int i = 0; i < 9; ++i)
        cells.push_back(RectTransform::Create("CELL_" + std::to_string(i), grid));
    Canvas::ForceUpdateCanvases();
    // Centres on a 340x340 grid of 100-pixel cells with 10-pixel gaps.
    auto centre = [&](int i) {
        const auto c = cells[i]->GetWorldCorners();
        // The midpoint of two opposite corners, in the grid's space, so the result does not depend
        // on the cell's pivot.
        return Vector2(grid->InverseTransformPoint((c[0] + c[2]) * 0.5f));
    };
    // The first cell starts at the top left corner (-170, 170), so its centre is 50 in from both
    // edges. Each step right or down adds 100 + 10: cell 4 is one step each way, cell 8 two. Three
    // columns take 320 of the 340, and the spare 20 stays at the right and the bottom.
    EXPECT_EQ(centre(0), Vector2(-120, 120));
    EXPECT_EQ(centre(4), Vector2(-10, 10));
    EXPECT_EQ(centre(8), Vector2(100, -100));
}

TEST(RectContent, AnObjectWithARectGetsARectTransformThatClonesKeep) {
    testing::Harness harness;
    harness.LoadSceneJson(R"({"objects": [
        {"id": "c", "name": "Canvas", "rect": {"sizeDelta": [800, 600]}, "components": [{"type": "Canvas"}]},
        {"id": "b", "name": "Box", "parent": "c", "transform": {"scale": [2, 2, 1]},
         "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10],
                  "sizeDelta": [50, 20]},
         "components": [{"type": "UIImage", "imageType": 1, "fillAmount": 0.5}]}
    ]})",
                          "UI", LoadSceneMode::Single);
    // The message reads front() only when the assertion fails, which is when the list has an
    // entry.
    ASSERT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
    GameObject* box = GameObject::Find("Canvas/Box");
    ASSERT_NE(box, nullptr);
    // The cast succeeds only if the "rect" entry made the loader give the object a RectTransform.
    // The ASSERTs here and below stop the test before a null pointer is used.
    auto* rt = dynamic_cast<RectTransform*>(box->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition, Vector2(10, -10));
    EXPECT_EQ(rt->localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(rt->sizeDelta, Vector2(50, 20));

    // Cloned under the same parent, so the values compared below have to come from the copied
    // fields.
    GameObject* copy = Instantiate(*box, box->transform()->parent());
    auto* copied = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->anchorMin, Vector2(0, 1));
    EXPECT_EQ(copied->anchoredPosition, Vector2(10, -10));
    ASSERT_NE(copy->GetComponent<UIImage>(), nullptr);
    // The scene's imageType 1 reads back as Filled, on the clone as well.
    EXPECT_EQ(copy->GetComponent<UIImage>()->type, UIImage::Type::Filled);
    EXPECT_FLOAT_EQ(copy->GetComponent<UIImage>()->fillAmount, 0.5f);
}

TEST(RectContent, ARectThatIsNotAnObjectIsReported) {
    testing::Harness harness;
    harness.LoadSceneJson(R"({"objects": [{"id": "a", "name": "A", "rect": [0, 0]}]})", "UI",
                          LoadSceneMode::Single);
    // An ASSERT, because the next check calls front(), which needs an entry. The load itself goes
    // through; the bad entry shows up as a content error that names the key.
    ASSERT_FALSE(harness.ContentErrors().empty());
    EXPECT_NE(harness.ContentErrors().front().find("rect"), std::string::npos)
        << harness.ContentErrors().front();
}

} // namespace
} // namespace engine
