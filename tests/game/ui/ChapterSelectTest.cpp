// The chapter list of the real host scene: its tiles as the stored record has them, the choice a click
// makes between a chapter in order and a replay, and the scroll strip.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "engine/input/InputState.h"
#include "game/foundation/Achievement.h"
#include "game/input/InputManager.h"
#include "game/ui/LevelView.h"
#include "tests/game/ui/ShellFixture.h"

namespace {

// Position i means the same chapter here, in kChapterIds and in the list of tiles. The tests also
// build the preview's texture path and the scene's JSON path from these names.
const char* const kChapterScenes[] = {"Tutorial", "Chapter1", "Chapter2", "Chapter3",
                                      "Chapter4", "Chapter5", "Chapter6", "Chapter7"};
// The names the records carry. They cannot be worked out from the chapter's number: index 3 is
// "level_maze" and index 5 "level_stonehenge".
const char* const kChapterIds[] = {"tutorial", "level1",           "level2",        "level_maze",
                                   "level4",   "level_stonehenge", "level_8stones", "level_planetarium"};

// Drives the chapter list through mouse or pad input and reads the results from the tiles, the
// settings and the stored record. A test builds its data with Progress, hands it to OpenList, then
// picks a tile with ChooseTile; one that repeats this in a loop resets h before the next pass
// boots again.
class ChapterSelect : public ShellTest {
protected:
    // Chapters 0 to completed - 1 done, in order, each with a record; started also has a record.
    static SaveData Progress(int completed, int started, int currentLevel) {
        // Progress(3, 4, 3) gives records for tutorial, level1, level2 and level_maze, with the
        // first three completed and listed in gameProgress. completed must not exceed started,
        // since the loop ends at started, and started may be 8 at most, the length of kChapterIds.
        SaveData data = ReturningPlayer(currentLevel);
        data.levelsProgress.emplace();
        for (int i = 0; i < started; ++i) {
            auto record = std::make_shared<LevelProgress>(kChapterIds[i], true);
            record->isPlayed = true;
            record->isCompleted = i < completed;
            data.levelsProgress->push_back(record);
            if (i < completed) data.gameProgress.push_back(kChapterIds[i]);
        }
        return data;
    }
    // How the player opens the list and a tile: the mouse, or a pad alone.
    enum class Hand { Mouse, Pad };
    static const char* Name(Hand hand) { return hand == Hand::Pad ? "pad" : "mouse"; }

    // From the menu's Chapters button, with a click or with the d-pad and Cross, until the list has
    // scaled in.
    void OpenList(const SaveData& data, Hand hand = Hand::Mouse) {
        // The record has to be stored before Boot, which starts the game from it. A fatal
        // assertion below ends this helper but not the test that called it.
        StoreRecord(data);
        Boot();
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
        if (hand == Hand::Pad) {
            TakePad();
            PadPress(engine::GamepadButton::DpadDown);
            SelectByPad(Control("Chapters"), engine::GamepadButton::DpadLeft);
            PadPress(engine::GamepadButton::South);
        } else {
            ClickOn(Control("Chapters"));
        }
        // The current screen alone is not enough: input stays blocked while the list scales in,
        // and the tiles are not yet at their final places.
        ASSERT_TRUE(RunUntil(
            [&] { return gui->CurrentScreen() == ActiveScreen::chapters && !gui->BlockedInput(); }, 3));
        // The mouse rests above the tiles, so that none shows as hovered.
        if (hand == Hand::Mouse) h->Inject([](engine::InputState& s) { s.InjectMouseMove({640, 700}); });
        h->RunSeconds(0.5);
    }
    // Looks for what lies at the tile's own centre and accepts a hit inside the tile. Nothing
    // there, or something else there, gives false, which tells ChooseTile to scroll further.
    bool PointerFindsTile(int id) {
        engine::GameObject* hit = HitAt(ScreenCentre(Tile(id)->gameObject()));
        return hit && hit->transform()->IsChildOf(Tile(id)->transform());
    }
    // Brings the tile into view and opens it as a player does: the list's arrows until a click at the
    // tile's middle lands on it, then that click; or the d-pad onto it, then Cross.
    void ChooseTile(int id, Hand hand) {
        // On the pad the scroll index stands for the selection. Eight tiles are at most seven
        // steps apart, so eight tries are enough, and the bound ends the loop if the index sticks.
        if (hand == Hand::Pad) {
            for (int i = 0; i < 8 && gui->ChaptersScrollIndex() != id; ++i)
                PadPress(gui->ChaptersScrollIndex() < id ? engine::GamepadButton::DpadRight
                                                         : engine::GamepadButton::DpadLeft);
            ASSERT_EQ(gui->ChaptersScrollIndex(), id);
            PadPress(engine::GamepadButton::South);
            return;
        }
        const float middle = ScreenCentre(gui->_chaptersViewport->gameObject()).x;
        // The tile's centre is read again before each click because the strip moves: left of the
        // viewport's middle it takes Left, otherwise Right. A tile already in reach gets no arrow
        // click.
        for (int i = 0; i < 8 && !PointerFindsTile(id); ++i)
            ClickOn(Control(ScreenCentre(Tile(id)->gameObject()).x < middle ? "Left" : "Right"));
        ASSERT_TRUE(PointerFindsTile(id)) << "the arrows do not bring tile " << id << " into view";
        ClickOn(Tile(id)->gameObject());
    }
    // A bad index throws instead of reading past the list. Fetch the tile again after the list is
    // rebuilt, since an earlier pointer belongs to the old tiles.
    LevelView* Tile(int i) { return gui->_levels.at(static_cast<size_t>(i)).Get(); }
    static bool PlayShown(LevelView* tile) { return tile->_buttonText->activeSelf(); }
};

// With chapters 0 to 2 done and 3 started, tiles 0 to 3 are open, 4 is open out of order, and 5 to
// 7 are locked. The flag, alpha, lock icon, preview and button all express the lock and must
// agree.
TEST_F(ChapterSelect, TilesUnlockUpToTheNextChapterAndTheFourthIsAlwaysOpen) {
    // Two chapters get statistics with known readings: nine perfect puzzles take chapter 1 past
    // its total, which must be capped, while five put chapter 2 at 25%, beside its three mistakes.
    SaveData data = Progress(3, 4, 3);
    (*data.levelsProgress)[1]->perfectPuzzles = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    (*data.levelsProgress)[2]->perfectPuzzles = {"a", "b", "c", "d", "e"};
    (*data.levelsProgress)[2]->mistakes = 3;
    OpenList(data);
    ASSERT_EQ(gui->_levels.size(), 8u);
    const bool locked[] = {false, false, false, false, false, true, true, true};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Tile(i)->_locked, locked[i]);
        EXPECT_EQ(Tile(i)->_canvasGroup->alpha, locked[i] ? 0.5f : 1);
        EXPECT_EQ(Tile(i)->_lock->gameObject()->activeSelf(), locked[i]);
        EXPECT_EQ(Tile(i)->_preview->gameObject()->activeSelf(), !locked[i]);
        EXPECT_EQ(Tile(i)->_button->interactable, !locked[i]);
        // Being open is not enough for the label: 0 to 2 are done and 4 is out of order, so it
        // belongs to tile 3 alone.
        EXPECT_EQ(PlayShown(Tile(i)), i == 3) << "only the next chapter shows its play label";
        EXPECT_EQ(Tile(i)->_name->text, gui->levelsData[static_cast<size_t>(i)].Name);
        EXPECT_EQ(engine::Assets::PathOfAsset(Tile(i)->_preview->sprite.get()),
                  std::string("textures/chapters/") + kChapterScenes[i] + ".png")
            << "each tile shows its own chapter";
    }
    EXPECT_EQ(Tile(3)->_playLocalize->term, "buttons/continue") << "chapter 3 was started";
    // Chapter 5 has no record, so its term is the one for a first start, even though the label is
    // hidden on a locked tile.
    EXPECT_EQ(Tile(5)->_playLocalize->term, "buttons/play");
    EXPECT_EQ(Tile(1)->_percent->text, "100%") << "more perfect puzzles than the chapter has stays at 100";
    EXPECT_EQ(Tile(2)->_scoreValue->text, "25%");
    EXPECT_EQ(Tile(2)->_mistakesValue->text, "3");
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

// The list is built twice here. After the first build even the tutorial is locked and just tile 4
// is open, but the eight records now exist; with them in place the second build opens tile 0.
TEST_F(ChapterSelect, TheFirstListMakesTheRecordsInChapterOrderAndTheNextOpensTheTutorial) {
    OpenList(ReturningPlayer(0));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Tile(i)->_locked, i != 4) << i;
    ASSERT_TRUE(settings->saveData.levelsProgress);
    ASSERT_EQ(settings->saveData.levelsProgress->size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ((*settings->saveData.levelsProgress)[static_cast<size_t>(i)]->name, kChapterIds[i]);
    // Building again must replace the tiles, not add to them: the strip would hold 1 + 8 + 8 = 17
    // children if the first set stayed. The count is taken a frame later.
    gui->InitChapters();
    h->RunFrames(1);
    ASSERT_EQ(gui->_levels.size(), 8u);
    EXPECT_FALSE(Tile(0)->_locked);
    EXPECT_TRUE(Tile(1)->_locked);
    EXPECT_EQ(gui->levelsContainer->childCount(), 9) << "the strip's first child and one tile each";
}

TEST_F(ChapterSelect, AClickChoosesBetweenPlayingOnAndReturningToTheList) {
    struct Case {
        const char* name;
        int completed, started, id;
        bool completedGame;
        // returns is the expected ShouldReturnToMenu. softReset means that the record's mistakes
        // go to 0 and isCompleted to false; the out of order row has no prepared record to check
        // this on.
        bool returns, softReset;
    };
    // The last chapter is the special one: completed, but with the game not yet done, it is played
    // on with its record intact. Once completedGame is set, the same click is a replay.
    const Case cases[] = {
        {"next in order", 3, 4, 3, false, false, false},
        {"completed", 3, 4, 1, false, true, true},
        {"out of order", 2, 3, 4, false, true, false},
        {"last before the game is done", 8, 8, 7, false, false, false},
        {"last after the game is done", 8, 8, 7, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData data = Progress(c.completed, c.started, c.completed);
        data.completedGame = c.completedGame;
        // Two mistakes serve as a marker that survives playing on and is gone after a reset. The
        // third row picks chapter 4 with records for 0 to 2, so it is passed over here and below.
        if (c.id < c.started) (*data.levelsProgress)[static_cast<size_t>(c.id)]->mistakes = 2;
        OpenList(data);
        ChooseTile(c.id, Hand::Mouse);
        EXPECT_EQ(gui->ShouldReturnToMenu(), c.returns);
        EXPECT_EQ(settings->saveData.currentLevel, c.id);
        EXPECT_TRUE(gui->BlockedInput()) << "a second click waits";
        if (c.id < c.started) {
            auto record = (*settings->saveData.levelsProgress)[static_cast<size_t>(c.id)];
            EXPECT_EQ(record->mistakes, c.softReset ? 0 : 2);
            // In the first row 3 > 3 is false, so the chapter is still unfinished. For the last
            // chapter before the game is done, 8 > 7 holds and nothing was reset, so it stays
            // completed.
            EXPECT_EQ(record->isCompleted, c.completed > c.id && !c.softReset);
        }
        h.reset();
    }
}

// A replay borrows currentLevel: it is 1 while chapter 1 runs and must be 3 again once the list is
// back, both in memory and in the stored record.
TEST_F(ChapterSelect, AReplayEndsBackOnTheListAndKeepsTheChapterToContinueWith) {
    for (Hand hand : {Hand::Mouse, Hand::Pad}) {
        SCOPED_TRACE(Name(hand));
        OpenList(Progress(3, 4, 3), hand);
        ChooseTile(1, hand);
        ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter1"); }, 6));
        EXPECT_EQ(settings->saveData.currentLevel, 1) << "a reload replays the same chapter";
        settings->CompleteLevel("level1");
        gui->EndLevel();
        bool storySeen = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                // The flag gathers over the polls, because a story that opened and closed during
                // the wait would be gone by the time the list shows.
                storySeen |= story->IsStoryActive;
                return gui->CurrentScreen() == ActiveScreen::chapters && !Covered();
            },
            8));
        EXPECT_FALSE(storySeen) << "no story after a replay";
        EXPECT_TRUE(gui->chaptersCanvasGO->activeSelf());
        EXPECT_EQ(Loaded("Chapter1"), nullptr);
        EXPECT_EQ(settings->saveData.currentLevel, 3);
        EXPECT_EQ(StoredRecord().currentLevel, 3);
        EXPECT_FALSE(gui->ShouldReturnToMenu());
        ASSERT_EQ(gui->_levels.size(), 8u) << "the list is built afresh";
        EXPECT_TRUE(PlayShown(Tile(3)));

        // The list works again: back to the menu with Escape, or Circle.
        h->RunFrames(2);
        if (hand == Hand::Pad) {
            PadPress(engine::GamepadButton::East);
        } else {
            h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, true); });
            h->RunFrames(1);
            h->Inject([](engine::InputState& s) { s.InjectKey(engine::KeyCode::Escape, false); });
        }
        h->RunSeconds(1);
        EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::menu);
        EXPECT_TRUE(MenuShown());
        EXPECT_FALSE(gui->chaptersCanvasGO->activeSelf());
        EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
        h.reset();
    }
}

TEST_F(ChapterSelect, AGameClosedDuringAReplayContinuesWithTheChapterInOrder) {
    for (Hand hand : {Hand::Mouse, Hand::Pad}) {
        SCOPED_TRACE(Name(hand));
        OpenList(Progress(3, 4, 3), hand);
        ChooseTile(1, hand);
        ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter1"); }, 6));
        settings->SaveAll(); // as the replayed chapter saves its steps
        EXPECT_EQ(StoredRecord().currentLevel, 3) << "the stored record keeps the chapter to continue with";
        // Closed during the replay and started again.
        h.reset();
        // No record is stored before this Boot, so the game starts from what SaveAll itself wrote.
        Boot();
        ASSERT_TRUE(RunUntil([&] { return gui->CurrentScreen() == ActiveScreen::menu && !Covered(); }, 5));
        EXPECT_EQ(settings->saveData.currentLevel, 3);
        h.reset();
    }
}

TEST_F(ChapterSelect, AReplaysReturnKeepsTheCoverUpUntilTheListIsThere) {
    OpenList(Progress(3, 4, 3));
    ChooseTile(1, Hand::Mouse);
    ASSERT_TRUE(RunUntil([&] { return InChapter("Chapter1"); }, 6));
    // The chapter's finish covers the screen, then hands over.
    gui->Fade(0, true, true);
    settings->CompleteLevel("level1");
    gui->EndLevel();
    float lowest = 1;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The cover is sampled just while the list is absent, since it may lift once the list
            // is active. A dip to 0.9 in a single poll would stay in lowest and fail the check
            // below.
            if (!gui->chaptersCanvasGO->activeSelf()) lowest = std::min(lowest, gui->fade->Value());
            return gui->CurrentScreen() == ActiveScreen::chapters && !Covered();
        },
        8));
    EXPECT_FLOAT_EQ(lowest, 1) << "the finished chapter shows while it unloads";
}

TEST_F(ChapterSelect, ADraggedTileScrollsTheListWithoutOpeningAndAPressOpens) {
    OpenList(Progress(3, 4, 3));
    // One call is one frame of mouse input. Without a button value the button keeps its state, so
    // moves between press and release make a drag.
    auto mouse = [&](engine::Vector2 point, std::optional<bool> button = std::nullopt) {
        h->Inject([=](engine::InputState& s) {
            s.InjectMouseMove(point);
            if (button) s.InjectMouseButton(0, *button);
        });
        h->RunFrames(1);
    };
    auto x = [&](int id) { return ScreenCentre(Tile(id)->gameObject()).x; };
    auto chosen = [&] { return gui->BlockedInput(); };

    // Pressed on a part of the middle tile and pulled aside over a few frames: its picture (where the
    // stats show), its bottom row, its name.
    const struct {
        const char* part;
        float dy, dx;
    } drags[] = {{"picture", 0, -40}, {"bottom row", -170, 40}, {"name", 170, -40}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.part);
        // Finds the tile nearest the screen's middle at 640 from the even spacing of the tiles.
        // With x(0) at -260 and 300 between tiles this would be 900 / 300 = 3. It is worked out in
        // each pass because the drag before moved the list.
        const int middle = static_cast<int>(std::lround((640 - x(0)) / (x(1) - x(0))));
        const engine::Vector2 start = ScreenCentre(Tile(middle)->gameObject()) + engine::Vector2(0, d.dy);
        ASSERT_TRUE(HitAt(start) && HitAt(start)->transform()->IsChildOf(Tile(middle)->transform()));
        const float before = x(middle);
        mouse(start);
        mouse(start, true);
        for (int i = 1; i <= 4; ++i)
            mouse(start + engine::Vector2(d.dx * static_cast<float>(i), 0));
        mouse(start + engine::Vector2(d.dx * 4, 0), false);
        EXPECT_FALSE(chosen()) << "a drag opens nothing";
        // For a dx of -40 the tile has to end 140 to 180 pixels further left.
        EXPECT_NEAR(x(middle) - before, d.dx * 4, 20) << "the list follows the drag";
        h->RunSeconds(1);
    }

    // A locked tile brought into view takes no click.
    ChooseTile(5, Hand::Mouse);
    // ChooseTile has checked that its click lands on tile 5, so false here means the tile refused
    // it, not that the click missed.
    EXPECT_FALSE(chosen());
    EXPECT_EQ(settings->saveData.currentLevel, 3);

    // A press that wobbles less than the drag threshold opens its tile.
    const engine::Vector2 tile = ScreenCentre(Tile(4)->gameObject());
    ASSERT_TRUE(PointerFindsTile(4));
    mouse(tile);
    mouse(tile, true);
    mouse(tile + engine::Vector2(4, -3));
    mouse(tile + engine::Vector2(4, -3), false);
    EXPECT_TRUE(chosen());
    EXPECT_EQ(settings->saveData.currentLevel, 4);
}

TEST_F(ChapterSelect, OpeningCentresTheStoredChapterWithRoomForTheEnds) {
    OpenList(Progress(7, 8, 8));
    EXPECT_EQ(gui->ChaptersScrollIndex(), 7) << "the chapter after the last is clamped to the last";
    // Half a viewport of padding at either end gives the first and last tile room to reach the
    // middle, which the scrolling below checks with targets 7 and 0.
    const int half = static_cast<int>(gui->_chaptersViewport->rect().width / 2);
    EXPECT_EQ(gui->_chaptersLayout->padding.left, half);
    EXPECT_EQ(gui->_chaptersLayout->padding.right, half);
    auto centre = [&](engine::RectTransform* r) {
        const auto c = r->GetWorldCorners();
        return (c[0].x + c[2].x) / 2;
    };
    for (int target : {7, 0, 3}) {
        SCOPED_TRACE(target);
        gui->ScrollToChapter(target);
        h->RunFrames(1);
        auto* tile = dynamic_cast<engine::RectTransform*>(Tile(target)->transform());
        EXPECT_NEAR(centre(tile), centre(gui->_chaptersViewport.Get()), 2);
    }
    // ScrollToChapter moved the strip to tile 3 but left the index at 7, so one step left gives 6
    // and not 2.
    gui->OnChaptersLeft();
    EXPECT_EQ(gui->ChaptersScrollIndex(), 6);
    EXPECT_TRUE(Tile(6)->_flash->gameObject()->activeSelf()) << "the pad's selection";
    EXPECT_FALSE(Tile(7)->_flash->gameObject()->activeSelf());
    for (int i = 0; i < 10; ++i)
        gui->OnChaptersRight();
    EXPECT_EQ(gui->ChaptersScrollIndex(), 7);
}

TEST_F(ChapterSelect, TheArrowsStandBesideTheCardsWhereverTheListIsScrolled) {
    struct Box {
        float left, bottom, right, top;
        bool Overlaps(const Box& o) const {
            return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
        }
        // For boxes that lie apart the result has its edges swapped, such as left 500 and right
        // 400. Empty catches that and has to be asked before the result is used.
        Box Within(const Box& o) const {
            return {std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right),
                    std::min(top, o.top)};
        }
        bool Empty() const { return left >= right || bottom >= top; }
    };
    auto box = [](engine::GameObject* go) {
        const auto c = dynamic_cast<engine::RectTransform*>(go->transform())->GetWorldCorners();
        return Box{c[0].x, c[0].y, c[2].x, c[2].y};
    };
    OpenList(Progress(3, 4, 3));
    const Box viewport = box(gui->_chaptersViewport->gameObject());
    auto check = [&] {
        SCOPED_TRACE(gui->ChaptersScrollIndex());
        int shown = 0;
        for (int i = 0; i < 8; ++i) {
            // The strip is cut at the viewport, so only a card's part inside it shows.
            const Box seen = box(Tile(i)->gameObject()).Within(viewport);
            if (seen.Empty()) continue;
            ++shown;
            for (const char* arrow : {"Left", "Right"})
                EXPECT_FALSE(seen.Overlaps(box(Control(arrow)))) << arrow << " covers card " << i;
        }
        EXPECT_GE(shown, 2) << "the chosen card and a neighbour show";
        for (const char* arrow : {"Left", "Right"}) {
            const Box a = box(Control(arrow));
            EXPECT_TRUE(a.left >= 0 && a.bottom >= 0 && a.right <= 1280 && a.top <= 720)
                << arrow << " runs off the screen";
        }
    };
    check();
    // From index 3 four clicks reach 7; the fifth presses the arrow at the end of the list.
    for (int i = 0; i < 5; ++i) {
        ClickOn(Control("Right"));
        check();
    }
    EXPECT_EQ(gui->ChaptersScrollIndex(), 7);
    // Seven clicks lead from 7 to 0, and the eighth again meets the end.
    for (int i = 0; i < 8; ++i) {
        ClickOn(Control("Left"));
        check();
    }
    EXPECT_EQ(gui->ChaptersScrollIndex(), 0);
}

// Index and flash must move together, and the old tile's flash has to go out when the new one
// lights. The path is 3, 4, then two steps back to 2.
TEST_F(ChapterSelect, ThePadStepsThroughTheTilesAndCircleGoesBack) {
    OpenList(Progress(3, 4, 3), Hand::Pad);
    EXPECT_EQ(gui->ChaptersScrollIndex(), 3);
    EXPECT_TRUE(Tile(3)->_flash->gameObject()->activeSelf()) << "the chapter to play next is selected";
    PadPress(engine::GamepadButton::DpadRight);
    EXPECT_EQ(gui->ChaptersScrollIndex(), 4) << "one tile per press";
    EXPECT_TRUE(Tile(4)->_flash->gameObject()->activeSelf());
    EXPECT_FALSE(Tile(3)->_flash->gameObject()->activeSelf());
    PadPress(engine::GamepadButton::DpadLeft);
    PadPress(engine::GamepadButton::DpadLeft);
    EXPECT_EQ(gui->ChaptersScrollIndex(), 2);
    PadPress(engine::GamepadButton::East);
    EXPECT_EQ(gui->CurrentScreen(), ActiveScreen::menu);
}

// OnArtEnter depends on the tile's count of collected pieces and is ignored while that is 0.
// Setting the count by hand spares the test a record with art.
TEST_F(ChapterSelect, ATileWithoutCollectedArtStaysOnItsFront) {
    OpenList(Progress(3, 4, 3));
    LevelView* tile = Tile(1);
    tile->OnArtEnter();
    EXPECT_FALSE(tile->_viewingArt);
    tile->_artCollectedCount = 1;
    tile->OnArtEnter();
    h->RunSeconds(1);
    EXPECT_TRUE(tile->_viewingArt);
    EXPECT_FALSE(tile->_previewParent->gameObject()->activeSelf()) << "turned to the art side";
    EXPECT_TRUE(tile->_artParent->gameObject()->activeSelf());
    tile->OnArtExit();
    h->RunSeconds(1);
    EXPECT_TRUE(tile->_previewParent->gameObject()->activeSelf());
}

// The art pieces a shipped chapter scene holds: each board's flag and achievement, and the number of
// flags its level script makes in the record.
struct SceneArt {
    std::vector<int> ids;
    std::vector<int> achievements;
    int levelPieces = 0;
};

SceneArt ArtOf(const std::string& scene) {
    engine::Json doc;
    std::string error;
    SceneArt art;
    EXPECT_TRUE(
        engine::ReadJsonFile(std::string(TARNEL_DEFAULT_ASSETS) + "/scenes/" + scene + ".json", doc, error))
        << error;
    for (const engine::Json& object : doc.value("objects", engine::Json::array()))
        for (const engine::Json& c : object.value("components", engine::Json::array())) {
            // An absent _ID reads as 0, so two boards without one would both claim flag 0 and fail
            // the comparison with the expected ids.
            if (c.value("type", "") == "ArtBoard") {
                art.ids.push_back(c.value("_ID", 0));
                art.achievements.push_back(c.value("_achievementID", 0));
            }
            if (c.contains("LEVEL_ID")) art.levelPieces = c.value("ArtPieces", 0);
        }
    return art;
}

// Three counts of a chapter's art have to agree: the boards in its scene, the ArtPieces of its
// level script and the list's ArtTotal. Otherwise a piece could lack a flag, or a tile show a
// wrong total.
TEST_F(ChapterSelect, EachTileCountsTheArtPiecesItsChapterHoldsAndShowsTheFoundOnes) {
    SaveData data = Progress(3, 4, 3);
    (*data.levelsProgress)[1]->artPieces = std::vector<bool>{false, true, false};
    (*data.levelsProgress)[2]->artPieces = std::vector<bool>{true, true, true};
    OpenList(data);
    int chaptersWithArt = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(kChapterScenes[i]);
        SceneArt art = ArtOf(kChapterScenes[i]);
        const int total = static_cast<int>(art.ids.size());
        EXPECT_EQ(gui->levelsData[static_cast<size_t>(i)].ArtTotal, total)
            << "the list counts the scene's pieces";
        EXPECT_EQ(art.levelPieces, total) << "the record keeps one flag a piece";
        // The flags must be exactly 0 to n - 1. Boards with ids 2, 0, 1 sort to 0, 1, 2 and pass;
        // 0, 0, 1 or 1, 2, 3 do not.
        std::vector<int> expected(art.ids.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::sort(art.ids.begin(), art.ids.end());
        EXPECT_EQ(art.ids, expected) << "each piece its own flag";
        // The achievements follow the chapters through the enum: i = 1 gives ACH_LEVEL_1_ART
        // itself and i = 2 the value after it. A value inserted between them would no longer match
        // the numbers in the scenes.
        for (int achievement : art.achievements)
            EXPECT_EQ(achievement, static_cast<int>(Achievement::ACH_LEVEL_1_ART) + i - 1);
        if (total > 0) ++chaptersWithArt;
    }
    EXPECT_GE(chaptersWithArt, 2) << "chapters 1 and 2 hold art";

    EXPECT_EQ(Tile(1)->_pieces->text, "1/3");
    EXPECT_EQ(Tile(2)->_pieces->text, "3/3");
    // The chapter's card shows the found pieces only.
    ASSERT_EQ(Tile(1)->_artParent->childCount(), 1);
    // The card's children stand in flag order, so the flags false, true, false leave child 1
    // active.
    engine::Transform* card = Tile(1)->_artParent->GetChild(0);
    ASSERT_EQ(card->childCount(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(card->GetChild(k)->gameObject()->activeSelf(), k == 1) << "piece " << k;
    EXPECT_EQ(h->log().Count(engine::LogLevel::Error), 0u);
}

} // namespace
