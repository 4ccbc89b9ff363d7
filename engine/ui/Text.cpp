/*
 * Turns a UTF-8 string with optional markup into glyph quads. RichText decodes the bytes and gives
 * each character its colour, size and weight; LayOut breaks the characters into lines with pens
 * relative to the block's top; Align then shifts the pens into the rect. ForceMeshUpdate runs
 * these steps, searching for a font size first when auto-sizing is on, and leaves the result in
 * layout_, from which OnPopulateMesh emits the quads.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

TARNEL_REGISTER(Text, Graphic) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("enableAutoSizing", &Text::enableAutoSizing)
        .Field("fontSizeMin", &Text::fontSizeMin)
        .Field("fontSizeMax", &Text::fontSizeMax);
}

std::u32string RichText::Decode(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start
        // a sequence.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A bad lead byte or a sequence cut off by the end of the string yields one replacement
        // character, and decoding resumes at the next byte.
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For the bytes C3 A9 it leaves 3, and 3 * 64
        // + 41 = 233, which is U+00E9.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

namespace {
bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        auto [p, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, v[i], 16);
        // Both digits must be consumed, so a pair such as 1g is rejected. out is written after the
        // last pair, so a failure leaves it untouched.
        if (ec != std::errc() || p != hex.data() + 2 * i + 2) return false;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

bool NamedColor(std::string_view name, Color& out) {
    static const std::pair<const char*, Color> named[] = {
        {"white", Color::White()},    {"black", Color::Black()},      {"red", Color::Red()},
        {"green", Color::Green()},    {"blue", Color::Blue()},        {"yellow", Color::Yellow()},
        {"grey", {0.5f, 0.5f, 0.5f}}, {"orange", {1.0f, 0.65f, 0.0f}}};
    for (auto& [n, c] : named)
        if (name == n) return (out = c), true;
    return false;
}
} // namespace

std::vector<RichChar> RichText::Parse(std::string_view utf8, const Color& color, int size, bool bold,
                                      bool markup) {
    const std::u32string s = Decode(utf8);
    std::vector<RichChar> out;
    // The bottom entry is the text's own style, and closing tags cannot pop it. Colours, sizes and
    // bold are tracked apart, so tags of different kinds may overlap without nesting.
    std::vector<Color> colors{color};
    std::vector<int> sizes{size};
    int boldDepth = bold ? 1 : 0;
    int italicDepth = 0;
    auto ascii = [](std::u32string_view v) {
        std::string r;
        for (char32_t c : v)
            r.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return r;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (markup && s[i] == U'<') {
            const size_t close = s.find(U'>', i);
            if (close != std::u32string::npos) {
                const std::string tag = ascii(std::u32string_view(s).substr(i + 1, close - i - 1));
                bool known = true;
                Color c;
                int n = 0;
                // A tag's conditions also do its parsing, so a malformed colour or size falls
                // through to the end as unknown. A tag's colour has its alpha multiplied by the
                // text's, so fading the text fades tagged parts too.
                if (tag == "b")
                    ++boldDepth;
                else if (tag == "/b" && boldDepth > (bold ? 1 : 0))
                    --boldDepth;
                else if (tag == "i")
                    ++italicDepth;
                else if (tag == "/i" && italicDepth > 0)
                    --italicDepth;
                else if (tag == "/color" && colors.size() > 1)
                    colors.pop_back();
                else if (tag == "/size" && sizes.size() > 1)
                    sizes.pop_back();
                else if (tag.rfind("color=", 0) == 0 &&
                         (tag[6] == '#' ? ParseHexColor(std::string_view(tag).substr(7), c)
                                        : NamedColor(std::string_view(tag).substr(6), c)))
                    colors.push_back({c.r, c.g, c.b, c.a * color.a});
                else if (tag.rfind("size=", 0) == 0 &&
                         std::from_chars(tag.data() + 5, tag.data() + tag.size(), n).ptr ==
                             tag.data() + tag.size() &&
                         n > 0)
                    sizes.push_back(n);
                else
                    known = false;
                // An unknown tag is not skipped: its opening bracket is emitted as an ordinary
                // character and the rest follows as text.
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        out.push_back({s[i], colors.back(), sizes.back(), boldDepth > 0});
    }
    return out;
}

Font& Text::UsedFont() const {
    return font ? *font : *Font::Default();
}

std::shared_ptr<Texture> Text::mainTexture() const {
    return UsedFont().atlas();
}

// Pens on baselines from the top of the block at y = 0 down; Align moves them into the rect.
Text::Layout Text::LayOut(int size, float width, bool wrap) {
    Font& f = UsedFont();
    Layout out;
    const int styleSize = size;
    std::vector<RichChar> chars =
        RichText::Parse(text, color, styleSize, fontStyle == FontStyle::Bold, richText);
    // A <size> tag scales with auto-size the way the base size does.
    if (size != fontSize)
        for (RichChar& c : chars)
            if (c.size != styleSize) c.size = std::max(1, c.size * size / std::max(1, fontSize));

    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t lineStart = 0, lastBreak = std::string::npos;
    float x = 0, widthAtBreak = 0;
    auto advance = [&](const RichChar& c) { return f.GetGlyph(c.codepoint, c.size, c.bold).advance; };
    for (size_t i = 0; i < chars.size(); ++i) {
        const RichChar& c = chars[i];
        if (c.codepoint == U'\n') {
            lines.push_back({lineStart, i, x});
            lineStart = i + 1;
            lastBreak = std::string::npos;
            x = 0;
            continue;
        }
        const float a = advance(c);
        // A space does not trigger a wrap; it may hang over the edge. The small tolerance absorbs
        // rounding in the summed widths.
        if (wrap && x + a > width + 0.01f && c.codepoint != U' ') {
            // A line keeps at least one character, so even a width of zero cannot produce endless
            // empty lines.
            if (i > lineStart) {
                if (lastBreak != std::string::npos && lastBreak >= lineStart) {
                    // Break at the last space: the word moves down.
                    lines.push_back({lineStart, lastBreak, widthAtBreak});
                    // The space at the break belongs to neither line. With advances of 10 and a
                    // width of 40, "ab cd" breaks at d: the first line is "ab" with width 20, and
                    // x is measured again as 10 for the c already passed.
                    lineStart = lastBreak + 1;
                    x = 0;
                    for (size_t k = lineStart; k < i; ++k)
                        x += advance(chars[k]);
                } else {
                    // A word longer than the line is cut only as a last resort: the text does not
                    // fit, so auto-size looks for a size at which the word has a line to itself.
                    lines.push_back({lineStart, i, x});
                    lineStart = i;
                    x = 0;
                    out.fits = false;
                }
                lastBreak = std::string::npos;
            }
            if (x + a > width + 0.01f) out.fits = false;
        }
        if (c.codepoint == U' ') {
            lastBreak = i;
            // Taken before the space's advance is added, so a line broken here does not count it.
            widthAtBreak = x;
        }
        x += a;
    }
    // The last line has no terminator to close it. Empty text therefore still gives one line, and
    // a final newline gives an empty one.
    lines.push_back({lineStart, chars.size(), x});

    float y = 0;
    const Font::Metrics base = f.GetMetrics(size, fontStyle == FontStyle::Bold);
    for (const Line& line : lines) {
        // Starting from the base font's metrics gives an empty line its height; larger characters
        // can raise it but smaller ones do not shrink it.
        float ascender = base.ascender, height = base.lineHeight;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Font::Metrics m = f.GetMetrics(chars[i].size, chars[i].bold);
            ascender = std::max(ascender, m.ascender);
            height = std::max(height, m.lineHeight);
        }
        const float baseline = y - ascender;
        float pen = 0;
        float lineWidth = line.width;
        // Trailing spaces do not count towards alignment.
        for (size_t i = line.end; i > line.begin && chars[i - 1].codepoint == U' '; --i)
            lineWidth -= advance(chars[i - 1]);
        for (size_t i = line.begin; i < line.end; ++i) {
            out.chars.push_back({chars[i], {pen, baseline}});
            pen += advance(chars[i]);
        }
        // The stored end indexes out.chars, not chars, because newlines and the spaces at breaks
        // were left out. Align relies on this.
        out.lines.emplace_back(out.chars.size(), lineWidth);
        out.size.x = std::max(out.size.x, lineWidth);
        y -= height * lineSpacing;
    }
    out.size.y = -y;
    return out;
}

void Text::Align(Layout& layout, const UIRect& r) const {
    // Relies on the enum listing nine values row by row: 5 gives 5 % 3 = 2, right, and 5 / 3 = 1,
    // middle.
    const int a = static_cast<int>(alignment);
    const float h = static_cast<float>(a % 3) * 0.5f; // 0 left, 0.5 centre, 1 right
    const float v = static_cast<float>(a / 3) * 0.5f; // 0 upper, 0.5 middle, 1 lower
    const float top = r.y + r.height - (r.height - layout.size.y) * v;
    size_t begin = 0;
    for (auto [end, width] : layout.lines) {
        const float left = r.x + (r.width - width) * h;
        for (size_t i = begin; i < end; ++i)
            layout.chars[i].pen += Vector2(left, top);
        begin = end;
    }
}

void Text::ForceMeshUpdate() {
    UIRect r; // empty without a rect transform
    QuadRect(r);
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    if (enableAutoSizing) {
        // The largest size that fits, by bisection: fitting only gets harder as the size grows.
        int lo = std::max(1, fontSizeMin), hi = std::max(lo, fontSizeMax);
        while (lo < hi) {
            // Rounding up makes lo = mid move forward; with 10 and 11 left, rounding down would
            // try 10 forever. If 23 is the largest fit between 10 and 40, the trials are 25, 17,
            // 21, 23 and 24.
            const int mid = (lo + hi + 1) / 2;
            Layout l = LayOut(mid, r.width, wrap);
            if (l.fits && l.size.y <= r.height + 0.01f && (wrap || l.size.x <= r.width + 0.01f))
                lo = mid;
            else
                hi = mid - 1;
        }
        // The minimum itself is never tried: when nothing larger fits, it is used even if the text
        // overflows.
        fontSize = lo;
    }
    layout_ = LayOut(fontSize, r.width, wrap);
    Align(layout_, r);
}

Vector2 Text::PreferredSize() {
    // Without wrapping the width argument plays no part, so lines end at newlines alone. layout_
    // is left as it was.
    return LayOut(fontSize, 0, false).size;
}

void Text::OnPopulateMesh(std::vector<UIVertex>& quads) {
    ForceMeshUpdate();
    Font& f = UsedFont();
    for (const Placed& p : layout_.chars) {
        const Font::Glyph& g = f.GetGlyph(p.ch.codepoint, p.ch.size, p.ch.bold);
        // Glyphs without an area, such as a space usually is, have already moved the pen and need
        // no quad.
        if (g.size.x <= 0 || g.size.y <= 0) continue;
        // Rounding just the lower corner and adding the exact size keeps the glyph unstretched. A
        // pen at 10.3 with a bearing of 1 starts its quad at 11.
        const Vector2 lo{std::round(p.pen.x + g.bearing.x), std::round(p.pen.y + g.bearing.y - g.size.y)};
        AddQuad(quads, lo, lo + g.size, p.ch.color, g.uvMin, g.uvMax);
    }
}

} // namespace engine
