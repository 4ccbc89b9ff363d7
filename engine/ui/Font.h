#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/math/Math.h"
#include "engine/render/AlphaTexture.h"

namespace engine {

// A typeface with a regular and a bold face, rasterised by FreeType into one glyph atlas on demand.
class Font {
public:
    struct Glyph {
        Vector2 size{0, 0};    // pixels
        Vector2 bearing{0, 0}; // from the pen on the baseline to the bitmap's top left, y up
        float advance = 0;
        Vector2 uvMin{0, 0}, uvMax{0, 0};
    };
    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0; // descender negative
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Faces from files under assets/; null (logged) when the regular face cannot be read. Without a
    // bold face bold text uses the regular one.
    static std::shared_ptr<Font> Load(const std::string& regularPath, const std::string& boldPath = "");
    // DejaVu Sans, shipped in assets/fonts.
    static std::shared_ptr<Font> Default();

    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold);
    Metrics GetMetrics(int pixelSize, bool bold);
    // White with the coverage in alpha, with the glyphs rasterised so far. Glyph uvs are valid for the
    // atlas generation they came from.
    const std::shared_ptr<AlphaTexture>& atlas() const { return atlas_; }
    // Bumped when a full atlas is cleared and every glyph must be looked up again.
    int atlasGeneration() const { return generation_; }

    static constexpr int kAtlasSize = 1024;

private:
    Font() = default;
    struct Face;
    Face* FaceFor(bool bold);
    void ClearAtlas();
    bool Pack(int w, int h, int& x, int& y);

    std::unique_ptr<Face> regular_, bold_;
    std::map<std::tuple<char32_t, int, bool>, Glyph> glyphs_;
    std::shared_ptr<AlphaTexture> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int generation_ = 0;
};

} // namespace engine
