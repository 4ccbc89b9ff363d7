#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };

// One character of a text with the style its tags gave it.
struct RichChar {
    char32_t codepoint = 0;
    Color color = Color::White();
    int size = 0;
    bool bold = false;
};

// Rich-text markup: <color=#rrggbb>, <color=#rrggbbaa> or <color=name>, <b>, <i> (shown upright) and
// <size=N>, each closed by its end tag. A tag that is not one of these stays in the text as written.
class RichText {
public:
    static std::vector<RichChar> Parse(std::string_view utf8, const Color& color, int size, bool bold,
                                       bool markup);
    static std::u32string Decode(std::string_view utf8);
};

// Lines of characters laid out in a rect, with alignment, wrapping and auto-size.
class Text : public Graphic {
    TARNEL_OBJECT(Text)
public:
    std::string text;
    // The size to draw at; with auto-size, the one that fitted at the last layout.
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // The largest size from fontSizeMin to fontSizeMax at which the text fits its rect.
    bool enableAutoSizing = false;
    int fontSizeMin = 10;
    int fontSizeMax = 72;
    // None: the default font.
    std::shared_ptr<Font> font;

    void SetText(const std::string& value) { text = value; }
    // Lays the text out now, so fontSize and the quads reflect this frame's values.
    void ForceMeshUpdate();
    // The laid-out size of the text at the current font size.
    Vector2 PreferredSize();

    std::shared_ptr<Texture> mainTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UIVertex>& quads) override;
    // Drawing lays the text out, and auto-size keeps the size that fitted: a text is built even when
    // transparent.
    bool AlphaFollowsColor() const override { return false; }

private:
    struct Placed {
        RichChar ch;
        Vector2 pen; // baseline position in local space
    };
    struct Layout {
        std::vector<Placed> chars;
        // Per line: the end of its chars and its width without trailing spaces.
        std::vector<std::pair<size_t, float>> lines;
        Vector2 size{0, 0};
        bool fits = true;
    };
    Font& UsedFont() const;
    Layout LayOut(int size, float width, bool wrap);
    // Moves the pens from the block's top left into the rect by the alignment.
    void Align(Layout& layout, const UIRect& r) const;
    Layout layout_;
};

} // namespace engine
