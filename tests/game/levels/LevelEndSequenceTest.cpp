/*
 * Drives LevelEndSequence by hand with chosen time steps and records when its two callbacks run.
 * Time counts from End(), the finish step comes first and the hand-off later, both from inside
 * Update.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/levels/LevelEndSequence.h"

namespace {

// At 64 frames a second, 0.6 s is 38.4 frames, so the finish step runs in frame 39. 4 s is exactly
// 256 frames, and the hand-off comes in 257 because the timer must be past the limit, not equal to
// it. A negative limit is passed in frame 1.
struct EndCase {
    float finishAfter;
    float handOffAfter;
    int finishFrame;  // frame (1-based, 64 per second, exact in floats) of the finish step
    int handOffFrame; // and of the hand-off
};

class EndSequence : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndSequence, FinishAndHandOffRunOnceEachAtTheirTimes) {
    const EndCase& c = GetParam();
    LevelEndSequence end;
    end.finishAfter = c.finishAfter;
    end.handOffAfter = c.handOffAfter;
    std::vector<int> finished, handed;
    int frame = 0;
    end.finishStep = [&] { finished.push_back(frame); };
    end.handOff = [&] { handed.push_back(frame); };
    for (frame = 1; frame <= 64; ++frame)
        end.Update(1.0f / 64);
    EXPECT_TRUE(finished.empty()) << "nothing before the end flag";
    end.End();
    for (frame = 1; frame <= 700; ++frame)
        end.Update(1.0f / 64);
    EXPECT_EQ(finished, std::vector<int>{c.finishFrame});
    EXPECT_EQ(handed, std::vector<int>{c.handOffFrame});
}

INSTANTIATE_TEST_SUITE_P(Chapters, EndSequence,
                         ::testing::Values(EndCase{0.6f, 4, 39, 257}, EndCase{0.6f, 5.5f, 39, 353},
                                           EndCase{0.6f, 4.5f, 39, 289}, EndCase{-1, 1.5f, 1, 97}));

TEST(EndTimer, APauseHoldsTheTimerAndTheFinishStepMayMoveTheHandOff) {
    LevelEndSequence end;
    end.handOffAfter = 4;
    int handOffs = 0;
    // The hand-off limit is read anew after this step: 1 + 4 = 5 s stays below the new 6, and 6.5
    // s passes it.
    end.finishStep = [&] { end.handOffAfter = 6; };
    end.handOff = [&] { ++handOffs; };
    end.End();
    end.Update(1);
    EXPECT_TRUE(end.levelFinished);
    for (int i = 0; i < 100; ++i)
        end.Update(0); // paused
    EXPECT_FLOAT_EQ(end.timer, 1);
    end.Update(4);
    EXPECT_EQ(handOffs, 0) << "5 s is past the old hand-off time only";
    end.Update(1.5f);
    EXPECT_EQ(handOffs, 1);
}

} // namespace
