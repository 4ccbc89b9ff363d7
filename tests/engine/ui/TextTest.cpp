/*
 * Checks text from markup to placed quads, and the translations shown in it. The markup tests call
 * the parser alone and compare its styled characters one by one. The layout tests create Text
 * objects under the fixture's canvas and measure the corners that BuildQuads returns, or the size
 * that auto-sizing writes back to fontSize. The chosen language is static state shared by the
 * tests, so those that switch it end in English again.
 */
#include "UiFixture.h"

#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using test::UiTest;

// One parse and what it should give; expectStyle holds one entry for each code point of
// expectText, not for each byte of the markup.
struct RichCase {
    const char* name;
    const char* markup;
    std::u32string expectText;
    // Per character: red channel (of a white base), size and bold.
    std::vector<std::tuple<float, int, bool>> expectStyle;
};

class RichTextParsing : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParsing, TagsStyleTheCharactersAndLeaveTheText) {
    const RichCase& c = GetParam();
    // The base colour is black and the base size 20, so a red channel of 1 or another size can
    // only have come from a tag.
    const auto chars = RichText::Parse(c.markup, Color(0, 0, 0, 1), 20, false, true);
    std::u32string text;
    for (const RichChar& ch : chars)
        text.push_back(ch.codepoint);
    EXPECT_EQ(text, c.expectText);
    // An ASSERT, because the loop indexes expectStyle by the position in chars.
    ASSERT_EQ(chars.size(), c.expectStyle.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_FLOAT_EQ(chars[i].color.r, std::get<0>(c.expectStyle[i])) << i;
        EXPECT_EQ(chars[i].size, std::get<1>(c.expectStyle[i])) << i;
        EXPECT_EQ(chars[i].bold, std::get<2>(c.expectStyle[i])) << i;
    }
}

// In SizeNests the inner closing tag goes back to the enclosing 30, not to the base 20. A tag that
// is unknown or has a bad value stays in the text as ordinary characters: <color=#12> is 11 of
// them, and the a makes 12. In Utf8 five bytes of text become two characters.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextParsing,
    ::testing::Values(
        RichCase{"Plain", "ab", U"ab", {{0, 20, false}, {0, 20, false}}},
        RichCase{"HexColour",
                 "a<color=#FF0000>b</color>c",
                 U"abc",
                 {{0, 20, false}, {1, 20, false}, {0, 20, false}}},
        RichCase{
            "NamedColourAndBold", "<b><color=red>x</color></b>y", U"xy", {{1, 20, true}, {0, 20, false}}},
        RichCase{"SizeNests",
                 "<size=30>a<size=10>b</size>c</size>",
                 U"abc",
                 {{0, 30, false}, {0, 10, false}, {0, 30, false}}},
        RichCase{"UnknownTagStays",
                 "<u>a",
                 U"<u>a",
                 {{0, 20, false}, {0, 20, false}, {0, 20, false}, {0, 20, false}}},
        RichCase{"BadColourStays", "<color=#12>a", U"<color=#12>a",
                 std::vector<std::tuple<float, int, bool>>(12, {0, 20, false})},
        RichCase{"Utf8", "\xC3\xBC<b>\xE2\x82\xAC</b>", U"\u00FC\u20AC", {{0, 20, false}, {0, 20, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextAlpha, ATagColourKeepsTheBaseAlpha) {
    // The tag gives red, green and blue only, so the alpha of 0.5 must come from the base. It also
    // has no closing tag and still applies up to the end of the string.
    const auto chars = RichText::Parse("<color=#00FF00>a", Color(1, 1, 1, 0.5f), 12, false, true);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_FLOAT_EQ(chars[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(chars[0].color.g, 1.0f);
}

class TextLayout : public UiTest {
protected:
    // Creates the text under the canvas with a centred pivot, so a size of {400, 200} gives a
    // local rect of -200..200 by -100..100, which the expected numbers below are measured in.
    Text* AddText(const std::string& s, Vector2 size) {
        RectTransform* rt = RectTransform::Create("Text", canvasRect);
        rt->sizeDelta = size;
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        return t;
    }
    // The bounds of the built quads in local space.
    static UIRect Bounds(Text& t) {
        // Starts inverted, so that the first corner replaces both limits. Text that yields no
        // quads would leave it inverted, so callers pass text with visible glyphs.
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        // The quads are built anew on each call, which lets a test change a field and measure
        // again without running a frame.
        for (const UIVertex& v : t.BuildQuads()) {
            lo = glm::min(lo, Vector2(v.position));
            hi = glm::max(hi, Vector2(v.position));
        }
        return UIRect::MinMax(lo, hi);
    }
};

TEST_F(TextLayout, AlignmentPutsTheTextInTheNineParts) {
    Text* t = AddText("Play", {400, 200});
    t->fontSize = 24;
    t->alignment = TextAnchor::UpperLeft;
    const UIRect ul = Bounds(*t);
    // The bounds are those of the glyphs, not of the lines, so they only come near the rect's
    // edges: within 3 units at the side, and within one font size of 24 at the top.
    EXPECT_NEAR(ul.x, -200, 3);
    EXPECT_GT(ul.y + ul.height, 100 - 24);
    t->alignment = TextAnchor::MiddleCenter;
    const UIRect mc = Bounds(*t);
    EXPECT_NEAR(mc.center().x, 0, 3);
    EXPECT_NEAR(mc.center().y, 0, 6);
    t->alignment = TextAnchor::LowerRight;
    const UIRect lr = Bounds(*t);
    EXPECT_NEAR(lr.x + lr.width, 200, 3);
    EXPECT_LT(lr.y, -100 + 12);
}

TEST_F(TextLayout, LongTextWrapsIntoLinesWithinTheWidth) {
    Text* t = AddText("one two three four five six", {120, 300});
    t->fontSize = 20;
    const UIRect b = Bounds(*t);
    EXPECT_LE(b.width, 120.5f);
    EXPECT_GT(b.height, 2 * 20) << "three lines or more";
    // Without wrapping the rect's width of 120 no longer limits the line.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_GT(Bounds(*t).width, 120) << "one long line";
}

TEST_F(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
    Text* t = AddText("Reset progress", {300, 60});
    t->enableAutoSizing = true;
    t->fontSizeMin = 8;
    t->fontSizeMax = 200;
    // Runs the fit at once; the chosen size can then be read from fontSize.
    t->ForceMeshUpdate();
    const int fitted = t->fontSize;
    EXPECT_GT(fitted, 8);
    EXPECT_LT(fitted, 200);
    EXPECT_LE(t->PreferredSize().x, 300.5f);
    EXPECT_LE(t->PreferredSize().y, 60.5f);
    // Set by hand with no new fit, so PreferredSize measures this very size. Exceeding one of the
    // two limits is enough to show that the fit could not have been larger.
    t->fontSize = fitted + 1;
    EXPECT_TRUE(t->PreferredSize().x > 300 || t->PreferredSize().y > 60) << "one size more does not fit";

    t->fontSizeMax = 12;
    t->ForceMeshUpdate();
    EXPECT_EQ(t->fontSize, 12) << "the maximum bounds the fit";
}

// Wrapping breaks lines at spaces. A word wider than the line does not fit, so auto-size shrinks the
// text until its longest word has a line to itself; only where even the smallest size is too large is
// the word cut, and then still inside the rect.
TEST_F(TextLayout, AutoSizeShrinksALongWordRatherThanCutIt) {
    struct Case {
        const char* text;
        const char* longest;
        Vector2 size;
        int min;
    };
    // The literals are split after \xbc because a hex escape takes in every hex digit that
    // follows, and the c of "cksetzen" is one. The other escapes are followed by n or t, which end
    // them.
    const Case cases[] = {
        {"Fortschritt zur\xc3\xbc"
         "cksetzen",
         "zur\xc3\xbc"
         "cksetzen",
         {150, 160},
         8},
        {"Linksh\xc3\xa4nder-Steuerung", "Linksh\xc3\xa4nder-Steuerung", {200, 90}, 8},
        {"Kamera Gl\xc3\xa4ttung und Bildwiederholrate", "Bildwiederholrate", {180, 200}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text* t = AddText(c.text, c.size);
        t->enableAutoSizing = true;
        t->fontSizeMin = c.min;
        t->fontSizeMax = 80;
        t->ForceMeshUpdate();
        // The word alone in a rect far too large to wrap it, so its preferred width is its uncut
        // width at the fitted size.
        Text* word = AddText(c.longest, {1000, 1000});
        word->fontSize = t->fontSize;
        EXPECT_LE(word->PreferredSize().x, c.size.x + 0.5f) << "the longest word is cut at " << t->fontSize;
        // Checks the fit from the other side: three sizes more must be too wide for the rect, so
        // the word's width is what held the size down.
        word->fontSize = t->fontSize + 3;
        EXPECT_GT(word->PreferredSize().x, c.size.x) << "auto-size shrank further than the word asks";
        EXPECT_LE(Bounds(*t).width, c.size.x + 0.5f);
    }

    Text* tooLong = AddText("Donaudampfschifffahrtsgesellschaft", {60, 100});
    tooLong->enableAutoSizing = true;
    tooLong->fontSizeMin = 14;
    tooLong->fontSizeMax = 40;
    tooLong->ForceMeshUpdate();
    // The fit stops at fontSizeMin even though the word is still too wide there; only then is the
    // word broken.
    EXPECT_EQ(tooLong->fontSize, 14) << "the smallest size";
    EXPECT_LE(Bounds(*tooLong).width, 60.5f) << "cut, as a last resort, inside the rect";
}

// Shifts the top half of every quad to the right, as a tilt effect does.
struct Tilt : Behaviour, IMeshModifier {
    // Works in the text's local space, where y = 0 is the pivot's height; only corners above it
    // move.
    void ModifyMesh(std::vector<UIVertex>& quads) override {
        for (UIVertex& v : quads)
            if (v.position.y > 0) v.position.x += 10;
    }
};

TEST_F(TextLayout, MeshModifiersRewriteTheQuadsWhileEnabled) {
    Text* t = AddText("I", {100, 100});
    // Centred, so that the glyph's quad reaches across y = 0 and has corners on both sides of the
    // modifier's limit.
    t->alignment = TextAnchor::MiddleCenter;
    auto* tilt = t->gameObject()->AddComponent<Tilt>();
    const auto tilted = t->BuildQuads();
    tilt->SetEnabled(false);
    const auto plain = t->BuildQuads();
    // The modifier moves corners without adding or removing any, so the two lists can be compared
    // index by index.
    ASSERT_EQ(tilted.size(), plain.size());
    ASSERT_FALSE(plain.empty());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_FLOAT_EQ(tilted[i].position.x - plain[i].position.x, plain[i].position.y > 0 ? 10.0f : 0.0f);
}

TEST_F(TextLayout, ALocalizedTextFollowsTheLanguage) {
    LocalizationManager::RefreshSources();
    // A language can be asked for by its name or by its code; SetLanguage below takes both as
    // well.
    ASSERT_TRUE(LocalizationManager::IsLanguageAvailable("English"));
    ASSERT_TRUE(LocalizationManager::IsLanguageAvailable("de"));
    EXPECT_FALSE(LocalizationManager::IsLanguageAvailable("Klingon"));
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");

    Text* t = AddText("", {200, 50});
    auto* label = t->gameObject()->AddComponent<Localize>();
    // The translation is written into the Text on the same object at once, without a frame in
    // between.
    label->SetTerm("buttons/play");
    EXPECT_EQ(t->text, "Play");
    int changes = 0;
    // The callback holds a reference to a local variable while the event is static, so it has to
    // be removed before the test returns.
    auto id = LocalizationManager::onLanguageChanged().Add([&] { ++changes; });
    EXPECT_TRUE(LocalizationManager::SetLanguage("German"));
    EXPECT_EQ(t->text, "Spielen");
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "de");
    label->SetTerm("buttons/continue");
    EXPECT_EQ(t->text, "Weiter");
    EXPECT_FALSE(LocalizationManager::SetLanguage("Klingon"));
    EXPECT_TRUE(LocalizationManager::SetLanguage("en"));
    // The term set while German was active is kept and translated again on the switch.
    EXPECT_EQ(t->text, "Continue");
    // German and en count; the refused Klingon changes nothing and sends no event.
    EXPECT_EQ(changes, 2);
    LocalizationManager::onLanguageChanged().Remove(id);
}

TEST(LocalizationTables, EveryLanguageHasEveryEnglishTerm) {
    LocalizationManager::RefreshSources();
    const auto languages = LocalizationManager::GetAllLanguages();
    ASSERT_GE(languages.size(), 2u);
    const std::vector<std::string> terms = {"buttons/continue",
                                            "buttons/play",
                                            "buttons/back",
                                            "buttons/reset_level",
                                            "buttons/reset_progress",
                                            "settings/quality_0",
                                            "settings/quality_1",
                                            "settings/quality_2",
                                            "tutorial/pc_look",
                                            "tutorial/ps4_move_left",
                                            "tutorial/xbox_look_right"};
    for (const std::string& language : languages) {
        LocalizationManager::SetLanguage(language);
        for (const std::string& term : terms) {
            bool found = false;
            // The flag is what tells a missing term, so the returned text is not looked at.
            LocalizationManager::GetTranslation(term, &found);
            EXPECT_TRUE(found) << term << " in " << language;
        }
        bool found = false;
        // The key is built from the language's name, so a newly added language needs an entry for
        // it in each table.
        LocalizationManager::GetTranslation("settings/language_" + language, &found);
        EXPECT_TRUE(found) << "its own name in " << language;
    }
    // The loop leaves the last language active, while other tests expect to start in English.
    LocalizationManager::SetLanguage("English");
}

} // namespace
} // namespace engine
