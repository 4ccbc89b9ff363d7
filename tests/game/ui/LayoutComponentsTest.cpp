/*
 * Checks small layout components by comparing them with values worked out independently: camera
 * projections for following and scaling, unmodified quads for tilting, and fitted font sizes for
 * the shared text size. The fixture supplies one camera, one canvas and one target, and each test
 * adds its component, runs frames or rebuilds the text, and compares. Fields are generally filled
 * before a component is enabled, because some of the work happens at that moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ScaleToFit.h"
#include "game/ui/TextAutoSizeController.h"
#include "game/ui/TextTilt.h"
#include "game/ui/UIFollow.h"
#include "game/ui/UIRotate.h"
#include "tests/game/ui/UiFixture.h"

namespace {

using engine::Vector3;

// Compares x and y only, so a difference in z goes unnoticed.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance,
                const std::string& where = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
}

// A main camera at the origin looking along +Z and an overlay canvas with one element on it.
class Layout : public UiComponents {
protected:
    Layout() {
        auto* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<engine::Camera>();
        canvasRect = engine::RectTransform::Create("Canvas");
        canvasRect->gameObject()->AddComponent<engine::Canvas>();
        // Created before any other child, so it is the canvas's child 0. UIFollow is expected to
        // take this rect, not the canvas's own, as canvasRectT.
        engine::RectTransform::Create("Frame", canvasRect);
        target = engine::GameObject::Create("Target")->transform();
        // Five units in front of the camera, so it has a usable screen point from the start.
        target->SetPosition({0, 0, 5});
    }

    UIFollow* AddFollow(bool lerp) {
        auto* element = engine::RectTransform::Create("Element", canvasRect);
        // The object is inactive while the component is added, so _lerp is set before the
        // component is enabled.
        element->gameObject()->SetActive(false);
        auto* follow = element->gameObject()->AddComponent<UIFollow>();
        follow->_lerp = lerp;
        element->gameObject()->SetActive(true);
        // The canvas lays a new element out from its anchors once; following starts after that.
        h.RunFrames(1);
        return follow;
    }

    // The expected place of a followed point, projected by the test itself. Positions on an
    // overlay canvas are in screen pixels, so the two compare directly.
    Vector3 Screen(const Vector3& world) const { return camera->WorldToScreenPoint(world); }

    engine::Camera* camera = nullptr;
    engine::RectTransform* canvasRect = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(Layout, FollowFindsItsCanvasAndRectOnCreation) {
    UIFollow* follow = AddFollow(false);
    EXPECT_EQ(follow->myRectT.Get(), follow->transform());
    EXPECT_EQ(follow->canvas.Get(), canvasRect->gameObject()->GetComponent<engine::Canvas>());
    EXPECT_EQ(follow->canvasRectT.Get(), canvasRect->GetChild(0));
}

TEST_F(Layout, FollowTracksAMovingWorldPoint) {
    UIFollow* follow = AddFollow(false);
    follow->objectToFollow = target;
    // The depths differ too (5, 8 and 3), so perspective has to be right as well as direction.
    // Without easing, one frame must reach each point.
    const Vector3 path[] = {{0, 0, 5}, {1, 0.5f, 5}, {-2, 1, 8}, {0.5f, -1, 3}};
    for (const Vector3& p : path) {
        target->SetPosition(p);
        h.RunFrames(1);
        ExpectNear(follow->myRectT->position(), Screen(p), 1e-2f);
    }

    follow->objectToFollow = nullptr;
    const Vector3 kept = follow->myRectT->position();
    target->SetPosition({2, 2, 5});
    h.RunFrames(2);
    ExpectNear(follow->myRectT->position(), kept, 1e-4f, "no target, no move");
}

TEST_F(Layout, FollowEasesAFifthOfTheWayPerFrameAndThePropertyJumps) {
    UIFollow* follow = AddFollow(true);
    // Uses the setter, not the field: with easing on, the setter still places the element at once.
    follow->SetObjectToFollow(target);
    EXPECT_EQ(follow->ObjectToFollow(), target);
    ExpectNear(follow->myRectT->position(), Screen(target->position()), 1e-2f, "the property places at once");

    Vector3 shown = follow->myRectT->position();
    target->SetPosition({2, 1, 5});
    const Vector3 goal = Screen(target->position());
    for (int frame = 1; frame <= 3; ++frame) {
        h.RunFrames(1);
        // Each frame covers a fifth of what is left, so 0.8 of the gap remains after one frame,
        // 0.64 after two and 0.512 after three. The expected value is carried along the same way.
        shown = shown + (goal - shown) * 0.2f;
        ExpectNear(follow->myRectT->position(), shown, 1e-2f, "frame " + std::to_string(frame));
    }
}

TEST_F(Layout, FollowTurnsALocalOffsetWithTheTarget) {
    UIFollow* follow = AddFollow(false);
    follow->objectToFollow = target;
    follow->offset = {0, 0.1f, 0};
    // A quarter turn about z takes the offset (0, 0.1, 0) to (-0.1, 0, 0). As a local offset it
    // moves the element sideways; as a plain one it still points up.
    target->SetLocalEulerAngles({0, 0, 90});

    follow->_localOffset = false;
    h.RunFrames(1);
    const Vector3 plain = follow->myRectT->position();
    EXPECT_NEAR(plain.x, Screen(target->position()).x, 1e-2f);
    EXPECT_GT(plain.y, Screen(target->position()).y + 1);

    follow->_localOffset = true;
    h.RunFrames(1);
    const Vector3 turned = follow->myRectT->position();
    ExpectNear(turned, Screen(target->position() + target->rotation() * follow->offset), 1e-2f);
    EXPECT_NEAR(turned.y, Screen(target->position()).y, 1e-2f) << "the offset now runs sideways";
    // The size of the shift is checked without its sign; the projection above already settles the
    // side.
    EXPECT_GT(std::abs(turned.x - Screen(target->position()).x), 1);
}

TEST_F(Layout, RotateAddsItsAnglePerFrameAlsoWhilePaused) {
    auto* element = engine::RectTransform::Create("Spinner", canvasRect);
    auto* rotate = Add<UIRotate>([&](UIRotate& r) {
        r._rectTransform = element;
        r._transform = target;
        r._rotationVector = {0, 0, 10};
    });
    (void)rotate;
    h.RunFrames(3);
    // The angle is added per frame, not per second: 3 frames of 10 degrees give 30.
    EXPECT_NEAR(element->localEulerAngles().z, 30, 1e-3f);
    engine::Time::SetTimeScale(0);
    h.RunFrames(2);
    // The second transform is checked here: the 3 frames before and the 2 with time stopped give 5
    // * 10 = 50.
    EXPECT_NEAR(target->localEulerAngles().z, 50, 1e-3f);
}

engine::Text* AddText(engine::Transform* parent, const std::string& name, const std::string& value,
                      engine::Vector2 size) {
    auto* rect = engine::RectTransform::Create(name, parent);
    rect->sizeDelta = size;
    auto* text = rect->gameObject()->AddComponent<engine::Text>();
    text->text = value;
    return text;
}

TEST_F(Layout, TiltShiftsOnlyTheVerticesAboveTheOriginLine) {
    for (float tilt : {4.0f, -4.0f}) {
        SCOPED_TRACE(tilt);
        engine::Text* text = AddText(canvasRect, "Label", "Tilt", {200, 60});
        text->fontSize = 30;
        // Centring puts some vertices above y = 0 and some below, and the test needs both kinds.
        text->alignment = engine::TextAnchor::MiddleCenter;
        const std::vector<engine::UIVertex> plain = text->BuildQuads();
        text->gameObject()->AddComponent<TextTilt>()->tiltAmount = tilt;
        const std::vector<engine::UIVertex> tilted = text->BuildQuads();
        ASSERT_EQ(plain.size(), tilted.size());
        ASSERT_FALSE(plain.empty());
        int moved = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            // The shift is the full tilt, whatever the height. With tilt 4 a vertex at (10, 8)
            // moves to x = 14 and one at (10, -8) stays at 10; with -4 the first moves to 6.
            const float expected = plain[i].position.x + (plain[i].position.y > 0 ? tilt : 0);
            EXPECT_FLOAT_EQ(tilted[i].position.x, expected);
            moved += plain[i].position.y > 0;
        }
        // These two checks keep the comparison from passing on text that lies wholly on one side
        // of the line.
        EXPECT_GT(moved, 0);
        EXPECT_LT(moved, static_cast<int>(plain.size()));

        text->GetComponent<TextTilt>()->SetEnabled(false);
        EXPECT_FLOAT_EQ(text->BuildQuads()[0].position.x, plain[0].position.x) << "only while enabled";
    }
}

TEST_F(Layout, AutoSizeGivesTheGroupItsTightestSize) {
    std::vector<engine::Text*> texts = {
        AddText(canvasRect, "Short", "Go", {300, 60}),
        AddText(canvasRect, "Long", "A much longer label that has to wrap onto more lines", {300, 60}),
        AddText(canvasRect, "Middle", "Continue", {300, 60}),
    };
    for (engine::Text* t : texts) {
        t->enableAutoSizing = true;
        t->fontSizeMin = 8;
        t->fontSizeMax = 72;
        // Fits the text now, so that fontSize below is the fitted size and not the initial one.
        t->ForceMeshUpdate();
    }
    // If the long label fitted at 26 or more, the controller's maximum would decide and the test
    // would say nothing about the tightest label.
    ASSERT_LT(texts[1]->fontSize, 26) << "the long label must be the tightest";
    const int tightest = texts[1]->fontSize;

    // The group gets the smaller of MaxFontSize and the smallest fitted size, written as each
    // label's maximum as soon as the controller is enabled.
    auto* controller = Add<TextAutoSizeController>([&](TextAutoSizeController& c) {
        c.MaxFontSize = 26;
        for (engine::Text* t : texts)
            c.TextObjects.push_back(t);
    });
    for (engine::Text* t : texts) {
        EXPECT_EQ(t->fontSizeMax, tightest) << t->gameObject()->name;
        EXPECT_EQ(t->fontSize, tightest) << t->gameObject()->name;
    }

    // Later changes wait for the next enabling.
    texts[1]->text = "Go";
    texts[1]->fontSizeMax = 72;
    texts[1]->ForceMeshUpdate();
    EXPECT_EQ(texts[0]->fontSize, tightest);
    controller->gameObject()->SetActive(false);
    controller->gameObject()->SetActive(true);
    // The first label still had the old tight size as its maximum. Reaching 26 means the
    // controller lifts that earlier limit before it measures again.
    EXPECT_EQ(texts[0]->fontSize, 26);
    EXPECT_EQ(texts[1]->fontSize, 26);
}

TEST_F(Layout, ScaleToFitTakesTheScreenCornerAtItsDistance) {
    struct Case {
        bool x, y;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << " y " << c.y);
        auto* fit = Add<ScaleToFit>([&](ScaleToFit& s) {
            s._camera = camera;
            s.modifyX = c.x;
            s.modifyY = c.y;
            s.distance = 10;
        });
        // 7 is a marker: an axis that is not to be modified must still read 7 after the frame, and
        // z must in all three cases.
        fit->transform()->SetLocalScale({7, 7, 7});
        h.RunFrames(1);
        const engine::Vector2 screen = engine::Canvas::ScreenSize();
        // With the camera at the origin looking along +Z, the corner's x and y are half the width
        // and height of the view at distance 10, which is what the scale should become.
        const Vector3 corner = camera->ScreenToWorldPoint({screen.x, screen.y, 10});
        const Vector3 scale = fit->transform()->localScale();
        EXPECT_NEAR(scale.x, c.x ? corner.x : 7, 1e-3f);
        EXPECT_NEAR(scale.y, c.y ? corner.y : 7, 1e-3f);
        EXPECT_FLOAT_EQ(scale.z, 7);
        // The screen is wider than it is high, so unequal values make a mix-up of the two axes
        // show.
        EXPECT_GT(corner.x, corner.y);
    }
}

} // namespace
