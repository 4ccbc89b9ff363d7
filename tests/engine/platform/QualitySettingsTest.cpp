/*
 * Checks loading the table of quality levels, choosing a level and telling listeners about it. The
 * settings are static and shared by the tests, so the fixture loads the table again before each
 * one, which replaces whatever an earlier test left behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/QualitySettings.h"

using namespace engine;

namespace {

class QualitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(QualitySettings::Load("settings/quality.json", error)) << error;
    }
};

TEST_F(QualitySettingsTest, TheShippedTableHasThreeNamedLevelsAndStartsAtItsDefault) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::count(), 3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(QualitySettingsTest, SetLevelIsClampedAndAnnounced) {
    std::vector<std::pair<int, bool>> seen;
    auto id = QualitySettings::qualityChanged().Add([&](int level, bool expensive) {
        seen.push_back({level, expensive});
    });
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // With three levels, 7 becomes 2 and -3 becomes 0. Listeners get the clamped level, and true
    // as the second value when the caller leaves it out.
    QualitySettings::SetQualityLevel(7, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // The handler refers to the local vector and must not outlive it.
    QualitySettings::qualityChanged().Remove(id);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {2, false}, {0, true}}));
}

TEST_F(QualitySettingsTest, AMissingTableLeavesOneDefaultLevel) {
    std::string error;
    // The failed load also drops the three levels that SetUp loaded.
    EXPECT_FALSE(QualitySettings::Load("settings/no-such-quality.json", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(QualitySettings::names(), std::vector<std::string>{"Default"});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

} // namespace
