/*
 * Steps CameraDirector frame by frame through looks, peeks, returns, shakes, the vignette and the
 * cinematic bars, and compares the camera with positions worked out by counting frames. A move
 * takes its first step inside the call, so after n more frames n + 1 steps are done; half a second
 * is 30 steps. The pose to return to is kept in GameGUI, shared by looks and returns, and the
 * player's enabled flag tells whether the controls are free. SetUp has to build the shell before
 * the director and the level, and then report the level as loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/ui/CameraDirector.h"
#include "game/ui/GameGUI.h"
#include "tests/game/input/PlayerFixture.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The player standing on a floor in a chapter, the shell with a linear camera curve, and the camera
// director with its bars, vignette and peek cover. Each frame is a sixtieth of a second unless told.
class CameraMoves : public PlayerTest {
protected:
    CameraMoves() = default;
    explicit CameraMoves(double frameStep) : PlayerTest(frameStep) {}
    // The frame lets the shell begin its start-up so that the coroutines can be stopped
    // afterwards. With a linear curve, the share of the way covered equals the share of the time
    // passed, which the tests rely on when they expect 15 of 30 steps to be exactly half way.
    void SetUp() override {
        gui = Make("GameGUI")->AddComponent<GameGUI>();
        Frame();
        // Only the shared state of the shell is wanted here, not its start-up.
        gui->StopAllCoroutines();
        gui->lerpCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        const std::string json = R"({"objects": [{"id": "c", "prefab": "prefabs/ui/Cinematics.json"}]})";
        engine::Scene* scene = harness.LoadSceneJson(json, "MainMenuOverlays");
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(harness.ContentErrors().empty()) << harness.ContentErrors().front();
        director = scene->Roots().front()->gameObject()->GetComponent<CameraDirector>();
        ASSERT_NE(director, nullptr);
        LoadLevel(kFlatFloor);
        // The shell takes the chapter as loaded: a chapter is in play.
        gui->OnSceneLoaded(*level, engine::LoadSceneMode::Additive);
        camera = player->M_Camera()->transform();
        start = camera->position();
        startRotation = camera->rotation();
        target = Make("Target")->transform();
        target->SetPositionAndRotation({3, 2, 5}, engine::Euler(0, 90, 0));
    }
    // The time scale is global, so a test that pauses would otherwise leave the next one frozen.
    ~CameraMoves() override { engine::Time::SetTimeScale(1); }

    static void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
        EXPECT_NEAR(glm::distance(a, b), 0, tolerance) << a.x << "," << a.y << "," << a.z;
    }
    // The angle in degrees between two rotations. The absolute value is needed because q and -q
    // are the same rotation, and the limit of 1 keeps a dot product rounded slightly above it from
    // making acos return NaN.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))) * engine::kRad2Deg;
    }
    bool ControlsOn() const { return player->enabled(); }
    static engine::Vector2 Pos(const UITransform* bar) { return bar->_rectTransform->anchoredPosition; }
    // The bar's starting place, cut to two components so that it can be compared with the anchored
    // position.
    static engine::Vector2 From(const UITransform* bar) { return {bar->_from.x, bar->_from.y}; }

    GameGUI* gui = nullptr;
    CameraDirector* director = nullptr;
    engine::Transform* camera = nullptr;
    engine::Transform* target = nullptr;
    Vector3 start;
    Quaternion startRotation;
};

// The look travels for 0.5 s, holds for 1 s and, with false as its last argument, does not come
// back. The callback therefore runs while the camera is still at the target and the controls are
// off; only GoToFPSCamera undoes both.
TEST_F(CameraMoves, ALookStaysUntilTheReturnBringsBackTheFirstPose) {
    int afterLooks = 0;
    director->LookAtTarget(
        target, 1, 0.5f, 0, [&afterLooks] { ++afterLooks; }, false);
    EXPECT_TRUE(director->IsCameraCinematic());
    EXPECT_FALSE(ControlsOn());
    ExpectNear(gui->_originalCameraPosition, start);
    // The first step is taken at once; each frame's end adds a thirtieth of the way.
    ExpectNear(camera->position(), engine::Lerp(start, target->position(), 1.0f / 30));
    harness.RunFrames(14);
    ExpectNear(camera->position(), engine::Lerp(start, target->position(), 15.0f / 30));
    harness.RunFrames(15);
    ExpectNear(camera->position(), target->position());
    EXPECT_LT(Angle(camera->rotation(), target->rotation()), 0.01f);
    harness.RunSeconds(1.1);
    EXPECT_EQ(afterLooks, 1);
    ExpectNear(camera->position(), target->position());
    EXPECT_FALSE(ControlsOn());

    director->GoToFPSCamera();
    harness.RunFrames(14);
    EXPECT_TRUE(director->IsCameraCinematic());
    ExpectNear(camera->position(), engine::Lerp(target->position(), start, 15.0f / 30));
    // One frame more than the 15 steps still to go, which leaves room for the controls and the
    // cinematic flag to be handed back.
    harness.RunFrames(16);
    ExpectNear(camera->position(), start);
    EXPECT_LT(Angle(camera->rotation(), startRotation), 0.01f);
    EXPECT_TRUE(ControlsOn());
    EXPECT_FALSE(director->IsCameraCinematic());
}

// The delay of 0.5 s is 30 frames, so after 29 the cinematic has not begun. The pose is saved when
// the delay ends and not when the call is made, hence the test reads it from the shell only then.
// The move itself takes 15 + 30 + 15 = 60 frames, with two to spare.
TEST_F(CameraMoves, ALookWithReturnEndsWhereItBeganAndFreesThePlayer) {
    bool after = false;
    director->LookAtTarget(
        target, 0.5f, 0.25f, 0.5f, [&after] { after = true; }, true);
    harness.RunFrames(29);
    EXPECT_FALSE(director->IsCameraCinematic()) << "still in its delay";
    ASSERT_TRUE(harness.RunUntil([this] { return director->IsCameraCinematic(); }, 2));
    // Where the player had looked by the end of the delay.
    const Vector3 saved = gui->_originalCameraPosition;
    // In: 0.25 s, hold 0.5 s, back: 0.25 s.
    EXPECT_TRUE(harness.RunUntil([this] { return !director->IsCameraCinematic(); }, 62));
    EXPECT_TRUE(after);
    ExpectNear(camera->position(), saved);
    EXPECT_TRUE(ControlsOn());
    EXPECT_FALSE(director->IsCameraCinematic());
}

// The second look starts from wherever the first had brought the camera, but must not save that
// midway pose, or the return would end in mid-air. The first look's callback is dropped with it.
TEST_F(CameraMoves, ASecondLookStopsTheFirstAndKeepsTheFirstSavedPose) {
    bool firstAfter = false;
    director->LookAtTarget(
        target, 0, 0.5f, 0, [&firstAfter] { firstAfter = true; }, true);
    harness.RunFrames(10);
    const Vector3 midway = camera->position();
    auto* second = Make("Second")->transform();
    second->SetPosition({-2, 1, 1});
    director->LookAtTarget(second, 0, 0.5f, 0, nullptr, true);
    ExpectNear(camera->position(), engine::Lerp(midway, second->position(), 1.0f / 30));
    ExpectNear(gui->_originalCameraPosition, start);
    EXPECT_TRUE(harness.RunUntil([this] { return !director->IsCameraCinematic(); }, 62));
    EXPECT_FALSE(firstAfter);
    ExpectNear(camera->position(), start);
}

// While a puzzle is being solved, a look and a peek both bring the camera back yet leave the
// controls off, because the puzzle still owns them. GoToFPSCamera is the one call here that frees
// the player.
TEST_F(CameraMoves, InsideAPuzzleOnlyTheReturnGivesTheControlsBack) {
    gui->IsSolvingPuzzle(true);
    director->LookAtTarget(target, 0, 0.1f, 0, nullptr, true);
    harness.RunSeconds(0.5);
    EXPECT_FALSE(director->IsCameraCinematic());
    EXPECT_FALSE(ControlsOn());

    director->StartCoroutine(director->IE_PeekAtTarget(target, 0.1f, 0, false));
    harness.RunSeconds(0.5);
    EXPECT_FALSE(ControlsOn());
    ExpectNear(camera->position(), start);

    director->GoToFPSCamera();
    harness.RunSeconds(0.6);
    EXPECT_TRUE(ControlsOn());
}

// A peek jumps instead of travelling. After the 1 s hold the cover comes up while the camera is
// still at the target, and the jump back is made behind it. The controls return at that moment,
// whereas the cinematic flag stays set until the cover has gone.
TEST_F(CameraMoves, APeekCutsToTheTargetAndReturnsBehindTheCover) {
    director->PeekAtTarget(target, 1, 0);
    ExpectNear(camera->position(), target->position());
    EXPECT_FALSE(ControlsOn());
    harness.RunSeconds(1.05);
    EXPECT_TRUE(director->fadeHints->gameObject()->activeSelf()) << "the cover comes";
    ExpectNear(camera->position(), target->position());
    EXPECT_TRUE(harness.RunUntil([this] { return ControlsOn(); }, 31));
    ExpectNear(camera->position(), start);
    EXPECT_TRUE(director->IsCameraCinematic());
    harness.RunSeconds(0.6);
    EXPECT_FALSE(director->IsCameraCinematic());
    EXPECT_FALSE(director->fadeHints->gameObject()->activeSelf()) << "the cover has gone";
}

// Both poses lie about 5.1 from the origin on opposite sides. A spherical interpolation would keep
// that distance and swing the camera round in an arc; the linear one passes through (0, 1, 0)
// after 15 of 30 steps.
TEST_F(CameraMoves, TheReturnTravelsStraightRatherThanRoundTheOrigin) {
    player->SetEnabled(false);
    gui->_originalCameraPosition = {-5, 1, 0};
    gui->_originalCameraRotation = camera->rotation();
    camera->SetPosition({5, 1, 0});
    director->GoToFPSCamera();
    harness.RunFrames(14);
    ExpectNear(camera->position(), {0, 1, 0});
    EXPECT_TRUE(harness.RunUntil([this] { return !director->IsCameraCinematic(); }, 16));
    ExpectNear(camera->position(), {-5, 1, 0});
}

// Each case merges a second shake into one of 0.1 with a decrease of 0.002. An ordinary shake adds
// its amount, 0.1 + 0.4 = 0.5, while a constant one does not and gives 0.3. The smaller decrease
// is kept in each case, so the longer shake is not cut short.
TEST_F(CameraMoves, ShakesMergeWithTheSlowerDecayWinning) {
    struct Case {
        float amount, decrease;
        bool constant;
        float expectedAmount, expectedDecrease;
    };
    const Case cases[] = {
        {0.4f, 0.01f, false, 0.5f, 0.002f},
        {0.4f, 0.001f, false, 0.5f, 0.001f},
        {0.3f, 0.01f, true, 0.3f, 0.002f},
    };
    for (const Case& c : cases) {
        // Cleared so that the next call starts a fresh shake and does not merge with the previous
        // case.
        director->cameraShake = false;
        director->CameraShake(0.1f, 0.002f, false);
        director->CameraShake(c.amount, c.decrease, c.constant);
        EXPECT_NEAR(director->shakeInt, c.expectedAmount, 1e-6f);
        EXPECT_FLOAT_EQ(director->decrease, c.expectedDecrease);
        EXPECT_TRUE(director->cameraShake);
    }
}

TEST_F(CameraMoves, AShakeJittersWithinItsAmountEndsWhilePausedAndLeavesNoTilt) {
    player->SetEnabled(false);
    engine::Random::InitState(7);
    int ended = 0;
    director->OnCameraShakeEnded.Add([&ended] { ++ended; });
    const Quaternion rest = camera->localRotation();
    engine::Time::SetTimeScale(0);
    director->CameraShake(2, 0.5f, false);
    ASSERT_TRUE(director->cameraShake) << "the shake starts at once";
    int frames = 0, shaken = 0;
    while (director->cameraShake && frames < 20) {
        // Read before the frame, since the frame lowers shakeInt first and jitters by what is
        // left: 1.5 on the first one. The bound below is the square root of 2 times this, the
        // angle that two axes turned by the full amount make together.
        const float amount = director->shakeInt - director->decrease;
        Frame(); // the shell steps the shake while a chapter is loaded
        ++frames;
        if (director->cameraShake && amount > 0) {
            ++shaken;
            EXPECT_LE(Angle(camera->localRotation(), rest), std::sqrt(2.0f) * amount + 1e-3f);
            EXPECT_GT(Angle(camera->localRotation(), rest), 0);
        }
    }
    EXPECT_GE(shaken, 3) << "the camera was seen shaking";
    // 2 -> 1.5 -> 1 -> 0.5 -> 0, and the end is noticed the frame after.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(ended, 1);
    EXPECT_LT(Angle(camera->localRotation(), rest), 1e-3f);
}

// Shakes are tuned in degrees a frame at 60 frames a second and last as long at any frame rate.
class ShakeAtFrameRate : public CameraMoves, public ::testing::WithParamInterface<int> {
protected:
    // The base class is built before the parameter interface, which works because GetParam is a
    // static function.
    ShakeAtFrameRate() : CameraMoves(1.0 / GetParam()) {}
};

// 0.4 / 0.0017 is about 235 steps of a sixtieth of a second, or 3.92 s. If the decrease were taken
// once per rendered frame, 30 frames a second would double that time. The tolerance of two frames
// covers rounding up to whole frames, and the 10 s limit ends the loop if the shake never stops.
TEST_P(ShakeAtFrameRate, AShakeLastsAsLongAsAtSixtyFramesASecond) {
    const double frame = 1.0 / GetParam();
    // A sliding door's shake: 0.4 degrees less 0.0017 a frame, about 3.9 s.
    director->CameraShake(0.4f, 0.0017f, true);
    double seconds = 0;
    while (director->cameraShake && seconds < 10) {
        Frame();
        seconds += frame;
    }
    EXPECT_NEAR(seconds, 0.4 / 0.0017 / 60, 2 * frame);
}

INSTANTIATE_TEST_SUITE_P(Rates, ShakeAtFrameRate, ::testing::Values(30, 60, 144));

TEST_F(CameraMoves, TheVignetteFadesFromWhereItIsAndSwitchesOffAfterAFadeOut) {
    engine::GameObject* vignette = director->_vignetteGO.Get();
    director->_vignetteEffect->color.a = 0.8f;
    director->SetVignetteActive(true, 0.6f, 1);
    EXPECT_TRUE(vignette->activeSelf());
    EXPECT_NEAR(director->_vignetteEffect->color.a, 0.01f, 1e-4f)
        << "an inactive vignette starts from nothing";
    harness.RunSeconds(1.1);
    EXPECT_NEAR(director->_vignetteEffect->color.a, 0.6f, 1e-5f);

    director->SetVignetteActive(false, 0.9f, 0.5f);
    harness.RunFrames(14);
    EXPECT_NEAR(director->_vignetteEffect->color.a, 0.3f, 1e-4f);
    harness.RunFrames(16);
    EXPECT_FLOAT_EQ(director->_vignetteEffect->color.a, 0);
    EXPECT_FALSE(vignette->activeSelf());
}

// While paused no time passes, so a fade or look that waited for progress would never finish. The
// end values have to be written within the call itself, without dividing by the zero duration.
TEST_F(CameraMoves, ZeroDurationsWhilePausedEndAtOnce) {
    engine::Time::SetTimeScale(0);
    director->SetVignetteActive(true, 0.5f, 0);
    EXPECT_FLOAT_EQ(director->_vignetteEffect->color.a, 0.5f);
    director->LookAtTarget(target, 0, 0, 0, nullptr, false);
    ExpectNear(camera->position(), target->position());
}

// Repeating the same state must not restart the bars, so the top bar is checked to be away from
// its start and still moving. The reset puts the bars back and stops their motion, yet leaves the
// canvas enabled for the next cinematic.
TEST_F(CameraMoves, TheBarsPlayOncePerChangeAndAResetStopsThem) {
    UITransform* top = director->cinematicsEffects[0].Get();
    director->IsCameraCinematic(true);
    harness.RunFrames(6);
    const engine::Vector2 moving = Pos(top);
    director->IsCameraCinematic(true);
    harness.RunFrames(1);
    EXPECT_NE(Pos(top), From(top)) << "not started over";
    EXPECT_NE(Pos(top), moving);

    director->ResetCinematics();
    EXPECT_FALSE(director->IsCameraCinematic());
    harness.RunSeconds(1);
    EXPECT_EQ(Pos(top), From(top)) << "the bars stay away";
    EXPECT_TRUE(director->_cinematicsCanvas->enabled());
}

// The container is hidden at once but comes back only after the bars have left, somewhere between
// 0.3 and 0.8 s later. The second half starts a new cinematic within that wait; the pending return
// must then give way, or the hints would appear over the new cinematic.
TEST_F(CameraMoves, TheHintContainerReturnsOnlyWhenTheBarsHaveGoneAndNoCinematicBegan) {
    auto* container = Make("HintContainer")->AddComponent<engine::CanvasGroup>();
    gui->_helpContainerCanvasGroup = container;
    director->IsCameraCinematic(true);
    EXPECT_FLOAT_EQ(container->alpha, 0);
    EXPECT_FALSE(container->interactable);
    harness.RunSeconds(1);

    director->IsCameraCinematic(false);
    harness.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(container->alpha, 0) << "the bars are still leaving";
    harness.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(container->alpha, 1);
    EXPECT_TRUE(container->interactable);

    director->IsCameraCinematic(true);
    harness.RunSeconds(1);
    director->IsCameraCinematic(false);
    harness.RunSeconds(0.2);
    director->IsCameraCinematic(true);
    harness.RunSeconds(1);
    EXPECT_FLOAT_EQ(container->alpha, 0) << "a new cinematic keeps it hidden";
    EXPECT_FALSE(container->interactable);
}

// The camera stays where the reset caught it: neither the rest of the look nor its return may move
// it afterwards.
TEST_F(CameraMoves, AResetEndsARunningLook) {
    director->LookAtTarget(target, 0, 0.5f, 0, nullptr, true);
    harness.RunFrames(5);
    director->ResetCinematics();
    const Vector3 stopped = camera->position();
    harness.RunSeconds(1);
    ExpectNear(camera->position(), stopped);
}

} // namespace
