/*
 * Draws a frame camera by camera. Render orders the cameras and passes each to RenderCamera, which
 * runs the hooks, sets the lights, has DrawScene collect, cull, sort and draw the renderers, and
 * then chains the image effects through pooled targets. Hooks are outside code that may disable or
 * destroy objects, so the lists are held as Refs and checked again before each call. What a
 * behaviour answered about its image effect is remembered across frames.
 */
#include "engine/rendering/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/DeviceProfile.h"
#include "engine/render/RenderTexturePool.h"
#include "engine/render/ShaderSource.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/LensFlare.h"
#include "engine/rendering/Light.h"
#include "engine/rendering/RenderSettings.h"
#include "engine/rendering/Renderer.h"

#include <algorithm>

namespace engine {

namespace {

// Whether any part of the box may show: no clip plane has all eight corners outside it.
bool InFrustum(const Matrix4x4& clipFromLocal, const Bounds& b) {
    // The three low bits of i pick the signs, so i = 5 gives the corner (+, -, +).
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 sign{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
        corners[i] = clipFromLocal * glm::vec4(b.center + b.extents * sign, 1.0f);
    }
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // A corner is inside a plane when its coordinate times side is at most w: x = 3 with w
            // = 2 is outside the right plane but inside the left. Comparing with w avoids a
            // division, which would go wrong for corners at or behind the eye. A box beside a
            // frustum corner may pass although it is out of view, which costs only a needless
            // draw.
            bool allOutside = true;
            for (const glm::vec4& c : corners)
                if (c[axis] * side <= c.w) {
                    allOutside = false;
                    break;
                }
            if (allOutside) return false;
        }
    return true;
}

} // namespace

// Mask 5 has bits 0 and 2 set, so layer 2 is seen and layer 1 is not. The range is tested before
// the shift, because shifting by a negative count or by 32 and more is undefined.
bool InCullingMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1) != 0;
}

// Both are kept as references and have to outlive this system.
RenderSystem::RenderSystem(Engine& engine, GraphicsDevice& device) : engine_(engine), device_(device) {}

void RenderSystem::Render() {
    device_.ResetStats();
    device_.SetTime(static_cast<float>(engine_.clock().time));
    // Cleared once before all the cameras, not for each, so that a renderer seen by any of them
    // ends the frame visible.
    for (Renderer* r : Renderer::All())
        r->visible_ = false;

    // A copy, since hooks run during the loop may change the camera list. The stable sort keeps
    // list order among cameras of equal depth.
    std::vector<Ref<Camera>> cameras(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    for (const Ref<Camera>& camera : cameras)
        if (camera && camera->isActiveAndEnabled()) RenderCamera(*camera);
}

void RenderSystem::EndFrame() {
    RenderTexturePool::Shared().EndFrame();
}

void RenderSystem::RenderCamera(Camera& camera) {
    std::vector<Ref<Behaviour>> hooks;
    // The camera is itself a behaviour on this object, so it is left out of its own hooks.
    for (Behaviour* b : camera.GetComponents<Behaviour>())
        if (b != &camera) hooks.emplace_back(b);
    auto active = [](const Ref<Behaviour>& b) { return b && b->isActiveAndEnabled(); };

    for (const Ref<Behaviour>& b : hooks)
        if (active(b)) b->OnPreRender();
    // A pre-render hook may have switched the camera off; then nothing is drawn and no post-render
    // hook runs.
    if (!camera.isActiveAndEnabled()) return;
    // Only the main camera draws into the screen: any other camera without a target would paint its
    // view over the whole frame.
    if (!camera.targetTexture && !camera.CompareTag("MainCamera")) {
        // insert reports true only the first time, which limits the message to one per camera. The
        // post-render hooks below still run, so whatever a pre-render hook set up can be undone.
        if (refusedCameras_.insert(camera.CreationSequence()).second)
            Log::Error("camera '" + camera.gameObject()->name +
                       "' has no target texture and is not the main camera: it is not drawn");
        for (const Ref<Behaviour>& b : hooks)
            if (active(b)) b->OnPostRender();
        return;
    }

    // Read only after the pre-render hooks, so their changes to the camera count for this frame.
    // Of the clear modes below, only Skybox replaces the background colour that State supplied.
    CameraState state = camera.State();
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        state.clearFlags = ClearFlags::ColorAndDepth;
        state.backgroundColor = RenderSettings::skyboxColor;
        break;
    case CameraClearFlags::SolidColor:
        state.clearFlags = ClearFlags::ColorAndDepth;
        break;
    case CameraClearFlags::Depth:
        state.clearFlags = ClearFlags::Depth;
        break;
    case CameraClearFlags::Nothing:
        state.clearFlags = ClearFlags::Nothing;
        break;
    }
    // Set again for each camera, because the choice of point lights depends on where it stands.
    SetLighting(camera);

    std::vector<Ref<Behaviour>> effects;
    // The order of the tests matters: a behaviour known to have no effect must be dropped before
    // HasImageEffect, which would run its hook again. Asking happens before BeginCamera, so
    // drawing done by the hook does not come between a camera's start and its scene.
    for (const Ref<Behaviour>& b : hooks)
        if (active(b) && !noImageEffect_.contains(b->CreationSequence()) && HasImageEffect(*b))
            effects.push_back(b);

    // The main camera apart from the others (portals, reflections) that draw into textures.
    const char* section = camera.CompareTag("MainCamera") ? "main camera" : "other cameras";
    if (effects.empty()) {
        ProfileSection timed(device_, section);
        device_.BeginCamera(state);
        DrawScene(camera, state);
    } else {
        // The scene goes into a temporary target the size of the camera's pixels; each effect reads the
        // image so far and writes the next, the last straight into the camera's own target.
        const std::shared_ptr<RenderTexture> finalTarget = state.target;
        const RenderTextureDesc desc{camera.pixelWidth(), camera.pixelHeight(), 24,
                                     finalTarget ? finalTarget->Format() : RenderTextureFormat::RGBA8, 1};
        std::shared_ptr<RenderTexture> current = RenderTexturePool::Shared().Get(desc);
        CameraState sceneState = state;
        sceneState.target = current;
        // The temporary target is already the size of the camera's pixels, so the scene fills all
        // of it.
        sceneState.viewport = {0.0f, 0.0f, 1.0f, 1.0f};
        {
            // The inner block destroys this section before the one for image effects is created,
            // keeping their timings apart.
            ProfileSection timed(device_, section);
            device_.BeginCamera(sceneState);
            DrawScene(camera, sceneState);
        }
        ProfileSection timed(device_, "image effects");
        // With effects A and B, A reads the scene and writes a new target, the scene's target is
        // released, and B reads A's image and writes the final target, leaving current null. If A
        // declines, its unused target goes back and B reads the scene instead. Only a successful
        // last effect makes current null, so no later effect can meet a null source.
        for (size_t i = 0; i < effects.size(); ++i) {
            const bool last = i + 1 == effects.size();
            const Ref<Behaviour>& effect = effects[i];
            if (!active(effect)) continue;
            std::shared_ptr<RenderTexture> next = last ? nullptr : RenderTexturePool::Shared().Get(desc);
            if (effect->OnRenderImage(current.get(), last ? finalTarget.get() : next.get())) {
                RenderTexturePool::Shared().Release(current);
                current = next;
            } else {
                // The effect may have destroyed itself in the call, hence the test. Once recorded
                // here it is skipped in later frames, even though it also stands in imageEffect_.
                if (effect) noImageEffect_.insert(effect->CreationSequence());
                if (next) RenderTexturePool::Shared().Release(next);
            }
        }
        // Still set when the last effect declined or was switched off meanwhile: the image so far
        // has yet to reach the camera's target.
        if (current) {
            device_.Blit(current.get(), finalTarget.get());
            RenderTexturePool::Shared().Release(current);
        }
    }

    for (const Ref<Behaviour>& b : hooks)
        if (active(b)) b->OnPostRender();
}

// Runs the real hook, so its side effects happen here too. Answers are kept by creation sequence
// rather than by pointer, since a new behaviour can take the address of a freed one.
bool RenderSystem::HasImageEffect(Behaviour& behaviour) {
    const uint64_t id = behaviour.CreationSequence();
    if (imageEffect_.contains(id)) return true;
    // Asked on a one-pixel image, so that a camera's plain hooks never cost a full-size target.
    const RenderTextureDesc pixel{1, 1, 0, RenderTextureFormat::RGBA8, 1};
    std::shared_ptr<RenderTexture> source = RenderTexturePool::Shared().Get(pixel);
    std::shared_ptr<RenderTexture> dest = RenderTexturePool::Shared().Get(pixel);
    const bool answered = behaviour.OnRenderImage(source.get(), dest.get());
    RenderTexturePool::Shared().Release(source);
    RenderTexturePool::Shared().Release(dest);
    (answered ? imageEffect_ : noImageEffect_).insert(id);
    return answered;
}

void RenderSystem::SetLighting(const Camera& camera) {
    LightingState lighting;
    RenderSettings::Apply(lighting);
    const Vector3 eye = camera.transform()->position();
    std::vector<const Light*> points;
    for (const Light* light : Light::All()) {
        if (light->type == LightType::Directional) {
            // The first directional light in the list becomes the sun; further ones are ignored.
            if (!lighting.sun.enabled) {
                lighting.sun.enabled = true;
                lighting.sun.direction = light->transform()->forward();
                lighting.sun.color = light->color;
                lighting.sun.intensity = light->intensity;
            }
        } else {
            points.push_back(light);
        }
    }
    // The nearest point lights to the camera, as many as the shaders take.
    std::stable_sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        // Distance alone decides: neither range nor intensity gives a light precedence.
        return Distance(a->transform()->position(), eye) < Distance(b->transform()->position(), eye);
    });
    for (size_t i = 0; i < points.size() && i < static_cast<size_t>(LightingState::kMaxPointLights); ++i)
        lighting.pointLights.push_back(
            {points[i]->transform()->position(), points[i]->color, points[i]->intensity, points[i]->range});
    device_.SetLighting(lighting);
}

void RenderSystem::DrawScene(const Camera& camera, const CameraState& state) {
    const Transform* t = camera.transform();
    const RenderView view{t->position(), t->right(), t->up(), t->forward()};
    const Matrix4x4 clipFromWorld = state.projection * state.view;

    // The list is a member, so its memory is reused from camera to camera.
    items_.clear();
    for (Renderer* r : Renderer::All()) {
        // Tested before PrepareMesh, which may have to build geometry for this view.
        if (!InCullingMask(camera.cullingMask, r->gameObject()->layer) || r->sharedMaterials.empty())
            continue;
        // Starts as identity, so a renderer that leaves it alone has its vertices taken as world
        // positions.
        Matrix4x4 model(1.0f);
        const Mesh* mesh = r->PrepareMesh(view, model);
        if (!mesh || mesh->SubMeshCount() == 0 || !InFrustum(clipFromWorld * model, mesh->GetBounds()))
            continue;
        const Vector3 center = MultiplyPoint3x4(model, mesh->GetBounds().center);
        // One depth, taken at the centre of the bounds, serves all slots of the renderer. It is
        // negative when the centre lies behind the camera.
        const float depth = glm::dot(center - view.position, view.forward);
        for (size_t slot = 0; slot < r->sharedMaterials.size(); ++slot) {
            const Material* m = r->sharedMaterials[slot].get();
            if (!m || !m->GetShader()) continue;
            // With two submeshes and three materials, slots 0, 1 and 2 draw submeshes 0, 1 and 1.
            // The mesh was checked to have a submesh, so the index never falls below 0.
            const int submesh = std::min(static_cast<int>(slot), mesh->SubMeshCount() - 1);
            items_.push_back({mesh, submesh, m, model, m->RenderQueue(), depth});
            r->visible_ = true;
        }
    }
    // By queue, then opaque items front to back and transparent ones back to front. Small keys are
    // sorted rather than the items, which carry their matrices.
    struct Order {
        int queue;
        float depth; // negated for transparent items
        uint32_t item;
    };
    std::vector<Order> order;
    order.reserve(items_.size());
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        // Depths 5 and 20 stay as they are for opaque items, so 5 draws first; as -5 and -20 for
        // transparent ones, the farther sorts first.
        order.push_back({item.queue, item.queue >= kFirstTransparentQueue ? -item.depth : item.depth, i});
    }
    // Stability matters for slots of one renderer, which share a depth: within one queue they draw
    // in slot order, an overlay after its base.
    std::stable_sort(order.begin(), order.end(), [](const Order& a, const Order& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.depth < b.depth;
    });
    for (const Order& o : order) {
        const DrawItem& item = items_[o.item];
        for (int pass = 0; pass < item.material->PassCount(); ++pass)
            device_.DrawMesh(*item.mesh, item.submesh, *item.material, pass, item.model);
    }
    // The added passes run after the transparent items too, and lens flares come after them.
    for (const auto& pass : scenePasses_)
        pass(camera);
    LensFlare::DrawVisible(device_, camera.cullingMask, clipFromWorld, view);
}

} // namespace engine
