/*
 * Checks how a particle system emits, ages, colours and draws its particles, and what quads a line
 * renderer builds. Most particle tests step time by hand through Simulate, so counts and positions
 * follow from the seconds passed in; only the drawing test runs whole frames. The line test calls
 * PrepareMesh directly with a view and inspects the mesh it returns.
 */
#include "RenderingFixture.h"

#include "engine/math/Random.h"
#include "engine/rendering/LineRenderer.h"
#include "engine/rendering/ParticleSystem.h"

namespace engine {
namespace {

class Particles : public ::testing::Test {
protected:
    ParticleSystem* Add(const Vector3& position = {0, 0, 0}) {
        GameObject* go = GameObject::Create("Particles");
        go->transform()->SetPosition(position);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->sharedMaterials = {test::UnlitMaterial(Color::White())};
        return ps;
    }
    // A fixed seed gives each test the same random numbers in every run, whichever tests ran
    // before it.
    void SetUp() override { Random::InitState(7); }

    NullDevice device{320, 180};
    test::SceneRender scene{device};
};

TEST_F(Particles, EmitsAtItsRateAfterTheDelayAndMovesAlongTheCone) {
    ParticleSystem* ps = Add({0, 0, 5});
    ps->startDelay = 0.5f;
    ps->emissionRate = 10.0f;
    ps->startSpeed = 2.0f;
    // An angle of 0 closes the cone to a single direction, so the whole speed lies on the z axis.
    ps->shapeAngle = 0.0f;
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->particleCount(), 0);
    // Together 1.0 s have passed, of which the delay takes 0.5; the rest at 10 a second gives 5
    // particles.
    ps->Simulate(0.6f); // 0.5 s of emission
    EXPECT_EQ(ps->particleCount(), 5);
    std::vector<Particle> list;
    ASSERT_EQ(ps->GetParticles(list), 5);
    ps->Simulate(0.05f);
    // GetParticles fills the caller's list, so it is called again after each step that moves the
    // particles.
    ps->GetParticles(list);
    EXPECT_NEAR(list[0].velocity.z, 2.0f, 1e-5f);
    // 0.05 s at a speed of 2 is 0.1, so the particle had not moved in the step that emitted it. In
    // world space the object's own z of 5 would be added.
    EXPECT_NEAR(list[0].position.z, 0.1f, 1e-5f) << "local space, along +Z";
}

TEST_F(Particles, LifetimeStopAndMaxParticles) {
    ParticleSystem* ps = Add();
    ps->Stop();
    ps->startLifetime = 1.0f;
    ps->maxParticles = 3;
    // Emit works on a stopped system too, but maxParticles still cuts the 5 down to 3.
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 3) << "stopped: no new ones";
    // The age is now 1.1 s, past the lifetime of 1.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);

    // A non-looping system finishes once its duration is over and its particles are gone.
    ps->looping = false;
    ps->duration = 1.0f;
    ps->emissionRate = 2.0f;
    // Raised so that the limit of 3 from above does not interfere with the count.
    ps->maxParticles = 100;
    ps->Play();
    // Emission ends with the duration even inside one long step: 1 s at 2 a second gives 2
    // particles, not 6. They do not age in the step that emits them, so both outlive it and the
    // system still counts as playing.
    ps->Simulate(3.0f);
    EXPECT_EQ(ps->particleCount(), 2);
    EXPECT_TRUE(ps->isPlaying());
    // 1.5 s is more than their lifetime of 1, so both die, and only now does the system stop
    // playing.
    ps->Simulate(1.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, SetParticlesWritesBackAndImmortalOnesLive) {
    ParticleSystem* ps = Add();
    ps->Stop();
    // Taking any finite time from infinity leaves infinity, so the remaining lifetime never runs
    // out.
    ps->startLifetime = kInfinity;
    ps->Emit(1);
    std::vector<Particle> list;
    ps->GetParticles(list);
    list[0].position = {1, 2, 3};
    // Without velocity the position must stay exactly equal through the 100 s below.
    list[0].velocity = {0, 0, 0};
    list.push_back(list[0]);
    list.back().remainingLifetime = 0.0f; // dead: dropped
    ps->SetParticles(list);
    ASSERT_EQ(ps->particleCount(), 1);
    ps->Simulate(100.0f);
    ps->GetParticles(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].position, Vector3(1, 2, 3));
}

TEST_F(Particles, ColourOverLifetimeTintsByAgeOnlyWhenEnabled) {
    ParticleSystem* ps = Add();
    ps->Stop();
    ps->startLifetime = 2.0f;
    ps->startSpeed = 0.0f;
    ps->startColor = Color(1, 1, 1, 1);
    ps->colorOverLifetime = Gradient::TwoColor(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
    ps->Emit(1);
    std::vector<Particle> list;
    ps->GetParticles(list);
    EXPECT_EQ(ps->CurrentColor(list[0]), Color(1, 1, 1, 1)) << "off: the start colour";
    // The colour is worked out from the particle's age at the call, so the switch also affects a
    // particle that is already alive.
    ps->colorOverLifetimeEnabled = true;
    EXPECT_EQ(ps->CurrentColor(list[0]), Color(1, 0, 0, 1)) << "at birth";
    ps->Simulate(1.0f);
    ps->GetParticles(list);
    // 1 s of a 2 s life is the middle of the gradient: red falls from 1 to 0.5, blue rises from 0
    // to 0.5 and alpha falls from 1 to 0.5.
    const Color half = ps->CurrentColor(list[0]);
    EXPECT_NEAR(half.r, 0.5f, 1e-5f);
    EXPECT_NEAR(half.b, 0.5f, 1e-5f);
    EXPECT_NEAR(half.a, 0.5f, 1e-5f) << "half way through its life";
}

TEST_F(Particles, DrawnWhenAliveAndInView) {
    scene.AddCamera("Camera");
    ParticleSystem* ps = Add({0, 0, 5});
    // Stopped before the first frame, so the emission rate adds nothing and only Emit makes
    // particles.
    ps->Stop();
    scene.harness.RunFrames(1);
    EXPECT_FALSE(ps->isVisible()) << "no particles, nothing to draw";
    ps->Emit(3);
    ps->startSpeed = 0.0f;
    scene.harness.RunFrames(1);
    EXPECT_TRUE(ps->isVisible());
    EXPECT_EQ(device.Stats().drawCalls, 1) << "one batch of quads";
}

TEST_F(Particles, LineQuadsFaceTheCameraAndFollowWidthAndColour) {
    GameObject* go = GameObject::Create("Line");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{-1, 0, 5}, {1, 0, 5}});
    line->SetWidth(0.2f, 0.4f);
    line->SetColors(Color::Red(), Color::Blue());
    RenderView view; // at the origin looking along +Z
    Matrix4x4 model;
    const Mesh* mesh = line->PrepareMesh(view, model);
    ASSERT_NE(mesh, nullptr);
    // Two vertices for each of the two points, one on either side of the line.
    ASSERT_EQ(mesh->Vertices().size(), 4u);
    // The wider end decides the height: 0.2 above and 0.2 below the line.
    EXPECT_NEAR(mesh->GetBounds().Size().y, 0.4f, 1e-5f);
    EXPECT_EQ(mesh->Colors().front(), Color::Red());
    EXPECT_EQ(mesh->Colors().back(), Color::Blue());
    const auto& v = mesh->Vertices();
    const auto& i = mesh->Indices();
    // The cross product of two edges of the first triangle gives the side it faces by its winding.
    // The camera is at z 0 and the line at z 5, so a face turned to the camera has a negative z.
    const Vector3 normal = glm::cross(v[i[1]] - v[i[0]], v[i[2]] - v[i[0]]);
    EXPECT_LT(normal.z, 0.0f) << "the front face points back at the camera";
    EXPECT_TRUE(mesh->Validate().empty());

    // The same points now count as relative to the object. Their y of 0 comes out as 3 in the
    // mesh, so its vertices are in world space in both modes.
    line->useWorldSpace = false;
    go->transform()->SetPosition({0, 3, 0});
    mesh = line->PrepareMesh(view, model);
    EXPECT_NEAR(mesh->GetBounds().center.y, 3.0f, 1e-5f);
    // A single point makes no segment, and the renderer answers with null instead of an empty
    // mesh.
    line->SetPositionCount(1);
    EXPECT_EQ(line->PrepareMesh(view, model), nullptr);
}

} // namespace
} // namespace engine
