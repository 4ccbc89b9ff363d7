// Past the last chapter, Play leads to the teaser scene under the cover, and from it back to the menu.
#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIAlpha.h"
#include "tests/content/ContentFixture.h"

namespace {

// Stored as the returning player's progress before the boot; with this record, Play loads
// FutureLevels.
constexpr int PastTheLastChapter = 8;

class TeaserSceneTest : public ContentTest {
protected:
    // A left click with the real mouse at the middle of an on-screen control.
    void ClickOn(engine::GameObject* control) {
        // A failed ASSERT leaves only this helper. The calling test runs on with the failure
        // recorded, so a null from PlayButton ends here before it is dereferenced.
        ASSERT_NE(control, nullptr);
        auto* rect = dynamic_cast<engine::RectTransform*>(control->transform());
        ASSERT_NE(rect, nullptr);
        const auto c = rect->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their average is the centre: (100, 40) and
        // (300, 80) give (200, 60).
        const engine::Vector2 point((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
        ASSERT_TRUE(rect->ContainsScreenPoint(point, nullptr)) << control->name << " is not on the screen";
        // Move, press and release each get a frame of their own, so the UI meets the pointer over
        // the control before the button goes down, and sees it held for a frame before it comes
        // up.
        h->Inject([point](engine::InputState& s) { s.InjectMouseMove(point); });
        h->RunFrames(1);
        h->Inject([](engine::InputState& s) { s.InjectMouseButton(0, true); });
        h->RunFrames(1);
        h->Inject([](engine::InputState& s) { s.InjectMouseButton(0, false); });
        h->RunFrames(1);
    }
    void PressEscape() {
        // The release gets its own frame too, so Escape is not left held for whatever the test
        // does next.
        h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, true); });
        h->RunFrames(1);
        h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, false); });
        h->RunFrames(1);
    }
    bool Covered() const { return gui->fade && gui->fade->gameObject()->activeSelf(); }
    // The current screen alone does not prove the return: the cover must also be off, the teaser
    // scene unloaded and the menu canvas active along with all its parents.
    bool InMenu() const {
        return gui->CurrentScreen() == ActiveScreen::menu && !Covered() && !Loaded("FutureLevels") &&
               gui->_menuCanvas->gameObject()->activeInHierarchy();
    }

    // The main menu's Play, once the menu has faded in.
    engine::GameObject* PlayButton() {
        engine::Transform* play = gui->_menuCanvas->transform()->Find("TapToPlay");
        // EXPECT and an early return stand in for ASSERT, which cannot be used in a function that
        // returns a value.
        EXPECT_NE(play, nullptr);
        if (!play) return nullptr;
        EXPECT_TRUE(RunUntil([&] { return play->gameObject()->activeInHierarchy() && !Covered(); }, 5));
        RunSeconds(1);
        return play->gameObject();
    }
    // Play from the main menu, until the teaser is shown and its loading overlay gone.
    void EnterTeaser() {
        StoreReturningPlayer(PastTheLastChapter);
        BootToMenu();
        ClickOn(PlayButton());
        ASSERT_TRUE(RunUntil([&] { return Loaded("FutureLevels") != nullptr; }, 10))
            << "Play does not reach it";
        // The scene can count as loaded while the loading overlay still lies over it, so the
        // overlay is waited for separately.
        ASSERT_TRUE(RunUntil([&] { return !gui->loadingGO->activeSelf(); }, 5));
        EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::future);
        EXPECT_EQ(h->engine().activeScene(), Loaded("FutureLevels"));
    }
};

TEST_F(TeaserSceneTest, PlayPastTheLastChapterShowsTheTeaserAboveTheCoverWithNoPause) {
    EnterTeaser();
    RunSeconds(1);
    ASSERT_TRUE(Covered()) << "the cover stays on";
    auto* teaser = engine::GameObject::Find("FutureCanvas")->GetComponent<engine::Canvas>();
    auto* cover = gui->fade->GetComponentInParent<engine::Canvas>();
    ASSERT_TRUE(teaser && cover);
    EXPECT_GT(teaser->sortingOrder, cover->sortingOrder) << "the teaser is drawn over the cover";
    PressEscape();
    EXPECT_FALSE(gui->IsPaused()) << "the teaser does not pause";
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::future);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(LoadFindings().empty()) << LoadFindings().front();
}

TEST_F(TeaserSceneTest, ItsMenuButtonLeadsBackOnceUsable) {
    EnterTeaser();
    engine::GameObject* button = engine::GameObject::Find("MenuButton");
    ASSERT_NE(button, nullptr);
    // This click comes as soon as the overlay is gone and must do nothing: a second later the
    // teaser has to be loaded still.
    ClickOn(button);
    RunSeconds(1);
    EXPECT_NE(Loaded("FutureLevels"), nullptr) << "the button is not usable at first";
    // Some 4.5 s after the first click the button must have become interactable, and the same
    // click now has to work.
    RunSeconds(3.5);
    ASSERT_TRUE(button->GetComponent<engine::Selectable>()->interactable);
    ClickOn(button);
    ASSERT_TRUE(RunUntil([&] { return InMenu(); }, 6)) << "the button does not lead back";
    EXPECT_TRUE(LoadFindings().empty()) << LoadFindings().front();
}

TEST_F(TeaserSceneTest, LeftAloneItReturnsToTheMenuByItself) {
    EnterTeaser();
    // No input is sent while waiting, so only the teaser itself can bring the menu back.
    ASSERT_TRUE(RunUntil([&] { return InMenu(); }, 40)) << "the teaser never leads back";
    // Play again leads to the same teaser: the record is past the last chapter still.
    ClickOn(PlayButton());
    EXPECT_TRUE(RunUntil([&] { return Loaded("FutureLevels") != nullptr; }, 10));
}

} // namespace
