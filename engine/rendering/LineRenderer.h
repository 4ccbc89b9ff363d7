#pragma once
#include "engine/math/Color.h"
#include "engine/rendering/Renderer.h"

#include <vector>

namespace engine {

// A polyline drawn as quads that turn to face the camera, its width and colour running from the first
// point to the last (the colour reaches the material as vertex colour). Points are in world space, or
// in the object's space when useWorldSpace is off.
class LineRenderer : public Renderer {
    TARNEL_OBJECT(LineRenderer)
public:
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    Vector3 GetPosition(int i) const;
    // Out-of-range indices are ignored.
    void SetPosition(int i, const Vector3& p);
    void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
    void SetWidth(float start, float end) { startWidth = start, endWidth = end; }
    void SetColors(const Color& start, const Color& end) { startColor = start, endColor = end; }

    const Mesh* PrepareMesh(const RenderView& view, Matrix4x4& model) override;

private:
    Mesh mesh_;
};

} // namespace engine
