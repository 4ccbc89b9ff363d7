/*
 * Turns a list of points into a mesh of camera-facing quads. PrepareMesh brings the points into
 * world space, closes the loop if asked, then builds one quad per segment with width and colour
 * blended along the line. The quads depend on the viewer's position, so the mesh is rebuilt on
 * each call.
 */
#include "engine/rendering/LineRenderer.h"
#include "engine/rendering/QuadBatch.h"

#include "engine/core/GameObject.h"

namespace engine {

TARNEL_REGISTER(LineRenderer, Renderer) {
    t.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);
}

Vector3 LineRenderer::GetPosition(int i) const {
    // An index out of range yields the zero vector, which a caller can't tell from a real point at
    // the origin.
    if (i < 0 || i >= positionCount()) return kVectorZero;
    return positions[static_cast<size_t>(i)];
}

void LineRenderer::SetPosition(int i, const Vector3& p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

const Mesh* LineRenderer::PrepareMesh(const RenderView& view, Matrix4x4& model) {
    std::vector<Vector3> points;
    points.reserve(positions.size() + 1);
    const Matrix4x4 toWorld = useWorldSpace ? Matrix4x4(1.0f) : transform()->localToWorldMatrix();
    for (const Vector3& p : positions)
        points.push_back(MultiplyPoint3x4(toWorld, p));
    // Closing two points would only draw the same segment again, so a loop needs at least three.
    if (loop && points.size() > 2) points.push_back(points.front());
    if (points.size() < 2) return nullptr;

    // One quad per segment, widened across the segment and the line of sight.
    QuadBatch quads;
    // Counts segments, including the closing one: a looped square has last = 4, so its corners sit
    // at 0, 0.25, 0.5 and 0.75, and the line returns to the first corner with the end width and
    // colour.
    const float last = static_cast<float>(points.size() - 1);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 a = points[i], b = points[i + 1];
        const Vector3 toCamera = NormalizeSafe(view.position - (a + b) * 0.5f);
        Vector3 side = NormalizeSafe(glm::cross(b - a, toCamera));
        // Two equal points in a row also give a zero side and are skipped, yet they still take up
        // a step of the blend.
        if (side == kVectorZero) continue; // seen end on: nothing to show
        const float ta = static_cast<float>(i) / last, tb = static_cast<float>(i + 1) / last;
        const float wa = LerpUnclamped(startWidth, endWidth, ta) * 0.5f;
        const float wb = LerpUnclamped(startWidth, endWidth, tb) * 0.5f;
        const Color ca = Color::LerpUnclamped(startColor, endColor, ta);
        const Color cb = Color::LerpUnclamped(startColor, endColor, tb);
        // side = segment x line of sight, so this winding faces the camera.
        quads.Add({a - side * wa, a + side * wa, b + side * wb, b - side * wb}, toCamera,
                  {Vector2{ta, 0.0f}, Vector2{ta, 1.0f}, Vector2{tb, 1.0f}, Vector2{tb, 0.0f}},
                  {ca, ca, cb, cb});
    }
    if (quads.Empty()) return nullptr;
    quads.MoveInto(mesh_);
    // The vertices are already in world space; the object's own matrix here would transform them
    // twice.
    model = Matrix4x4(1.0f);
    return &mesh_;
}

} // namespace engine
