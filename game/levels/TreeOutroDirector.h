/*
 * Declares the state and the steps of a timed cinematic that swaps materials and meshes, drives
 * curves and sets off particles. The public calls are plain functions, while the private steps
 * that return engine::Routine are coroutines and can spread their work over many frames. All of
 * them work on the same public fields, so a value changed while a sequence runs is seen by
 * whichever step reads it next. OnWhiteOut is the hook through which other code can be told about
 * the whitening.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/time/Routine.h"
#include "game/effects/MaterialSwaps.h"
#include "game/effects/MeshColorLerp.h"
#include "game/ui/UIAlpha.h"
#include "game/ui/UIScale.h"

// Declared by name because the class holds them solely through Ref; a source file that calls into
// them must include their full headers.
class LaserShooter;
class LaserCannon;

// The great tree of the island and its crystal: the crystal's heartbeat, and the outro fired from the
// cannon, in which the tree is shot, cracks, whitens and bursts while the player is set down elsewhere
// and a piece of ground falls away.
class TreeOutroDirector : public engine::Behaviour {
    TARNEL_OBJECT(TreeOutroDirector)
public:
    engine::Ref<AddMaterial> _treeMaterialShock;
    engine::Ref<AddMaterial> _treeMaterialWhite;
    // Shared ownership: a material or mesh held by shared_ptr here lives at least as long as this
    // director keeps pointing to it.
    std::shared_ptr<engine::Material> _treeMaterial;
    std::shared_ptr<engine::Material> _treeXRayMaterial;
    engine::Vector3 _treeNormalRotation{0, 0, 0};
    engine::Vector3 _treeXRayRotation{0, 0, 0};
    std::vector<engine::Ref<MultiMeshColorLerp>> _treeFoliage;
    engine::Ref<engine::MeshRenderer> _treeRenderer;
    engine::Ref<engine::MeshRenderer> _treeLeavesStatic;
    engine::Ref<engine::MeshRenderer> _treeLeavesWind;
    std::vector<engine::Ref<engine::MeshRenderer>> _cracks;
    engine::Ref<engine::Transform> _lookAtCannon;
    engine::Ref<engine::Transform> _lookAtTree;
    engine::Ref<engine::Transform> _lookAtCrystal;
    engine::Ref<engine::GameObject> _cannonChargeEffect;
    engine::Ref<LaserShooter> _cannonLaser;
    engine::Ref<LaserCannon> _laserCannon;
    engine::AnimationCurve _shockPulseCurveX;
    engine::AnimationCurve _shockPulseCurveY;
    engine::AnimationCurve _shockPulseCurveAlpha;
    engine::AnimationCurve _treeCurveAlpha;
    engine::AnimationCurve _groundCurve;
    engine::Ref<UIScale> _whiteCubeEffect;
    engine::Ref<UIScale> _crystalBeatEffect;
    engine::Ref<UIAlpha> _crystalBeatEffectAlpha;
    engine::Ref<engine::GameObject> _tree;
    engine::Ref<engine::GameObject> _crystal;
    engine::Ref<engine::MeshFilter> _treeMesh;
    std::shared_ptr<engine::Mesh> _treeNormalMesh;
    std::shared_ptr<engine::Mesh> _treeXRAYMesh;
    engine::Ref<engine::Transform> _ground;
    engine::Ref<engine::ParticleSystem> _treeLeaves;
    engine::Ref<engine::ParticleSystem> _treeExplosion;
    engine::Ref<engine::ParticleSystem> _groundDust;
    engine::Ref<engine::Transform> _playerPosition;
    // Holds one handler at a time, so assigning a second replaces the first. Invoking an empty
    // std::function throws std::bad_function_call, so it needs a test before the call.
    std::function<void()> OnWhiteOut;
    std::vector<float> delays;
    std::vector<int> crackIDs;

    void Play();
    void PlayCrystalBeat(float delay, std::function<void()> afterAction);
    void SetTreeXRay();

private:
    engine::Routine IE_Play();
    // The callback is taken by value because a coroutine copies its parameters into its own frame;
    // a reference could dangle once the caller has returned and the routine resumes after its
    // delay.
    engine::Routine IE_PlayCrystalBeat(float delay, std::function<void()> afterAction);
    engine::Routine IE_PulseShock();
    engine::Routine IE_Alpha();
    engine::Routine IE_Cracks(engine::Ref<engine::MeshRenderer> crackRenderer, float waitDelay);
    engine::Routine IE_Bloom();
    engine::Routine IE_FallGround();
    engine::Routine IE_Mask(bool open);
    engine::Routine IE_Beat();
    void Burst(bool first);
    void LaserOff();
    void WhiteOut();
    bool BloomOn() const;
    void SetMask(float value);
};
