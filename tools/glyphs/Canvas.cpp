/*
 * Rasterises shapes given as distance functions into a float RGBA buffer and turns it into PNG
 * bytes. Fill, Stroke and Shade work out a coverage for each pixel and pass it to Blend, which
 * composites over what is stored, so the order of calls decides what ends up on top. Save encodes
 * what Bytes converts. The free functions at the end supply the distances.
 */
#include "tools/glyphs/Canvas.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace glyphs {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height * 4, 0) {}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    const float a = std::clamp(coverage, 0.0f, 1.0f) * c.a;
    if (a <= 0) return;
    // The index is unchecked: x and y must lie inside the image, as the loops in Fill and Shade
    // ensure.
    float* p = &pixels_[(size_t(y) * width_ + x) * 4];
    // White at a = 0.5 over an empty pixel stores 0.5 in all four channels; a second such layer
    // gives 0.75.
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// Distance -0.5 or less gives full coverage, 0 gives half and 0.5 or more gives none.
void Canvas::Fill(const Distance& shape, Rgba color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Blend(x, y, color, 0.5f - shape(x + 0.5f, y + 0.5f));
}

void Canvas::Shade(const std::function<float(float x, float y)>& coverage, Rgba color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Blend(x, y, color, coverage(x + 0.5f, y + 0.5f));
}

void Canvas::Stroke(const Distance& shape, float width, Rgba color) {
    // Taking the absolute distance counts both sides of the outline: width 6 covers distances from
    // -3 to 3.
    Fill([&](float x, float y) { return std::fabs(shape(x, y)) - width * 0.5f; }, color);
}

std::vector<unsigned char> Canvas::Bytes() const {
    std::vector<unsigned char> bytes(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const float a = pixels_[i + 3];
        for (int k = 0; k < 3; ++k) {
            // Divides the alpha back out; an empty pixel becomes black instead of dividing by
            // zero.
            const float straight = a > 0 ? pixels_[i + k] / a : 0;
            bytes[i + k] = static_cast<unsigned char>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
        }
        bytes[i + 3] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
    return bytes;
}

bool Canvas::Save(const std::string& path) const {
    const std::vector<unsigned char> bytes = Bytes();
    return stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}

float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    // Measures from a box shrunk by the radius, which the final subtraction grows back with round
    // corners. With half sizes 10 and radius 2, a point 13 right of the centre has qx 5 and
    // distance 3.
    const float qx = std::fabs(x - cx) - (halfW - radius);
    const float qy = std::fabs(y - cy) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float Segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Position of the nearest point along the segment, 0 at a and 1 at b; the ends must differ, or
    // this divides by zero.
    const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h);
}

float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const float edge = std::min(
        {Segment(x, y, ax, ay, bx, by), Segment(x, y, bx, by, cx, cy), Segment(x, y, cx, cy, ax, ay)});
    auto side = [&](float ux, float uy, float vx, float vy) {
        return (vx - ux) * (y - uy) - (vy - uy) * (x - ux);
    };
    const float s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
    // Inside, the three signs agree, all positive or all negative depending on the winding, so
    // corner order does not matter.
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -edge : edge;
}

} // namespace glyphs
