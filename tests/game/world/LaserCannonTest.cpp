/*
 * Plays the laser cannon from the player's side and then tests the sets of targets it shoots at.
 * Walking into the zone of an awake cannon, or taking it from a distance, blocks walking and flies
 * the camera to the sight; leaving reverses both. CannonTest builds the level in Load, which every
 * test calls first, and Enter brings the player into the sight for the tests that need it. Mouse,
 * keyboard, pad and touch input is injected frame by frame, so a press and its release land in
 * different frames. The spawner tests skip the shooting and destroy targets directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/AudioGame.h"
#include "game/input/TapManager.h"
#include "game/ui/CustomCursor.h"
#include "game/ui/GameGUI.h"
#include "game/ui/LaserCannonTouchController.h"
#include "game/world/AppleSpawner.h"
#include "game/world/CubeSpawner.h"
#include "game/world/LaserCannon.h"
#include "game/world/LaserTarget.h"
#include "game/world/PrismorProjectileScript.h"
#include "tests/game/input/PlayerFixture.h"

namespace {

// An object that has the tag but not the script is left out. The pointers are for use at once: a
// projectile is destroyed after its impact.
std::vector<PrismorProjectileScript*> Projectiles() {
    std::vector<PrismorProjectileScript*> out;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("LaserProjectile"))
        if (auto* p = go->GetComponent<PrismorProjectileScript>()) out.push_back(p);
    return out;
}

// The player at the origin facing +Z with a cannon 3 units ahead, aiming along +Z (its muzzle about
// 1.3 units up), the cannon's touch overlay and a quiet shell. Extra objects go in `objects`.
class CannonTest : public PlayerTest {
protected:
    // Objects are passed as JSON separated by commas, with no leading comma, since Load adds it.
    // The shell and the sounds are made before the level that is loaded on top of them.
    void Load(const std::string& objects = {}) {
        gui = Make("Shell")->AddComponent<GameGUI>();
        // Hit sounds for three cubes.
        engine::GameObject* sounds = Make("Sounds");
        // The object is off while the bank component is added, so its field is set before the
        // object becomes active.
        sounds->SetActive(false);
        auto* bank = sounds->AddComponent<AudioGame>();
        bank->bank = "";
        sounds->SetActive(true);
        for (int i = 0; i < 3; ++i)
            bank->puzzleLineComplete.push_back(AudioItem{Clip("line" + std::to_string(i)), false, 1});
        LoadLevel(std::string(kFlatFloor) + R"(,
            {"id": "overlay", "prefab": "prefabs/ui/LaserCannonOverlay.json"},
            {"id": "cannon", "name": "Cannon", "prefab": "prefabs/lasers/LaserCannon.json",
             "transform": {"position": [0, 0, 6]}})" +
                  (objects.empty() ? "" : "," + objects));
        cannon = engine::GameObject::Find("Cannon")->GetComponent<LaserCannon>();
        overlay = LaserCannonTouchController::Instance();
        view = player->M_Camera()->transform();
    }
    // Walks into the zone with the cannon awake and waits for the camera to arrive.
    void Enter() {
        cannon->SetActive(true);
        player->transform()->SetPosition({0, 0.92f, 4.5f});
        harness.RunFrames(2);
        ASSERT_TRUE(cannon->ControlsActive());
        harness.RunUntil([&] { return !cannon->_isPanning; }, 60);
    }
    // Press and release go into separate frames, so the game sees a whole click. Button 1 leaves
    // the cannon, button 0 takes it.
    void Click(int button) {
        Frame([button](engine::InputState& s) { s.InjectMouseButton(button, true); });
        Frame([button](engine::InputState& s) { s.InjectMouseButton(button, false); });
    }
    float CrossScale() const { return cannon->_crosshair->localScale().y; }

    engine::NullDevice device;
    GameGUI* gui = nullptr;
    LaserCannonTouchController* overlay = nullptr;
    LaserCannon* cannon = nullptr;
    engine::Transform* view = nullptr;
};

TEST_F(CannonTest, AnAwakeCannonTakesTheViewInItsZoneAndGivesItBackOnExit) {
    Load();
    int activated = 0, deactivated = 0;
    cannon->OnActivatedControls.Add([&] { ++activated; });
    cannon->OnDeactivatedControls.Add([&] { ++deactivated; });

    player->transform()->SetPosition({0, 0.92f, 4.5f});
    harness.RunFrames(2);
    EXPECT_FALSE(cannon->ControlsActive()) << "asleep: the zone does nothing";
    // The player steps out of the zone again, so that Enter below makes a fresh entry with the
    // cannon awake.
    player->transform()->SetPosition({0, 0.92f, 0});
    harness.RunFrames(2);

    const engine::Vector3 fps = view->position();
    Enter();
    EXPECT_TRUE(cannon->IsActive);
    EXPECT_TRUE(players->IsBlockedController);
    EXPECT_TRUE(overlay->IsActive());
    EXPECT_TRUE(gui->IsSolvingPuzzle());
    EXPECT_EQ(activated, 1);
    // The shell and the cannon each remember where the camera came from. The two have to agree, or
    // leaving would bring the view back to a different place.
    EXPECT_NEAR(engine::Distance(gui->_originalCameraPosition, cannon->_originalPosition), 0, 1e-4f);
    harness.RunSeconds(1);
    EXPECT_NEAR(engine::Distance(view->position(), cannon->_cameraTarget->position()), 0, 0.05f)
        << "the camera follows the sight";

    // Exiting can be forbidden; the touch exit buttons hide with it.
    cannon->SetAbleToExit(false);
    EXPECT_FALSE(overlay->_exitButtons.front()->activeSelf());
    Click(1);
    EXPECT_TRUE(cannon->ControlsActive());
    cannon->SetAbleToExit(true);
    Click(1);
    EXPECT_FALSE(cannon->ControlsActive());
    EXPECT_FALSE(players->IsBlockedController);
    EXPECT_FALSE(overlay->IsActive());
    EXPECT_TRUE(overlay->OnFireClicked.Empty()) << "the overlay's handlers are removed";
    // The controls are given back at once, but the camera still needs its flight home before its
    // position can be compared.
    harness.RunUntil([&] { return !cannon->_isPanning; }, 60);
    EXPECT_EQ(deactivated, 1);
    EXPECT_NEAR(engine::Distance(view->position(), cannon->_originalPosition), 0, 1e-3f);
    (void)fps;
}

// The sight turns with the mouse as the first-person view does: no pointer shows, and the mouse is held
// in the window, where a free one would stop turning the cannon at the window's edge. The pause menu
// has the pointer, and the sight takes it away again.
TEST_F(CannonTest, TheSightHidesAndHoldsThePointerAsWalkingDoes) {
    Load(R"({"id": "pointer", "prefab": "prefabs/ui/Cursor.json"})");
    CustomCursor* cursor = CustomCursor::Instance();
    ASSERT_NE(cursor, nullptr);
    // A pointer that is still fading counts as shown, because the canvas alpha is tested as well.
    // That is why the checks wait half a second after a change.
    auto shown = [&] { return cursor->Visible() || cursor->_canvas->alpha > 0.01f; };
    auto held = [] { return engine::Input::Current().RelativeMouseMode(); };
    // Press and release in separate frames, then time for the menu and the pointer to settle. The
    // first call opens the pause menu and the second closes it.
    auto pressEscape = [&] {
        Hold(engine::KeyCode::Escape);
        Hold(engine::KeyCode::Escape, false);
        harness.RunSeconds(0.5);
    };
    Enter();
    harness.RunSeconds(0.5);
    EXPECT_FALSE(shown()) << "in the sight";
    EXPECT_TRUE(held()) << "in the sight";

    pressEscape();
    ASSERT_TRUE(gui->IsPaused());
    EXPECT_TRUE(shown()) << "over the pause menu";
    EXPECT_FALSE(held()) << "over the pause menu";
    pressEscape();
    ASSERT_FALSE(gui->IsPaused());
    // Pausing must not throw the player out of the sight, or the pointer checks below would
    // describe walking.
    ASSERT_TRUE(cannon->ControlsActive());
    EXPECT_FALSE(shown()) << "back in the sight";
    EXPECT_TRUE(held()) << "back in the sight";

    Click(1);
    ASSERT_FALSE(cannon->ControlsActive());
    harness.RunSeconds(1);
    EXPECT_FALSE(shown()) << "walking again";
    EXPECT_TRUE(held()) << "walking again";
}

TEST_F(CannonTest, TheExitButtonWaitsForTheFlyInToEnd) {
    // A player on a touch screen, whose buttons these are.
    StartManager(true);
    Load();
    Make("EventSystem")->AddComponent<engine::EventSystem>();
    // Enter is not used here because it waits until the camera has arrived, and this test needs
    // the flight still under way.
    player->transform()->SetPosition({0, 0.92f, 0});
    harness.RunFrames(2);
    cannon->SetActive(true);
    player->transform()->SetPosition({0, 0.92f, 4.5f});
    harness.RunFrames(2);
    ASSERT_TRUE(cannon->_isPanning);
    const engine::Vector3 home = cannon->_originalPosition;
    engine::GameObject* exit = overlay->_exitButtons.front().Get();
    ASSERT_TRUE(exit->activeInHierarchy());
    auto* rect = dynamic_cast<engine::RectTransform*>(exit->transform());
    // The button's layout is brought up to date before its corners are read. Corners 0 and 2 lie
    // opposite each other, so their average is the middle of the button.
    rect->PlaceChain();
    const auto c = rect->GetWorldCorners();
    const engine::Vector2 at((c[0] + c[2]) * 0.5f);
    auto TapExit = [&] {
        Frame([at](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Began, at); });
        Frame([at](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Ended, at); });
    };
    // The same tap at the same point is made twice, refused during the flight and accepted after
    // it, which shows that the timing decides and not the aim.
    TapExit();
    EXPECT_TRUE(cannon->ControlsActive()) << "still flying in: the exit waits";
    harness.RunUntil([&] { return !cannon->_isPanning; }, 60);
    TapExit();
    EXPECT_FALSE(cannon->ControlsActive());
    harness.RunUntil([&] { return !cannon->_isPanning; }, 60);
    EXPECT_NEAR(engine::Distance(view->position(), home), 0, 1e-3f) << "back at the first-person view";
}

// The cannon wakes with the player three metres off, as far as a crystal box or a panel is taken from.
// It shows that it can be taken (its shell glows) where a click, Cross or tap would take it: with a
// crosshair while that is on the cannon, with fingers wherever it shows.
enum class Device { Mouse, Pad, Touch };
// Adds the device as a test parameter to the cannon fixture; the test runs once for each value
// listed in the instantiation below.
class CannonReachTest : public CannonTest, public ::testing::WithParamInterface<Device> {};

TEST_P(CannonReachTest, FromThreeMetresItShowsItCanBeTakenAndTheDeviceTakesIt) {
    const Device device = GetParam();
    // The tap manager comes before the input manager, as in the host scene.
    if (device == Device::Touch) Make("TapManager")->AddComponent<TapManager>();
    StartManager(device == Device::Touch, device == Device::Pad);
    Load();
    // The cannon stands at z = 6, so this is three units away and outside its zone: after it
    // wakes, the controls must still be off.
    player->transform()->SetPosition({0, 0.92f, 3});
    harness.RunFrames(2);
    cannon->SetActive(true);
    harness.RunFrames(2);
    ASSERT_FALSE(cannon->ControlsActive());
    // Reads the glow from the second material of the selection mesh. Zero means that the cannon
    // does not offer itself.
    auto glow = [&] { return cannon->_selectionMesh->materials()[1]->GetFloat("_RimGlow"); };

    if (device == Device::Touch) {
        EXPECT_GT(glow(), 0) << "a finger can tap it wherever it shows";
        engine::Camera* cam = player->M_Camera();
        // The tap goes to the screen point of the cannon's collider; the depth in z is not needed
        // for a touch.
        const engine::Vector3 at = cam->WorldToScreenPoint(cannon->_myCollider->transform()->position());
        Frame([at](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Began, {at.x, at.y}); });
        Frame([at](engine::InputState& s) { s.InjectTouch(0, engine::TouchPhase::Ended, {at.x, at.y}); });
    } else {
        EXPECT_EQ(glow(), 0) << "the crosshair is above the cannon";
        // Look down until the crosshair is on it.
        const bool aimed = harness.RunUntil(
            [&] {
                if (glow() > 0) return true;
                feed->Queue([device](engine::InputState& s) {
                    if (device == Device::Mouse)
                        s.InjectMouseMove(s.MousePosition(), {0, -4});
                    else
                        s.InjectGamepadAxis(kPadA, engine::GamepadAxis::RightY, -0.5f);
                });
                return false;
            },
            240);
        ASSERT_TRUE(aimed) << "the shell never lit while the crosshair went down over the cannon";
        // The stick goes back to the centre before the button is pressed, so the view does not
        // turn on past the cannon. The mouse needs no such step, as its movement was queued for
        // single frames.
        Frame([device](engine::InputState& s) {
            if (device == Device::Pad) s.InjectGamepadAxis(kPadA, engine::GamepadAxis::RightY, 0);
        });
        Frame([device](engine::InputState& s) {
            if (device == Device::Mouse)
                s.InjectMouseButton(0, true);
            else
                s.InjectGamepadButton(kPadA, engine::GamepadButton::South, true);
        });
    }
    EXPECT_TRUE(cannon->ControlsActive());
    EXPECT_EQ(glow(), 0) << "in the sight there is nothing more to take";
}

// The last argument names the runs, so a failure is reported with Mouse, Pad or Touch at its end
// and not with a number.
INSTANTIATE_TEST_SUITE_P(Devices, CannonReachTest,
                         ::testing::Values(Device::Mouse, Device::Pad, Device::Touch), [](const auto& info) {
                             return std::string(info.param == Device::Mouse ? "Mouse"
                                                : info.param == Device::Pad ? "Pad"
                                                                            : "Touch");
                         });

TEST_F(CannonTest, TheCrosshairShrinksWithTheDistanceToWhatTheMuzzleHits) {
    Load(
        R"({"id": "wall", "name": "Wall", "tag": "Wall", "components": [{"type": "BoxCollider", "size": [20, 20, 1]}]})");
    Enter();
    engine::Transform* wall = engine::GameObject::Find("Wall")->transform();
    // Distances are counted from here, so the muzzle is read after the cannon has been entered.
    const float muzzle = cannon->_projectileSpawn->position().z;
    struct Case {
        const char* what;
        float distance; // from the muzzle to the wall's face; 0 = no wall
        float scale;
    };
    // The scale is 0.3 up to 4 units and 1.2 from 60 on, and grows evenly between: at 32 units it
    // is 0.3 + 0.9 * (32 - 4) / (60 - 4) = 0.75. With nothing ahead it takes the largest value.
    for (const Case& c : std::vector<Case>{{"nothing ahead", 0, 1.2f},
                                           {"60 units away", 60, 1.2f},
                                           {"4 units away", 4, 0.3f},
                                           {"2 units away", 2, 0.3f},
                                           {"32 units away", 32, 0.3f + 0.9f * 28 / 56}}) {
        wall->gameObject()->SetActive(c.distance > 0);
        // The wall is one unit thick, so its centre is placed half a unit further to put its near
        // face at the stated distance.
        wall->SetPosition({0, 1, muzzle + c.distance + 0.5f});
        // The crosshair is given 120 frames to settle on its new size before it is measured.
        harness.RunFrames(120);
        EXPECT_NEAR(CrossScale(), c.scale, 0.01f) << c.what;
        EXPECT_EQ(cannon->_currentTargetTag.value_or("none"), c.distance > 0 ? "Wall" : "none") << c.what;
    }
}

TEST_F(CannonTest, AShotFliesToTheTargetAndDestroysIt) {
    Load(R"({"id": "apple", "name": "Apple", "prefab": "prefabs/targets/AppleRed.json",
             "transform": {"position": [0, 1.3, 16]}})");
    Enter();
    LaserTarget* apple = engine::GameObject::Find("Apple")->GetComponent<LaserTarget>();
    // Points the muzzle straight at the apple, so the hit does not depend on steering the sight.
    cannon->_projectileSpawn->LookAt(apple->GetTargetPosition());
    // The list is there to count the reports. Its pointers are not followed, since the apple is
    // gone soon afterwards.
    std::vector<LaserTarget*> destroyed;
    apple->OnDestroyed.Add([&](LaserTarget* t) { destroyed.push_back(t); });
    Frame([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Space, true); });
    Frame([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Space, false); });
    ASSERT_EQ(Projectiles().size(), 1u);
    harness.RunUntil([&] { return !destroyed.empty(); }, 600);
    ASSERT_EQ(destroyed.size(), 1u) << "one hit destroys the target once";
    // The target and the shot get two frames to disappear before the scene is searched for them.
    harness.RunFrames(2);
    EXPECT_EQ(engine::GameObject::Find("Apple"), nullptr);
    EXPECT_TRUE(Projectiles().empty()) << "the shot is gone after its impact";
    EXPECT_NE(engine::GameObject::Find("Pieces"), nullptr) << "the fragments stay behind";
}

TEST_F(CannonTest, ShotsAtTheDivertedTagRunTheHandlerInsteadOfShooting) {
    Load(R"({"id": "tree", "name": "Tree", "tag": "TreeOutro", "transform": {"position": [0, 1, 20]},
             "components": [{"type": "BoxCollider", "size": [4, 8, 1]}]})");
    Enter();
    int diverted = 0;
    cannon->SetInterceptFire(true, "TreeOutro", [&] { ++diverted; });
    // The cannon needs frames to learn what its muzzle points at, since the tag of the current
    // target decides whether a shot is diverted. The same wait follows when the tree is switched
    // off.
    harness.RunFrames(2);
    overlay->FireClicked();
    EXPECT_EQ(diverted, 1);
    EXPECT_TRUE(Projectiles().empty());

    engine::GameObject::Find("Tree")->SetActive(false);
    harness.RunFrames(2);
    // The handler is still set at this point. The missing tree alone turns the shot back into an
    // ordinary one.
    overlay->FireClicked();
    EXPECT_EQ(diverted, 1);
    EXPECT_EQ(Projectiles().size(), 1u) << "aimed elsewhere it shoots";
}

// The spawners on their own: targets destroyed directly, as a hit does.
class TargetSetTest : public CannonTest {};

TEST_F(TargetSetTest, AWrongAppleBringsBackEveryAppleShotAndResetsBothCounts) {
    Load(R"({"id": "set", "name": "Apples", "components": [{"type": "AppleSpawner",
              "_redSpawns": [{"ref": "r0/Transform"}, {"ref": "r1/Transform"}], "_blueSpawns": [{"ref": "b0/Transform"}],
              "_redApplePrefab": "prefabs/targets/AppleRed.json", "_blueApplePrefab": "prefabs/targets/AppleBlue.json",
              "_canShootBlue": false}]},
            {"id": "r0", "name": "R0", "parent": "set", "transform": {"position": [-2, 2, 10]}},
            {"id": "r1", "name": "R1", "parent": "set", "transform": {"position": [2, 2, 10]}},
            {"id": "b0", "name": "B0", "parent": "set", "transform": {"position": [0, 2, 10]}})");
    auto* apples = engine::GameObject::Find("Apples")->GetComponent<AppleSpawner>();
    int red = 0, allRed = 0, blue = 0;
    apples->OnRedAppleDestroyed.Add([&] { ++red; });
    apples->OnAllRedAppleDestroyed.Add([&] { ++allRed; });
    apples->OnBlueAppleDestroyed.Add([&] { ++blue; });
    apples->SpawnAll();
    ASSERT_EQ(apples->_redTargets.size(), 2u);
    ASSERT_EQ(apples->_blueTargets.size(), 1u);

    // A red apple is correct here, so it counts. The blue one that follows is wrong because
    // _canShootBlue is false, and it takes the count from 1 back to 0 and the red list from 1 back
    // to 2.
    apples->_redTargets.front()->DestroyTarget();
    harness.RunFrames(1);
    EXPECT_EQ(apples->_redApplesShotCount, 1);
    EXPECT_EQ(apples->_redTargets.size(), 1u);
    apples->_blueTargets.front()->DestroyTarget();
    harness.RunFrames(1);
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(apples->_redApplesShotCount, 0);
    EXPECT_EQ(apples->_redTargets.size(), 2u) << "the red apple shot before is back";
    EXPECT_EQ(apples->_blueTargets.size(), 1u) << "and so is the blue one";
    // A returned apple has to hang below a red spawn point, whose names begin with R, and not
    // below the blue one.
    for (const auto& t : apples->_redTargets)
        EXPECT_EQ(t->transform()->parent()->gameObject()->name.front(), 'R');

    // A destroyed apple leaves the list within a frame, so the front is always the next one to
    // shoot and the loop ends when none is left.
    while (!apples->_redTargets.empty()) {
        apples->_redTargets.front()->DestroyTarget();
        harness.RunFrames(1);
    }
    // The red apple shot before the mistake counts as well: 1 + 2 = 3. The set as a whole was
    // completed once.
    EXPECT_EQ(red, 3);
    EXPECT_EQ(allRed, 1);
}

TEST_F(TargetSetTest, CubesMustFallInTheDrawnOrderAndAWrongCubeRestartsTheAttempt) {
    Load(R"({"id": "set", "name": "Cubes", "components": [{"type": "CubeSpawner",
              "_spawns": [{"ref": "c0/Transform"}, {"ref": "c1/Transform"}, {"ref": "c2/Transform"}],
              "_cubePrefab": "prefabs/targets/SymbolCube.json", "_symbolPrefabs": "prefabs/symbols/Symbols.json"}]},
            {"id": "c0", "name": "C0", "parent": "set", "transform": {"position": [-2, 3, 10]}},
            {"id": "c1", "name": "C1", "parent": "set", "transform": {"position": [0, 3, 10]}},
            {"id": "c2", "name": "C2", "parent": "set", "transform": {"position": [2, 3, 10]}})");
    auto* cubes = engine::GameObject::Find("Cubes")->GetComponent<CubeSpawner>();
    int done = 0;
    cubes->OnAllTargetsDestroyed.Add([&] { ++done; });
    // A fixed seed makes the run repeatable, but the test reads the drawn order from the spawner
    // and does not assume one.
    engine::RandomGenerator random(7);
    cubes->SpawnAll(random);
    const std::vector<int> order = cubes->_sequence;
    ASSERT_EQ(order.size(), 3u);
    std::vector<int> symbols = cubes->_spawnedSymbols;
    // unique() finds neighbouring duplicates only, so the copy is sorted first. Getting end() back
    // means that nothing was repeated.
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(std::unique(symbols.begin(), symbols.end()), symbols.end()) << "every cube a different symbol";
    // The sequence holds cube indices, while the hint holds the symbols on those cubes. With the
    // order 2, 0, 1 and the symbols 5, 8, 3 the hint would read 3, 5, 8.
    const std::vector<int> hint = cubes->GetSequence();
    for (size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(hint[k], cubes->_spawnedSymbols[static_cast<size_t>(order[k])]);
    EXPECT_EQ(cubes->_targets[0]->transform()->GetChild(0)->childCount(), 1)
        << "the symbol sits on the first child";

    // A cube keeps its slot in _targets after others are destroyed, so the indices from the drawn
    // order stay valid during an attempt.
    const auto shoot = [&](int index) {
        cubes->_targets[static_cast<size_t>(index)]->DestroyTarget();
        harness.RunFrames(1);
    };
    shoot(order[0]);
    EXPECT_EQ(cubes->_shotCount, 1);
    // The second cube due is order[1], so shooting order[2] is the mistake: the count drops from 1
    // to 0 and both destroyed cubes must come back.
    shoot(order[2]);
    EXPECT_EQ(cubes->_shotCount, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cubes->_targets[static_cast<size_t>(i)]) << "cube " << i << " is back";
    EXPECT_EQ(cubes->_sequence, order) << "the order stays";
    for (int index : order)
        shoot(index);
    // The failed attempt must not report completion, so the full run in the right order brings the
    // total to exactly one.
    EXPECT_EQ(done, 1);
}

} // namespace
