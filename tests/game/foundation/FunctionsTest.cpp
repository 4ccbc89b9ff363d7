/*
 * Pins down the stateless helpers in Functions with small tables of inputs and expected results:
 * ranges, rotation and scroll arithmetic, text keys chosen by platform, colour alpha and walks
 * over child objects. The numeric and platform tests need no engine. The hierarchy tests build
 * trees in the fixture's scene, and the suffix test uses the store fixture because creating
 * GameSettings loads a record. Where a helper takes the platform or the switched flag as an
 * argument, the test passes it in, so the result doesn't depend on the machine.
 */
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Functions.h"
#include "game/foundation/GameSettings.h"
#include "tests/game/foundation/FoundationFixture.h"

using engine::RuntimePlatform;

namespace {

TEST(IsInRange, OpenIntervalOrExactlyTheTarget) {
    struct Case {
        float f, target, range;
        bool inRange;
    };
    // The bounds themselves are outside: 1.1 with target 1 and range 0.1 fails. A range of 0
    // leaves the open interval empty, so the third case passes only through the check for equality
    // with the target.
    for (Case c : {Case{1.05f, 1, 0.1f, true}, Case{1.1f, 1, 0.1f, false}, Case{1, 1, 0, true},
                   Case{0.95f, 1, 0.1f, true}, Case{0.8f, 1, 0.1f, false}}) {
        EXPECT_EQ(Functions::IsInRange(c.f, c.target, c.range), c.inRange) << c.f;
        // The same cases go through an int target. The targets are whole numbers, so the cast
        // loses nothing and the answers must agree.
        EXPECT_EQ(Functions::IsInRange(c.f, static_cast<int>(c.target), c.range), c.inRange) << c.f;
    }
}

TEST(QuaternionLerp, TheShortWayTurnsPRoundWhenItFacesAwayFromQ) {
    // The dot product of p and q is -0.6, and that negative sign is what marks them as facing away
    // from each other.
    engine::Quaternion p(1, 0, 0, 0), q(-0.6f, 0.8f, 0, 0);
    engine::Quaternion shortWay = Functions::Lerp(true, p, q, 0.5f);
    // p is negated to w = -1 first, so w becomes (-1 - 0.6) / 2 = -0.8. Without the turn it is (1
    // - 0.6) / 2 = 0.2, as below. The result isn't normalised: its length is about 0.89, and
    // callers needing a unit rotation must allow for that.
    EXPECT_FLOAT_EQ(shortWay.w, -0.8f);
    EXPECT_FLOAT_EQ(shortWay.x, 0.4f);
    engine::Quaternion longWay = Functions::Lerp(false, p, q, 0.5f);
    EXPECT_FLOAT_EQ(longWay.w, 0.2f);
    EXPECT_FLOAT_EQ(longWay.x, 0.4f);
}

TEST(ScrollToCenter, MovesTheTargetToTheMiddleAndKeepsThePositionWhenNothingScrolls) {
    // The scrollable width is 1200 - 400 = 800, so a distance of 100 moves the position by 0.125,
    // from 0.5 to 0.625. Distances of -2000 and 2000 would give -2 and 3, which are clamped to 0
    // and 1.
    EXPECT_FLOAT_EQ(Functions::ScrollToCenter(0.5f, 0, 100, 1200, 400), 0.625f);
    EXPECT_FLOAT_EQ(Functions::ScrollToCenter(0.5f, 0, -2000, 1200, 400), 0);
    EXPECT_FLOAT_EQ(Functions::ScrollToCenter(0.5f, 0, 2000, 1200, 400), 1);
    // Here the scrollable width is 0, which would be a division by zero; with no content it would
    // be negative. The position comes back untouched in both cases.
    EXPECT_FLOAT_EQ(Functions::ScrollToCenter(0.3f, 0, 100, 400, 400), 0.3f) << "equal widths";
    EXPECT_FLOAT_EQ(Functions::ScrollToCenter(0.3f, 0, 100, 0, 400), 0.3f) << "no content";
}

TEST(LocalizationTerms, PrefixByPlatform) {
    struct Case {
        RuntimePlatform platform;
        const char* prefix;
    };
    // Android and Linux have no prefix of their own and fall back to the PS4 terms, while the
    // macOS and Windows Store players share the PC ones.
    for (Case c :
         {Case{RuntimePlatform::WindowsPlayer, "tutorial/pc"},
          Case{RuntimePlatform::OSXPlayer, "tutorial/pc"}, Case{RuntimePlatform::WSAPlayerX64, "tutorial/pc"},
          Case{RuntimePlatform::PS4, "tutorial/ps4"}, Case{RuntimePlatform::Switch, "tutorial/switch"},
          Case{RuntimePlatform::XboxOne, "tutorial/xbox"}, Case{RuntimePlatform::Android, "tutorial/ps4"},
          Case{RuntimePlatform::LinuxPlayer, "tutorial/ps4"}})
        EXPECT_EQ(Functions::GetPlatformSpecificLocalizationTermPrefix(c.platform), c.prefix)
            << ToString(c.platform);
}

TEST(LocalizationTerms, SwitchedControlsSwapTheSides) {
    EXPECT_EQ(Functions::GetGamepadLookControlsLocalizationSuffix(false), "_right");
    EXPECT_EQ(Functions::GetGamepadMoveControlsLocalizationSuffix(false), "_left");
    EXPECT_EQ(Functions::GetGamepadLookControlsLocalizationSuffix(true), "_left");
    EXPECT_EQ(Functions::GetGamepadMoveControlsLocalizationSuffix(true), "_right");
}

class SuffixFromSettings : public StoreTest {};

TEST_F(SuffixFromSettings, FollowTheStoredOptionAndDefaultWithoutSettings) {
    // No GameSettings exists yet, so the form without an argument must cope with that and answer
    // as for unswitched controls.
    EXPECT_EQ(Functions::GetGamepadLookControlsLocalizationSuffix(), "_right");
    GameSettings* settings = MakeSettings();
    // The flag is changed in memory and never saved, so the helpers have to read the live record
    // on each call.
    settings->saveData.options.isControlsSwitched = true;
    EXPECT_EQ(Functions::GetGamepadLookControlsLocalizationSuffix(), "_left");
    EXPECT_EQ(Functions::GetGamepadMoveControlsLocalizationSuffix(), "_right");
}

TEST(FormattedVersion, MobileSuffixesAndEmptyOnDesktop) {
    EXPECT_EQ(Functions::GetFormattedVersion(RuntimePlatform::Android),
              engine::Application::version() + ".7");
    EXPECT_EQ(Functions::GetFormattedVersion(RuntimePlatform::IPhonePlayer),
              engine::Application::version() + ".3");
    // Desktop gives an empty string, not the bare version, so a caller can't count on having text
    // to show.
    EXPECT_EQ(Functions::GetFormattedVersion(RuntimePlatform::LinuxPlayer), "");
}

TEST(ColorAlpha, KeepsTheChannelsAndTheConstantsHaveNoAlpha) {
    EXPECT_EQ(Functions::SetColorAlpha(engine::Color(0.2f, 0.4f, 0.6f, 1), 0.5f),
              engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
    // The colour channels stay at white though nothing is visible, so raising the alpha alone
    // fades in white and not some other tint.
    EXPECT_EQ(Constants::WhiteWithNoAlpha, engine::Color(1, 1, 1, 0));
    EXPECT_EQ(Constants::BlackWithNoAlpha, engine::Color(0, 0, 0, 0));
}

TEST(DoForEach, VisitsInOrderAndANullArrayDoesNothing) {
    std::vector<int> values{1, 2, 3};
    std::vector<int> seen;
    Functions::DoForEach(values, [&](int v) { seen.push_back(v); });
    // The cast selects the pointer form. It shares "seen" with the call above, so any visit would
    // show up as an extra element.
    Functions::DoForEach(static_cast<std::vector<int>*>(nullptr), [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, values);
}

class HierarchyTest : public EngineTest {
protected:
    engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* go = Make(name);
        // A new child goes behind its existing siblings, so the order of the Child calls is the
        // order that the tests expect to be walked.
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

TEST_F(HierarchyTest, FindDeepChildTriesThePathFirstThenDepthFirstInChildOrder) {
    engine::GameObject* root = Make("root");
    engine::GameObject* a = Child(root, "a");
    engine::GameObject* deepTarget = Child(Child(a, "a1"), "target");
    engine::GameObject* b = Child(root, "b");
    engine::GameObject* laterTarget = Child(b, "target");
    // The match under "a" is three levels down and the one under "b" only two. Depth first finds
    // the deeper one, where a search level by level would return the other.
    EXPECT_EQ(Functions::FindDeepChild(root->transform(), "target"), deepTarget->transform());
    EXPECT_EQ(Functions::FindDeepChild(root->transform(), "b/target"), laterTarget->transform());
    // Added last, behind "a" and "b", yet it wins, because the path from the root is tried before
    // any child is searched.
    engine::GameObject* direct = Child(root, "target");
    EXPECT_EQ(Functions::FindDeepChild(root->transform(), "target"), direct->transform())
        << "a direct child first";
    EXPECT_EQ(Functions::FindDeepChild(root->transform(), "missing"), nullptr);
}

TEST_F(HierarchyTest, RemoveAllChildrenKeepsTheFirstOffsetChildren) {
    for (bool immediate : {true, false}) {
        engine::GameObject* parent = Make("parent");
        for (int i = 0; i < 4; ++i)
            Child(parent, "c" + std::to_string(i));
        // An offset of 1 keeps c0 and removes c1 to c3. In deferred mode the child count doesn't
        // fall during the call, so the removal can't loop until the count has dropped.
        Functions::RemoveAllChildren(parent->transform(), 1, immediate);
        if (!immediate) {
            EXPECT_EQ(parent->transform()->childCount(), 4) << "deferred: still listed this frame";
            Frames(1);
        }
        ASSERT_EQ(parent->transform()->childCount(), 1) << immediate;
        EXPECT_EQ(parent->transform()->GetChild(0)->gameObject()->name, "c0");
    }
}

TEST_F(HierarchyTest, DoForAllChildrenVisitsDirectChildrenInOrder) {
    engine::GameObject* parent = Make("parent");
    // The grandchild checks that the walk stays on one level: it must not appear between "x" and
    // "y".
    Child(Child(parent, "x"), "grandchild");
    Child(parent, "y");
    std::vector<std::string> names;
    Functions::DoForAllChildren(parent->transform(),
                                [&](engine::Transform* t) { names.push_back(t->gameObject()->name); });
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
}

} // namespace
