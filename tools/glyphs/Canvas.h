#pragma once
#include <functional>
#include <string>
#include <vector>

namespace glyphs {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// An RGBA image drawn with signed distance shapes: each shape gives, per pixel centre, its distance
// in pixels from the outline (negative inside), and is covered over one pixel of the edge so the
// glyph stays smooth at any size it is drawn.
class Canvas {
public:
    using Distance = std::function<float(float x, float y)>;

    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Fills the inside of the shape with the colour, over what is there.
    void Fill(const Distance& shape, Rgba color);
    // Paints a band of this width centred on the outline.
    void Stroke(const Distance& shape, float width, Rgba color);
    // Paints the colour with a coverage from 0 to 1 given per pixel centre, for soft light.
    void Shade(const std::function<float(float x, float y)>& coverage, Rgba color);
    // The image as straight (not premultiplied) RGBA bytes, row by row from the top.
    std::vector<unsigned char> Bytes() const;
    // Writes a PNG; false when the file cannot be written.
    bool Save(const std::string& path) const;

private:
    void Blend(int x, int y, Rgba color, float coverage);

    int width_, height_;
    std::vector<float> pixels_; // premultiplied RGBA
};

// Distances of the shapes the glyphs are made of, in pixel units with y down.
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float Circle(float x, float y, float cx, float cy, float radius);
float Segment(float x, float y, float ax, float ay, float bx, float by);
// A triangle given by its corners in any order.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);

} // namespace glyphs
