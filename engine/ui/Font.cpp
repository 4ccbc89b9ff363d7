/*
 * Opens font files through FreeType and turns characters into glyphs packed in one alpha texture.
 * GetGlyph looks in the glyph map first; on a miss it renders the character, asks Pack for room
 * and copies the coverage into the atlas. When Pack finds no room, the atlas and the map are
 * emptied together and the generation goes up, so uvs held from before must be fetched again. Both
 * faces share the atlas, while each remembers its own current pixel size.
 */
#include "engine/ui/Font.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace engine {

namespace {
// Started once, on first use. It stays null if FreeType failed, which open checks before making a
// face.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("FreeType could not start");
        return l;
    }();
    return library;
}
} // namespace

struct Font::Face {
    FT_Face face = nullptr;
    // 0 until the first SetSize. Callers clamp to at least 1, so the first call always reaches
    // FreeType.
    int size = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    void SetSize(int pixels) {
        if (size == pixels) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        size = pixels;
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& regularPath, const std::string& boldPath) {
    auto open = [](const std::string& path) -> std::unique_ptr<Face> {
        if (!Library()) return nullptr;
        auto f = std::make_unique<Face>();
        if (FT_New_Face(Library(), Assets::PathOf(path).c_str(), 0, &f->face) != 0) {
            // Cleared so that the destructor does not release a face that never opened.
            f->face = nullptr;
            return nullptr;
        }
        return f;
    };
    std::shared_ptr<Font> font(new Font());
    font->regular_ = open(regularPath);
    if (!font->regular_) {
        Log::Error("Cannot read the font '" + regularPath + "'");
        return nullptr;
    }
    // An unreadable bold file does not fail the load: bold_ stays null and FaceFor falls back to
    // the regular face.
    if (!boldPath.empty()) font->bold_ = open(boldPath);
    font->atlas_ = std::make_shared<AlphaTexture>(kAtlasSize, kAtlasSize);
    font->atlas_->SetFilter(FilterMode::Bilinear);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = Load("fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf");
    return font;
}

Font::Face* Font::FaceFor(bool bold) {
    return bold && bold_ ? bold_.get() : regular_.get();
}

Font::Metrics Font::GetMetrics(int pixelSize, bool bold) {
    Face* f = FaceFor(bold);
    f->SetSize(std::max(1, pixelSize));
    // FreeType gives these in 64ths of a pixel, so 1216 becomes 19.0.
    const FT_Size_Metrics& m = f->face->size->metrics;
    return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
            static_cast<float>(m.height) / 64.0f};
}

void Font::ClearAtlas() {
    glyphs_.clear();
    atlas_->Clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    ++generation_;
}

// Shelf packing with a pixel of air around each glyph so bilinear sampling stays inside it.
bool Font::Pack(int w, int h, int& x, int& y) {
    // With shelfX_ at 1010, a glyph 20 wide needs 1031 and starts a new shelf; if the old one
    // began at 1 and was 18 high, the new one begins at 20.
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// The reference holds until ClearAtlas empties the map, which a later lookup may cause.
const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize, bool bold) {
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_tuple(codepoint, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Face* f = FaceFor(bold);
    f->SetSize(pixelSize);
    Glyph g;
    // A character that fails to load is stored as an empty glyph, so it is not tried again until
    // the atlas is cleared.
    if (FT_Load_Char(f->face, codepoint, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = f->face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.size = {static_cast<float>(bm.width), static_cast<float>(bm.rows)};
        g.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        if (w > 0 && h > 0) {
            int x = 0, y = 0;
            if (!Pack(w, h, x, y)) {
                ClearAtlas();
                f->SetSize(pixelSize);
                FT_Load_Char(f->face, codepoint, FT_LOAD_RENDER);
                // A glyph too large even for the empty atlas is kept with its size and advance,
                // but zero uvs.
                if (!Pack(w, h, x, y)) return glyphs_[key] = g;
            }
            // Bitmap rows run top down; atlas rows bottom up, so the glyph's top is its highest row. New
            // glyphs reach the GPU once, at the atlas's next use.
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    atlas_->Set(x + col, y + (h - 1 - row),
                                f->face->glyph->bitmap.buffer[row * f->face->glyph->bitmap.pitch + col]);
            const float s = static_cast<float>(kAtlasSize);
            g.uvMin = {x / s, y / s};
            g.uvMax = {(x + w) / s, (y + h) / s};
        }
    }
    return glyphs_[key] = g;
}

} // namespace engine
