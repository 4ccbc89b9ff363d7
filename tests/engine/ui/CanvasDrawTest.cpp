/*
 * Checks that the meshes a canvas sends to the device keep up with changes to its UI objects. A
 * headless engine draws one fixed scene into a device that records each draw, and the tests
 * compare the recorded lists of whole frames. One test makes a change in a scene already drawn and
 * in a newly built one, and expects both to draw the same; the other leaves a scene alone, then
 * changes it and changes it back. Changes are made between calls to Frame, which runs the engine
 * once and returns that frame's draws.
 */
#include "engine/render/Mesh.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Keeps the meshes the canvases draw, as the device gets them.
class RecordingDevice : public NullDevice {
public:
    struct Draw {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> uvs;
        std::vector<Color> colors;
        glm::ivec2 textureSize; // each run has its own white texture; the sizes tell them apart
        glm::mat4 toWorld;
        // Compares member by member. The glm parts are compared without a tolerance, so two runs
        // must compute equal positions, not merely close ones.
        bool operator==(const Draw&) const = default;
    };
    std::vector<Draw> draws;

protected:
    void DoDrawMesh(const Mesh& mesh, int, const Material& material, int, const glm::mat4& toWorld) override {
        const std::shared_ptr<Texture> texture = material.GetMainTexture();
        // A draw without a texture is still recorded, with size 0 by 0.
        const glm::ivec2 size = texture ? glm::ivec2(texture->Width(), texture->Height()) : glm::ivec2(0);
        // The vectors in the record are its own copies, so a mesh rebuilt later does not alter
        // draws already recorded. The list keeps the order of the calls, which makes drawing order
        // part of each comparison.
        draws.push_back({mesh.Vertices(), mesh.Uv(), mesh.Colors(), size, toWorld});
    }
};

// What the changes reach: an overlay canvas with images, a fill, a text, a masked window and a faded
// group, and a world canvas in front of the camera.
struct Board {
    // These pointers own nothing. The DrawnUi constructor sets them to objects in its scene, so
    // they must not be used after that DrawnUi is gone.
    RectTransform* panel;
    UIImage* image;
    UIImage* bar;
    Text* label;
    RectTransform* window;
    CanvasGroup* group;
    RectTransform* world;
    UIImage* sign;
};

// A headless engine that draws its canvases into a recording device.
struct DrawnUi {
    // Declared before the harness, so it is destroyed after it: the systems owned by the harness's
    // engine are handed this device.
    RecordingDevice device;
    testing::Harness harness{testing::Harness::Options{.loadBuildList = false}};
    Board board{};

    DrawnUi() {
        harness.LoadSceneJson(R"({"objects": []})", "UI", LoadSceneMode::Single);
        Engine& engine = harness.engine();
        engine.AddSystem(std::make_unique<RenderSystem>(engine, device));
        engine.AddSystem(std::make_unique<UIRenderSystem>(engine, device));
        GameObject* eye = GameObject::Create("Camera");
        eye->tag = "MainCamera";
        eye->AddComponent<Camera>();

        RectTransform* canvas = RectTransform::Create("Canvas");
        canvas->gameObject()->AddComponent<Canvas>();
        // Both anchors sit on the parent's lower-left corner, so the position is an offset from
        // that corner and sizeDelta is the full size.
        auto box = [](const std::string& name, Transform* parent, Vector2 at, Vector2 size) {
            RectTransform* rt = RectTransform::Create(name, parent);
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->anchoredPosition = at;
            rt->sizeDelta = size;
            return rt;
        };
        Board& b = board;
        b.panel = box("Panel", canvas, {300, 200}, {400, 300});
        b.image = box("Image", b.panel, {50, 50}, {60, 40})->gameObject()->AddComponent<UIImage>();
        b.image->color = Color::Red();
        b.bar = box("Bar", b.panel, {200, 50}, {120, 20})->gameObject()->AddComponent<UIImage>();
        b.bar->type = UIImage::Type::Filled;
        b.bar->fillAmount = 0.5f;
        b.label = box("Label", b.panel, {200, 150}, {200, 60})->gameObject()->AddComponent<Text>();
        b.label->text = "Tarnel";
        b.label->fontSize = 24;
        b.window = box("Window", canvas, {800, 300}, {100, 80});
        // Only what the mask clips shows.
        b.window->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
        b.window->gameObject()->AddComponent<UIImage>();
        RectTransform* inner = RectTransform::Create("Inner", b.window);
        // Inner is 300 wide in a window of 100, so the mask has something to cut off, and widening
        // the window to 150 lets more of it show.
        inner->sizeDelta = {300, 40};
        inner->gameObject()->AddComponent<UIImage>()->color = Color::Green();
        b.group = b.window->gameObject()->AddComponent<CanvasGroup>();
        b.group->alpha = 0.5f;

        b.world = RectTransform::Create("World");
        b.world->gameObject()->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        b.world->SetPosition({0, 0, 5});
        b.world->sizeDelta = {2, 2};
        RectTransform* sign = RectTransform::Create("Sign", b.world);
        sign->sizeDelta = {1, 1};
        b.sign = sign->gameObject()->AddComponent<UIImage>();
    }
    // One frame; the meshes drawn in it.
    std::vector<RecordingDevice::Draw> Frame() {
        // Without this the result would also hold the draws of earlier frames.
        device.draws.clear();
        harness.RunFrames(1);
        return device.draws;
    }
};

// A change shows in the frame it is made, just as it does when the canvas is drawn from scratch with it.
TEST(CanvasDraw, EachChangeShowsInTheFrameItIsMade) {
    const auto sprite = std::make_shared<Texture2D>(2, 2);
    struct Case {
        const char* name;
        // Called once for each of the two runs, so it must act only on the board it is given.
        std::function<void(Board&)> change;
    };
    const Case cases[] = {
        {"text", [](Board& b) { b.label->text = "Tarnel!"; }},
        {"colour", [](Board& b) { b.image->color = Color::Green(); }},
        {"fill", [](Board& b) { b.bar->fillAmount = 0.75f; }},
        {"position",
         [](Board& b) {
             b.image->rectTransform()->anchoredPosition = {70, 50};
         }},
        {"size",
         [](Board& b) {
             b.image->rectTransform()->sizeDelta = {60, 90};
         }},
        {"anchor",
         [](Board& b) {
             b.image->rectTransform()->anchorMin = {0, 0.5f};
         }},
        {"parent's position",
         [](Board& b) {
             b.panel->anchoredPosition = {320, 200};
         }},
        {"parent's size",
         [](Board& b) {
             b.panel->sizeDelta = {500, 300};
             // With both anchors on one corner the image would take only its position from the
             // panel. Stretched from corner to corner it takes its size too: 500 + 60 wide and 300
             // + 40 high.
             b.image->rectTransform()->anchorMax = {1, 1};
         }},
        {"graphic disabled", [](Board& b) { b.image->SetEnabled(false); }},
        {"object inactive", [](Board& b) { b.bar->gameObject()->SetActive(false); }},
        {"sprite", [&](Board& b) { b.image->sprite = sprite; }},
        {"tint", [](Board& b) { b.bar->SetTint(Color(1, 1, 1, 0.25f)); }},
        {"group alpha", [](Board& b) { b.group->alpha = 0.75f; }},
        {"mask resized",
         [](Board& b) {
             b.window->sizeDelta = {150, 80};
         }},
        {"drawing order", [](Board& b) { b.image->transform()->SetAsLastSibling(); }},
        {"world canvas moved",
         [](Board& b) {
             b.world->SetPosition({0.5f, 0, 5});
         }},
        {"world graphic turned",
         [](Board& b) {
             b.sign->transform()->SetLocalEulerAngles({0, 0, 30});
         }},
    };
    for (const Case& c : cases) {
        std::vector<RecordingDevice::Draw> changed, before;
        {
            DrawnUi run;
            // Two frames pass before the change, so it meets a canvas that has already been drawn,
            // and the second frame is the one to compare with.
            run.Frame();
            before = run.Frame();
            c.change(run.board);
            changed = run.Frame();
        }
        std::vector<RecordingDevice::Draw> fresh;
        {
            DrawnUi run;
            // Made before the first frame, so everything is built with the change already in
            // place.
            c.change(run.board);
            fresh = run.Frame();
        }
        // Without this check, a change that reached the meshes in neither run would still pass the
        // comparison below.
        EXPECT_FALSE(changed == before) << c.name << ": the change shows";
        EXPECT_TRUE(changed == fresh) << c.name << ": as drawn from scratch";
    }
}

// A canvas that does not change draws the same meshes frame after frame, and one changed back draws as
// it did before the change.
TEST(CanvasDraw, AnUnchangedCanvasDrawsAsItDid) {
    DrawnUi run;
    const auto first = run.Frame();
    // Two empty frames would be equal as well, so something must have been drawn for the next
    // check to mean anything.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(run.Frame() == first);
    run.board.image->color = Color::White();
    run.board.label->text = "Other";
    EXPECT_FALSE(run.Frame() == first);
    // Red and "Tarnel" are the values the DrawnUi constructor sets; the two places have to agree.
    run.board.image->color = Color::Red();
    run.board.label->text = "Tarnel";
    EXPECT_TRUE(run.Frame() == first);
}

} // namespace
} // namespace engine
