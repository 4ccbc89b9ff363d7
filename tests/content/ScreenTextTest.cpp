// The host scene's screen texts, in every language the game offers: each one's glyphs lie on the screen,
// so no caption, label or notice is cut off at an edge, no text of the settings panel runs into one of
// its controls but its own, and no text that sizes itself breaks a line inside a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/content/ContentFixture.h"

namespace {

class ScreenTextTest : public ContentTest {
protected:
    ~ScreenTextTest() override { engine::LocalizationManager::SetLanguage("English"); }

    // The first word of a wrapping text that is wider than the text's rect at the size it is drawn at,
    // so the line breaks inside it; empty when every word has room.
    static std::string WordCutIn(engine::Text& text) {
        if (text.horizontalOverflow != engine::HorizontalWrapMode::Wrap) return {};
        const std::string whole = text.text;
        const float width = text.rectTransform()->rect().width;
        std::string cut;
        size_t begin = 0;
        while (cut.empty() && begin < whole.size()) {
            size_t end = whole.find_first_of(" \n", begin);
            if (end == std::string::npos) end = whole.size();
            text.text = whole.substr(begin, end - begin);
            if (text.PreferredSize().x > width + 0.5f) cut = text.text;
            begin = end + 1;
        }
        text.text = whole;
        text.ForceMeshUpdate();
        return cut;
    }
};

TEST_F(ScreenTextTest, HostSceneTextsLieOnTheScreenInEveryLanguage) {
    StoreReturningPlayer(1);
    BootToMenu();
    engine::Scene* host = Loaded("MainMenu");
    ASSERT_NE(host, nullptr);
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    constexpr float Slack = 1.0f;

    std::vector<std::string> findings;
    engine::GameObject* settings = gui->settingsContainerGO.Get();
    ASSERT_NE(settings, nullptr);
    auto InsideSettings = [&](const engine::Component* c) {
        for (const engine::Transform* t = c->transform(); t; t = t->parent())
            if (t->gameObject() == settings) return true;
        return false;
    };
    const std::vector<std::string> languages = engine::LocalizationManager::GetAllLanguages();
    ASSERT_FALSE(languages.empty());
    for (const std::string& language : languages) {
        ASSERT_TRUE(engine::LocalizationManager::SetLanguage(language));
        struct Drawn {
            engine::Text* text;
            engine::Vector4 box; // left, bottom, right, top
        };
        std::vector<Drawn> drawn;
        // Panels that are shut now are laid out and worded as they would be when opened.
        for (engine::Component* c : ComponentsOf(host))
            if (auto* localize = dynamic_cast<engine::Localize*>(c)) localize->OnLocalize();
        for (engine::Component* c : ComponentsOf(host)) {
            auto* canvas = dynamic_cast<engine::Canvas*>(c);
            if (!canvas || canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay ||
                !canvas->isRootCanvas())
                continue;
            canvas->UpdateLayout();
            for (engine::Text* text : canvas->GetComponentsInChildren<engine::Text>(true)) {
                if (text->text.empty() || text->color.a <= 0) continue;
                text->ForceMeshUpdate();
                std::vector<engine::UIVertex> quads;
                text->BuildQuads(quads);
                float lo = screen.x, hi = 0, bottom = screen.y, top = 0;
                for (const engine::UIVertex& v : quads) {
                    const engine::Vector3 p = text->transform()->TransformPoint(v.position);
                    lo = std::min(lo, p.x), hi = std::max(hi, p.x);
                    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
                }
                if (quads.empty()) continue;
                // Only the smallest size of an auto-size text may cut a word, as a last resort.
                if (!text->enableAutoSizing || text->fontSize > text->fontSizeMin)
                    if (const std::string cut = WordCutIn(*text); !cut.empty())
                        findings.push_back(language + ": " + NameOf(text) + " \"" + text->text +
                                           "\" cuts \"" + cut + "\" at size " +
                                           std::to_string(text->fontSize));
                if (InsideSettings(text)) drawn.push_back({text, {lo, bottom, hi, top}});
                if (lo < -Slack || bottom < -Slack || hi > screen.x + Slack || top > screen.y + Slack)
                    findings.push_back(language + ": " + NameOf(text) + " \"" + text->text + "\" spans x " +
                                       std::to_string(lo) + ".." + std::to_string(hi) + ", y " +
                                       std::to_string(bottom) + ".." + std::to_string(top));
            }
        }
        for (engine::Selectable* control : settings->GetComponentsInChildren<engine::Selectable>(true)) {
            auto* rect = dynamic_cast<engine::RectTransform*>(control->transform());
            if (!rect) continue;
            const auto corners = rect->GetWorldCorners();
            const engine::Vector4 area{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
            for (const Drawn& d : drawn) {
                bool own = false;
                for (const engine::Transform* t = d.text->transform(); t && !own; t = t->parent())
                    own = t == rect;
                if (!own && d.box.x < area.z - Slack && area.x + Slack < d.box.z &&
                    d.box.y < area.w - Slack && area.y + Slack < d.box.w)
                    findings.push_back(language + ": " + NameOf(d.text) + " \"" + d.text->text +
                                       "\" runs into " + NameOf(control));
            }
        }
    }
    EXPECT_EQ(findings, std::vector<std::string>{});
}

} // namespace
