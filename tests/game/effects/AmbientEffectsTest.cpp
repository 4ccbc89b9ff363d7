/*
 * Checks scene effects that react to the camera, meshes, physics, timers and particles, without
 * drawing or sound output. Each test builds its objects in code, runs a number of simulated frames
 * and compares the resulting transforms, bounds, material arrays or playing state. Objects are
 * mostly filled in while inactive and then activated, so components find their settings when they
 * start. Time moves in steps of a tenth of a second, which the timing checks rely on. The last
 * test uses the audio fixture instead of the one defined here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/testing/Harness.h"
#include "game/effects/AmbientEffects.h"
#include "game/effects/EnvironmentAudio.h"
#include "game/effects/ParticleAudioSource.h"
#include "game/effects/SonarRings.h"
#include "tests/game/effects/AudioFixture.h"

namespace {

using engine::Vector3;

// A headless engine at ten frames a second on the null device, in an empty scene.
class Ambient : public ::testing::Test {
protected:
    Ambient() : h(engine::testing::Harness::Options{0.1, true}) {
        h.LoadSceneJson(R"({"objects": []})", "Ambient", engine::LoadSceneMode::Single);
    }

    // The object is inactive while the component is added, so configure can set its fields before
    // activation starts it. The object ends up active even if it was inactive before, and it owns
    // the returned component.
    template <class T> T* AddConfigured(engine::GameObject* go, const std::function<void(T&)>& configure) {
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        configure(*c);
        go->SetActive(true);
        return c;
    }

    engine::NullDevice device;
    engine::testing::Harness h;
};

// The tolerance absorbs the rounding of rotations turned into vectors or angles, and the label
// tells the calls within one test apart.
void ExpectVector(const Vector3& actual, const Vector3& expected, const char* where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << where;
}

TEST_F(Ambient, ABillboardFacesAwayFromTheCameraAndKeepsItsFrozenAxes) {
    auto* cam = engine::GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    auto* sprite = engine::GameObject::Create("Sprite");
    sprite->transform()->SetPosition({0, 0, 5});
    sprite->transform()->SetEulerAngles({10, 20, 30});
    auto* free = sprite->AddComponent<Billboarding>();
    h.RunFrames(1);
    // From the camera at the origin to the sprite at (0, 0, 5) the direction is +Z. The starting
    // angles of 10, 20 and 30 degrees must be gone.
    ExpectVector(sprite->transform()->forward(), {0, 0, 1}, "forward points away from the camera");

    // Sprite minus camera is now (0, 0, 5) - (5, 0, 5) = (-5, 0, 0), which normalises to -X.
    cam->transform()->SetPosition({5, 0, 5});
    h.RunFrames(1);
    ExpectVector(sprite->transform()->forward(), {-1, 0, 0}, "and follows it");

    free->SetEnabled(false);
    auto* frozen = engine::GameObject::Create("Frozen");
    frozen->transform()->SetEulerAngles({10, 20, 30});
    AddConfigured<Billboarding>(frozen, [](Billboarding& b) {
        b.freezeRotationX = b.freezeRotationY = b.freezeRotationZ = true;
        b.eulerRotation = {0, 5, 0};
    });
    // Two camera positions show that neither the view nor earlier frames matter. The offset is
    // added to the remembered first angles, 20 + 5 = 25 around Y, and adding it to the current
    // angles each frame would give 30 the second time.
    for (Vector3 p : {Vector3{3, 1, 0}, Vector3{-4, 2, 9}}) {
        cam->transform()->SetPosition(p);
        h.RunFrames(1);
        ExpectVector(frozen->transform()->eulerAngles(), {10, 25, 30},
                     "all frozen: the first orientation plus the offset");
    }
}

TEST_F(Ambient, BoundsGrowByTheHeightOfTheMeshTimesTheExtentAlsoBelowTheOrigin) {
    struct Case {
        float centerY, extentY, growth;
    };
    // Growth is 2.8 times the distance of the mesh's top from the origin, |centerY + extentY|. The
    // tops are 0 + 1 = 1, 0.5 + 0.5 = 1 and -3 + 1 = -2, which give 2.8, 2.8 and 5.6, so a top
    // below the origin still makes the bounds larger.
    for (const Case& c : {Case{0, 1, 2.8f}, Case{0.5f, 0.5f, 2.8f}, Case{-3, 1, 5.6f}}) {
        auto* go = engine::GameObject::Create("Mesh");
        go->SetActive(false);
        auto* filter = go->AddComponent<engine::MeshFilter>();
        const auto primitive = engine::CreatePrimitive(engine::PrimitiveType::Box);
        filter->sharedMesh = primitive;
        go->AddComponent<engine::MeshRenderer>();
        go->AddComponent<ExtrudeBoundaries>();
        // Asking the filter for its mesh gives it a copy of its own, so these bounds do not reach
        // the shared box. They are set before activation because the component measures them when
        // it starts.
        filter->mesh()->SetBounds({{0, c.centerY, 0}, {1, c.extentY, 1}});
        go->SetActive(true);
        h.RunFrames(1);
        const engine::Bounds b = filter->mesh()->GetBounds();
        EXPECT_NEAR(b.extents.x, 1 + c.growth, 1e-4f) << c.centerY;
        EXPECT_NEAR(b.extents.y, c.extentY + c.growth, 1e-4f) << c.centerY;
        // The box primitive spans one unit, hence half extents of 0.5.
        EXPECT_EQ(primitive->GetBounds().extents, glm::vec3(0.5f)) << "the shared mesh is untouched";
    }
}

TEST_F(Ambient, ABodyTakesTheForcesOfItsWindParticle) {
    // The fixture adds no physics, so without this the body would not move.
    h.engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
    auto* go = engine::GameObject::Create("Leaf");
    go->SetActive(false);
    go->transform()->SetPosition({2, 5, 0});
    go->AddComponent<engine::BoxCollider>();
    auto* body = go->AddComponent<engine::Rigidbody>();
    // With the body's own gravity off, any fall must come from the force on the particle.
    body->useGravity = false;
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->gravityModifier = 1; // the force the particle system puts on its particle
    go->AddComponent<RigidbodyParticleWind>();
    go->SetActive(true);
    h.RunFrames(1);
    // Nothing here emits a particle or sets the limit and the space. The wind component does all
    // three when it starts.
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(ps->maxParticles, 1);
    EXPECT_EQ(ps->simulationSpace, engine::ParticleSimulationSpace::World);

    h.RunSeconds(1);
    // The limits are loose on purpose: the test asks whether the force is passed on, not for an
    // exact fall speed.
    EXPECT_LT(body->velocity().y, -5.0f) << "the body falls by the particle's gravity, not its own";
    EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
    std::vector<engine::Particle> particles;
    ASSERT_EQ(ps->GetParticles(particles), 1);
    EXPECT_LT(std::abs(particles[0].velocity.y), 1.0f) << "the particle is put back at rest each step";
    // The particle has to travel with the body, or it would sample the forces of a place the body
    // has left.
    EXPECT_LT(engine::Distance(particles[0].position, go->transform()->position()), 0.5f);
}

TEST_F(Ambient, EnvironmentParticlesStartOnlyWhenIdle) {
    auto* go = engine::GameObject::Create("Particles");
    go->SetActive(false);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    auto* particles = go->AddComponent<EnvironmentParticles>();
    // The system does not start by itself, so the playing state below is the work of Play.
    particles->_particleSystem = ps;
    go->SetActive(true);
    particles->Play();
    EXPECT_TRUE(ps->isPlaying());
    h.RunFrames(5);
    const float t = ps->time();
    // No frame runs between the two readings of the time, so a restart would show as a jump back
    // to zero.
    particles->Play();
    EXPECT_FLOAT_EQ(ps->time(), t) << "a playing system is not restarted";
}

// Follows the ring data from its source to the material the wall is drawn with. The pinger sends
// timed rings through the wall's sonar object, and a second component on the wall turns collisions
// into rings through the group on the maze.
TEST_F(Ambient, TheMazePingsEveryOneAndAHalfSecondsAndCollisionsRingAsHardAsTheyHit) {
    auto sonarMaterial = std::make_shared<engine::Material>("SonarRings");
    auto* maze = engine::GameObject::Create("Maze");
    auto* group = maze->AddComponent<SonarRingGroup>();
    (void)group;
    auto* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetParent(maze->transform());
    wall->AddComponent<engine::MeshFilter>()->sharedMesh =
        engine::CreatePrimitive(engine::PrimitiveType::Box);
    auto* wallRenderer = wall->AddComponent<engine::MeshRenderer>();
    wallRenderer->sharedMaterials = {sonarMaterial};
    auto* sonar = wall->AddComponent<SonarRingObject>();

    auto* pinger = engine::GameObject::Create("Pinger");
    pinger->transform()->SetPosition({1, 2, 3});
    AddConfigured<Halvory_ExampleCollision>(pinger,
                                            [&](Halvory_ExampleCollision& c) { c._mazeSonar = sonar; });
    h.RunFrames(1);
    // Looks the material up afresh on each call, because the renderer swaps the shared one for its
    // own copy once rings are written.
    auto intensities = [&] { return wallRenderer->sharedMaterials[0]->GetFloatArray("_RingIntensity"); };
    // The array has its full length of 16 from the first ping on, and unused slots hold 0.
    ASSERT_EQ(intensities().size(), 16u);
    // The first frame pings at once with intensity 5, and the ring starts at the pinger's
    // position, whose x is 1.
    EXPECT_FLOAT_EQ(intensities()[0], 5);
    EXPECT_EQ(wallRenderer->sharedMaterials[0]->GetVectorArray("_Rings")[0].x, 1);
    // 1.4 s after the first ping the second is still due. The next 0.2 s pass the 1.5 s mark, and
    // the new ring takes the following slot.
    h.RunSeconds(1.4);
    EXPECT_FLOAT_EQ(intensities()[1], 0) << "no second ping before 1.5 s";
    h.RunSeconds(0.2);
    EXPECT_FLOAT_EQ(intensities()[1], 5);
    EXPECT_TRUE(sonarMaterial->GetFloatArray("_RingIntensity").empty()) << "only the renderer's own copy";

    auto* hit = wall->AddComponent<Halvory_ExampleCollision>();
    // Intensity is a tenth of the impulse, so 30 gives 3 and 0 gives 0. The callback is called
    // directly because this test has no physics system.
    for (float impulse : {30.0f, 0.0f}) {
        engine::Collision collision;
        collision.point = {4, 0, 0};
        collision.impulse = impulse;
        hit->OnCollisionEnter(collision);
    }
    // The group writes its own rings over the renderer's: the two hits fill its first two slots.
    EXPECT_FLOAT_EQ(intensities()[0], 3);
    EXPECT_FLOAT_EQ(intensities()[1], 0) << "a hit without impulse rings at intensity 0";
    // The x of 4 is the contact point, which has replaced the pinger's 1 in the first slot.
    EXPECT_EQ(wallRenderer->sharedMaterials[0]->GetVectorArray("_Rings")[0].x, 4);
}

TEST_F(Ambient, ConfiguringTheMazeGivesEveryRendererTheSonarMaterialWithItsTexture) {
    auto sonarMaterial = std::make_shared<engine::Material>("SonarRings");
    auto texture = std::make_shared<engine::RenderTexture>(4, 4, 0);
    auto* maze = engine::GameObject::Create("Maze");
    auto* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetParent(maze->transform());
    // The wall stays inactive throughout, so the search through the children must include inactive
    // objects.
    wall->SetActive(false);
    auto original = std::make_shared<engine::Material>("Unlit");
    original->SetMainTexture(texture);
    wall->AddComponent<engine::MeshFilter>()->sharedMesh =
        engine::CreatePrimitive(engine::PrimitiveType::Box);
    wall->AddComponent<engine::MeshRenderer>()->sharedMaterials = {original};
    wall->AddComponent<engine::BoxCollider>();
    AddConfigured<Halvory_ExampleConfigureChildren>(
        maze, [&](Halvory_ExampleConfigureChildren& c) { c.SonarMaterial = sonarMaterial; });
    h.RunFrames(1);
    auto* renderer = wall->GetComponent<engine::MeshRenderer>();
    // The wall gets a material of its own with the sonar shader. Sharing the single sonar material
    // would give every wall the same texture.
    EXPECT_EQ(renderer->sharedMaterials[0]->GetShader(), sonarMaterial->GetShader());
    EXPECT_NE(renderer->sharedMaterials[0], sonarMaterial);
    EXPECT_EQ(renderer->sharedMaterials[0]->GetMainTexture(), texture);
    EXPECT_NE(wall->GetComponent<Halvory_ExampleCollision>(), nullptr) << "also below an inactive object";
}

// The sound that rides on a particle, on the null audio backend.
TEST_F(AudioTest, AParticleSoundStopsWhenTheParticlesRunOutAndStartsWithTheNextOne) {
    auto* emitter = engine::GameObject::Create("Sparks");
    emitter->SetActive(false);
    auto* ps = emitter->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    // Half a second of life lets the particle die well within the one second run below. Zero speed
    // keeps it at the emitter, so the voice's expected position is simply (3, 0, 0).
    ps->startLifetime = 0.5f;
    ps->startSpeed = 0;
    ps->simulationSpace = engine::ParticleSimulationSpace::World;
    emitter->transform()->SetPosition({3, 0, 0});
    emitter->SetActive(true);
    auto* voice = engine::GameObject::Create("Voice");
    voice->SetActive(false);
    auto* sound = voice->AddComponent<SoundSource>();
    // Only the clip is taken from the item, so looping is set separately. A looping clip does not
    // end by itself, which leaves the particles as the only reason for silence.
    sound->clip = Item(5, true).clip;
    sound->loop = true;
    auto* rider = voice->AddComponent<ParticleAudioSource>();
    rider->_audioSource = sound;
    rider->_particleSystem = ps;
    voice->SetActive(true);

    h.RunFrames(2);
    EXPECT_FALSE(sound->Source().IsPlaying()) << "silent without particles";
    ps->Emit(1);
    h.RunFrames(1);
    EXPECT_TRUE(sound->Source().IsPlaying());
    ExpectVector(voice->transform()->position(), {3, 0, 0}, "on the particle");
    h.RunSeconds(1);
    EXPECT_FALSE(sound->Source().IsPlaying()) << "the particle died";
    // Emitting again shows that the stop was not final and that the rider keeps watching the
    // particle system.
    ps->Emit(1);
    h.RunFrames(1);
    EXPECT_TRUE(sound->Source().IsPlaying()) << "and the next one brings it back";
}

} // namespace
