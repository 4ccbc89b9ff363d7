/*
 * Turns the graphics of each canvas layer into batched meshes and draws them, reworking only what
 * changed. Render handles the screen and camera canvases, and a scene pass hooked in by the
 * constructor handles the world ones; both end in DrawLayer. There a Walk gathers the graphics
 * with their clip and group alpha, each one's quads are compared with the Piece kept from its last
 * draw, and neighbouring pieces with the same texture and material share a batch. The walk and the
 * quad buffer serve all layers in turn, so one layer must be finished before the next begins.
 */
#include "engine/ui/UIRenderSystem.h"

#include "engine/render/DeviceProfile.h"
#include "engine/render/Mesh.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Quads drawn together because they share a texture and a material. The vectors are gathered first
// and then compared with what the mesh holds. source is the graphic's own material, not owned
// here, or null for the stock UI shaders.
struct UIRenderSystem::Batch {
    Mesh mesh;
    std::unique_ptr<Material> material;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<Color> colors;
    std::shared_ptr<Texture> texture;
    const Material* source = nullptr;
};

namespace {

// Compares bits, so 0.0 and -0.0 count as different, which costs no more than a rebuild. The empty
// check keeps memcmp from getting the null pointer an empty vector may return.
template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Keeps the part of an axis-aligned quad inside the clip rect; other quads pass when their corners all
// lie inside and are dropped otherwise.
bool ClipQuad(UIVertex* q, const UIRect& clip) {
    const bool aligned = q[0].position.x == q[1].position.x && q[2].position.x == q[3].position.x &&
                         q[0].position.y == q[3].position.y && q[1].position.y == q[2].position.y;
    if (!aligned) {
        for (int i = 0; i < 4; ++i)
            if (!clip.Contains(Vector2(q[i].position))) return false;
        return true;
    }
    // Corners 0 and 2 are opposite ones; min and max put them in order, so a mirrored quad gives a
    // proper rect too.
    const Vector2 lo = glm::min(Vector2(q[0].position), Vector2(q[2].position));
    const Vector2 hi = glm::max(Vector2(q[0].position), Vector2(q[2].position));
    const UIRect in = UIRect::Intersect(UIRect::MinMax(lo, hi), clip);
    // A quad that merely touches the clip's edge has no width or height left and is dropped as
    // well.
    if (in.width <= 0 || in.height <= 0) return false;
    for (int i = 0; i < 4; ++i) {
        Vector2 p = Vector2(q[i].position);
        const Vector2 clamped = glm::clamp(p, in.min(), in.max());
        // The uv moves with the corner: along each axis between the quad's two uvs at that axis's ends.
        const Vector2 t = (clamped - lo) / glm::max(hi - lo, Vector2(1e-6f));
        const int left = q[0].position.x == lo.x ? 0 : 2, bottom = q[0].position.y == lo.y ? 0 : 1;
        const int right = 2 - left, top = 1 - bottom;
        const float uvLeft = q[left].uv.x, uvRight = q[right].uv.x;
        const float uvBottom = q[bottom == 0 ? 0 : 1].uv.y, uvTop = q[top == 0 ? 0 : 1].uv.y;
        q[i].uv = {uvLeft + (uvRight - uvLeft) * t.x, uvBottom + (uvTop - uvBottom) * t.y};
        q[i].position = {clamped, q[i].position.z};
    }
    return true;
}

} // namespace

// Gathers a layer's graphics in drawing order, a parent's before its children's. One Walk is used
// again and again, so layer and toLayer must be set and out, alphas and levels emptied before
// Visit.
struct UIRenderSystem::Walk {
    Canvas* layer = nullptr;
    Matrix4x4 toLayer{1.0f};
    struct Drawn {
        Graphic* graphic;
        bool clipped;
        UIRect clip;
        float alpha; // of the canvas groups above it
        bool hasRect;
        UIRect rect; // of its rect transform
    };
    std::vector<Drawn> out;

    // The alphas of the enabled canvas groups from the scene root down to the object visited: one level
    // an object with groups, its groups in component order, and whether they ignore the groups above.
    // Objects without groups add nothing to CanvasGroup::AlphaOf and stop nothing, so they have no level.
    struct Level {
        // Index of the level's first entry in alphas; its entries end where the next level begins.
        size_t begin;
        bool stop;
        float alpha; // CanvasGroup::AlphaOf the level's object
    };
    std::vector<float> alphas;
    std::vector<Level> levels;

    // For an object that holds a canvas group, enabled or not.
    void PushGroups(const GameObject& go) {
        Level level{alphas.size(), false, 1.0f};
        for (const auto& c : go.Components())
            if (auto* g = ObjectCast<CanvasGroup>(c.get()); g && g->enabled()) {
                alphas.push_back(g->alpha);
                level.stop = level.stop || g->ignoreParentGroups;
            }
        levels.push_back(level);
        // Set after the push, because Alpha has to see this level too. A level whose groups are
        // all disabled adds no factor and passes on the alpha from above.
        levels.back().alpha = Alpha();
    }
    void PopGroups() {
        alphas.resize(levels.back().begin);
        levels.pop_back();
    }
    float CurrentAlpha() const { return levels.empty() ? 1.0f : levels.back().alpha; }
    // CanvasGroup::AlphaOf the object visited, multiplied in the same order: from the object up.
    float Alpha() const {
        // With 0.5 on an outer object and 0.8 on an inner one this gives 0.8 * 0.5 = 0.4, or 0.8
        // when the inner one ignores its parents. A level that stops still counts all its own
        // groups.
        float a = 1.0f;
        for (size_t i = levels.size(); i-- > 0;) {
            const size_t end = i + 1 < levels.size() ? levels[i + 1].begin : alphas.size();
            for (size_t k = levels[i].begin; k < end; ++k)
                a *= alphas[k];
            if (levels[i].stop) break;
        }
        return a;
    }

    // parentRect: the rect of t's parent when that is a rect transform, else null.
    void Visit(Transform* t, bool clipped, UIRect clip, const UIRect* parentRect) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        RectTransform* rt = ObjectCast<RectTransform>(t);
        const UIParts* parts = rt ? &rt->Parts() : nullptr;
        // Worked out once here on the way down, not again from the root for each graphic.
        const UIRect own = rt ? rt->RectInside(parentRect) : UIRect{};
        // A nested canvas that sorts itself is its own layer.
        if (auto* c = parts ? parts->canvas : go->GetComponent<Canvas>();
            c && c != layer && c->enabled() && c->overrideSorting)
            return;
        const bool grouped = parts ? parts->group != nullptr : go->GetComponent<CanvasGroup>() != nullptr;
        if (grouped) PushGroups(*go);
        auto* mask = parts ? parts->mask : go->GetComponent<Mask>();
        const bool masking = mask && mask->enabled();
        // Reads clip and clipped by reference and runs before the mask below narrows them, so a
        // mask clips what lies under its object but not the object's own graphics. A mask with
        // showMaskGraphic off drops those graphics and still clips the children.
        auto draw = [&](Graphic* g) {
            if (!g->isActiveAndEnabled() || (masking && !mask->showMaskGraphic)) return;
            out.push_back({g, clipped, clip, CurrentAlpha(), rt != nullptr, own});
        };
        if (parts) {
            for (Graphic* g : parts->graphics)
                draw(g);
        } else {
            for (const auto& c : go->Components())
                if (auto* g = ObjectCast<Graphic>(c.get())) draw(g);
        }
        // A mask on an object without a rect transform has no rect to clip to and leaves the clip
        // as it was.
        if (masking)
            if (rt) {
                const auto corners = rt->GetWorldCorners();
                const Vector2 a = Vector2(toLayer * glm::vec4(corners[0], 1)),
                              b = Vector2(toLayer * glm::vec4(corners[2], 1));
                // Clips are kept in the layer's space, where ClipQuad gets its vertices. Nested
                // masks intersect: 0 to 100 inside 50 to 200 leaves 50 to 100 on that axis.
                const UIRect r = UIRect::MinMax(glm::min(a, b), glm::max(a, b));
                clip = clipped ? UIRect::Intersect(clip, r) : r;
                clipped = true;
            }
        // clip and clipped are this call's own copies, so the narrowed values reach the children
        // but not the siblings of t.
        for (Transform* c : t->Children())
            Visit(c, clipped, clip, rt ? &own : nullptr);
        if (grouped) PopGroups();
    }
};

namespace {

// A nested layer is drawn the way its root is, so the root's mode decides.
bool IsWorldSpace(Canvas& c) {
    return c.rootCanvas()->renderMode == RenderMode::WorldSpace;
}

// The canvas layers in drawing order: world and camera canvases, then screen overlays, each
// by sorting order.
std::vector<Canvas*> Layers() {
    // Each layer's place worked out once, before the sort compares it with the others.
    struct Key {
        Canvas* canvas;
        bool overlay;
        int sorting;
    };
    std::vector<Key> keys;
    for (Canvas* c : Canvas::All())
        if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) {
            const Canvas* root = c->rootCanvas();
            // A camera canvas without a camera counts as an overlay, in line with
            // DrawThroughCamera, which draws in pixels when there is no camera.
            const bool overlay = root->renderMode == RenderMode::ScreenSpaceOverlay ||
                                 (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera);
            keys.push_back({c, overlay, c->EffectiveSortingOrder()});
        }
    // The overlay flag outranks the order: a camera canvas of order 5 still comes before an
    // overlay of order 0. Equal keys stay in the order of Canvas::All().
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.overlay != b.overlay) return !a.overlay;
        return a.sorting < b.sorting;
    });
    std::vector<Canvas*> layers;
    layers.reserve(keys.size());
    for (const Key& k : keys)
        layers.push_back(k.canvas);
    return layers;
}

} // namespace

UIRenderSystem::UIRenderSystem(Engine& engine, GraphicsDevice& device)
    : walk_(std::make_unique<Walk>()), engine_(engine), device_(device),
      white_(std::make_shared<Texture2D>(1, 1)) {
    // The pass captures this, so the system must still exist whenever the RenderSystem runs it.
    // Without a RenderSystem no pass is added, and Render skips world canvases.
    if (auto* render = engine.GetSystem<RenderSystem>())
        render->AddScenePass([this](const Camera& camera) { DrawWorldCanvases(camera); });
}

// Defined here, where Batch and Walk are complete types, as their unique_ptrs need for deletion.
UIRenderSystem::~UIRenderSystem() = default;

// Hands out batches in order and reuses those of earlier draws with their mesh and material, so
// only the gathered data is reset. Batches are held by pointer, so a reference stays valid when
// the list grows.
UIRenderSystem::Batch& UIRenderSystem::NextBatch(LayerBatches& layer) {
    if (layer.used == layer.batches.size()) layer.batches.push_back(std::make_unique<Batch>());
    Batch& b = *layer.batches[layer.used++];
    b.positions.clear();
    b.uvs.clear();
    b.colors.clear();
    b.texture.reset();
    b.source = nullptr;
    return b;
}

void UIRenderSystem::Render() {
    ProfileSection timed(device_, "ui");
    for (Canvas* c : Layers())
        if (!IsWorldSpace(*c)) DrawThroughCamera(*c, c->LaidOutThisFrame());
    const int64_t frame = engine_.clock().frameCount;
    // Frees the batches of canvases that are gone or no longer drawn: in frame 10 a layer last
    // drawn in frame 9 stays and one from frame 8 goes.
    std::erase_if(layers_, [&](const auto& entry) { return entry.second.drawnFrame < frame - 1; });
}

void UIRenderSystem::DrawWorldCanvases(const Camera& camera) {
    // Drawn into the camera's own image: its target and depth are still bound.
    const CameraState state = device_.Camera();
    for (Canvas* c : Layers())
        if (IsWorldSpace(*c) && InCullingMask(camera.cullingMask, c->gameObject()->layer))
            DrawLayer(*c, state, true, c->LaidOutThisFrame());
}

void UIRenderSystem::DrawCanvas(Canvas& canvas) {
    // Passing false makes a root canvas lay itself out again, even if it already did so this
    // frame.
    DrawThroughCamera(canvas, false);
}

void UIRenderSystem::DrawThroughCamera(Canvas& canvas, bool laidOut) {
    CameraState state;
    Camera* camera = canvas.rootCanvas()->EventCamera();
    // A canvas whose camera is switched off is not drawn at all; it does not fall back to the
    // screen.
    if (camera && !camera->isActiveAndEnabled()) return;
    if (camera) {
        state = camera->State();
    } else {
        const Vector2 screen = Canvas::ScreenSize();
        // One unit is one pixel, with the origin at the bottom left.
        state.projection = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f);
    }
    DrawLayer(canvas, state, false, laidOut);
}

void UIRenderSystem::DrawLayer(Canvas& canvas, CameraState state, bool inScene, bool laidOut) {
    RectTransform* rt = canvas.rectTransform();
    if (!rt) return;
    // Only a root canvas starts a layout here; a nested layer is drawn with the layout it has.
    if (canvas.rootCanvas() == &canvas && !laidOut) canvas.UpdateLayout();
    rt->PlaceChain();
    // The layer goes over the image already there, and within a scene it needs that scene's depth.
    state.clearFlags = ClearFlags::Nothing;

    const Matrix4x4 toWorld = rt->localToWorldMatrix();
    Walk& walk = *walk_;
    walk.layer = &canvas;
    walk.toLayer = rt->worldToLocalMatrix();
    walk.out.clear();
    walk.alphas.clear();
    walk.levels.clear();
    above_.clear();
    for (Transform* p = rt->parent(); p; p = p->parent())
        above_.push_back(p->gameObject());
    // Groups above a nested layer still fade it. above_ was filled from the parent upwards, and
    // levels must start at the root, hence the reverse walk.
    for (auto it = above_.rbegin(); it != above_.rend(); ++it)
        if ((*it)->GetComponent<CanvasGroup>()) walk.PushGroups(**it);
    if (const RectTransform* p = rt->parentRect()) {
        const UIRect parent = p->rect();
        walk.Visit(rt, false, {}, &parent);
    } else {
        walk.Visit(rt, false, {}, nullptr);
    }

    LayerBatches& layer = layers_[canvas.GetInstanceID()];
    layer.drawnFrame = engine_.clock().frameCount;
    const uint64_t layerStamp = rt->WorldStamp();
    // Whether the batches hold what this frame's pieces would give: the same graphics, each as it was.
    bool same = layer.pieces.size() == walk.out.size();
    layer.pieces.resize(walk.out.size());
    std::vector<UIVertex>& quads = quads_;
    for (size_t i = 0; i < walk.out.size(); ++i) {
        const Walk::Drawn& drawn = walk.out[i];
        Graphic* g = drawn.graphic;
        Piece& piece = layer.pieces[i];
        // Pieces are matched by their place in the walk. When A, B becomes A, C, B, the pieces of
        // both C and B start afresh.
        if (piece.graphic != g->GetInstanceID()) {
            piece = Piece{};
            piece.graphic = g->GetInstanceID();
            same = false;
        }
        // The UI shaders blend by alpha and write no depth: a graphic drawn at alpha 0 changes no pixel.
        // A material of its own may draw otherwise.
        const bool ownMaterial = g->material != nullptr;
        const Color tint = g->tint() * Color(1, 1, 1, drawn.alpha);
        bool show = ownMaterial || (tint.a != 0 && !g->DrawsNothing());
        if (show) {
            // Quads are built on every draw, since the comparison below needs them. An unchanged
            // graphic saves the transform, the clipping and the batching.
            g->BuildQuads(quads, drawn.hasRect ? &drawn.rect : nullptr);
            show = !quads.empty() &&
                   (ownMaterial || std::any_of(quads.begin(), quads.end(),
                                               [](const UIVertex& v) { return v.color.a != 0; }));
        }
        // A hidden piece keeps its old quads and stamps, so one that returns unchanged is batched
        // again without being moved or clipped anew.
        if (show != piece.shown) same = false;
        piece.shown = show;
        if (!show) continue;
        std::shared_ptr<Texture> tex = g->mainTexture();
        if (!tex) tex = white_;
        const Material* source = g->material.get();
        // The material is compared by address only. A change inside it needs no new batch, because
        // the draw below copies it each time.
        if (tex != piece.texture || source != piece.source) {
            piece.texture = std::move(tex);
            piece.source = source;
            same = false;
        }
        const uint64_t graphicStamp = g->transform()->WorldStamp();
        if (graphicStamp == piece.graphicStamp && layerStamp == piece.layerStamp &&
            drawn.clipped == piece.clipped && (!drawn.clipped || drawn.clip == piece.clip) &&
            tint == piece.tint && SameBytes(quads, piece.built))
            continue;
        same = false;
        piece.graphicStamp = graphicStamp;
        piece.layerStamp = layerStamp;
        piece.clipped = drawn.clipped;
        piece.clip = drawn.clip;
        piece.tint = tint;
        // The swap leaves the piece's old buffer in quads for the next graphic to reuse. built
        // stays in the graphic's own space, so that the next frame's quads can be compared with
        // it.
        piece.built.swap(quads);
        piece.drawn = piece.built;
        const Matrix4x4 m = walk.toLayer * g->transform()->localToWorldMatrix();
        // Surviving quads are packed in place. If the second of three is clipped away, the third
        // moves from 8..11 to 4..7 and the size becomes 8. kept never passes q, so no unread
        // vertex is overwritten.
        size_t kept = 0;
        for (size_t q = 0; q + 3 < piece.drawn.size(); q += 4) {
            UIVertex* v = &piece.drawn[q];
            for (int k = 0; k < 4; ++k)
                v[k].position = Vector3(m * glm::vec4(v[k].position, 1.0f));
            if (drawn.clipped && !ClipQuad(v, drawn.clip)) continue;
            for (int k = 0; k < 4; ++k) {
                v[k].color = v[k].color * tint;
                piece.drawn[kept++] = v[k];
            }
        }
        piece.drawn.resize(kept);
    }
    if (!same) {
        // One changed piece refills all batches of the layer; unchanged pieces supply the vertices
        // they kept.
        layer.used = 0;
        Batch* batch = nullptr;
        for (const Piece& piece : layer.pieces) {
            if (!piece.shown) continue;
            // Only neighbours are merged, because graphics must be drawn in hierarchy order:
            // textures A, A, B, A make three batches.
            if (!batch || batch->texture != piece.texture || batch->source != piece.source) {
                batch = &NextBatch(layer);
                batch->texture = piece.texture;
                batch->source = piece.source;
            }
            for (const UIVertex& v : piece.drawn) {
                batch->positions.push_back(v.position);
                batch->uvs.push_back(v.uv);
                batch->colors.push_back(v.color);
            }
        }
    }
    if (layer.used == 0) return;
    device_.BeginCamera(state);
    for (size_t i = 0; i < layer.used; ++i) {
        Batch& b = *layer.batches[i];
        // A shown graphic may have been clipped away entirely, which leaves its batch without
        // vertices.
        if (b.positions.empty()) continue;
        // A batch that looks as it did keeps its mesh as it was: no copy, no check, no upload.
        if (!same) {
            // Each array is checked on its own, so a colour fade sets the colours and leaves
            // positions and uvs alone.
            if (!SameBytes(b.positions, b.mesh.Vertices())) b.mesh.SetVertices(b.positions);
            if (!SameBytes(b.uvs, b.mesh.Uv())) b.mesh.SetUv(b.uvs);
            if (!SameBytes(b.colors, b.mesh.Colors())) b.mesh.SetColors(b.colors);
        }
        // Indices depend only on the number of quads. Two quads have 8 vertices and 12 indices,
        // the second quad using 4, 5, 6 and 4, 6, 7.
        if (b.mesh.Indices(0).size() != b.positions.size() / 4 * 6) {
            std::vector<uint32_t> indices;
            indices.reserve(b.positions.size() / 4 * 6);
            for (uint32_t v = 0; v < b.positions.size(); v += 4)
                indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
            b.mesh.SetIndices(std::move(indices));
        }
        // A graphic's own material is copied so that setting the texture below does not alter the
        // original.
        if (b.source)
            b.material = std::make_unique<Material>(*b.source);
        else if (const char* shader = inScene ? "UIWorld" : "UI";
                 !b.material || b.material->GetShader() != Shader::Find(shader))
            b.material = std::make_unique<Material>(shader);
        b.material->SetMainTexture(b.texture);
        // The vertices are in the layer's space, so toWorld places the whole batch.
        for (int pass = 0; pass < b.material->PassCount(); ++pass)
            device_.DrawMesh(b.mesh, 0, *b.material, pass, toWorld);
    }
}

} // namespace engine
