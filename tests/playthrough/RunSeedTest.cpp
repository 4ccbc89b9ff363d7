// The seed of a play-through's run: chosen once, named in its failures, and given back by the variable.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RunSeed.h"

namespace {

// Sets the variable for the scope, and puts back what was there.
class SeedVariable {
public:
    explicit SeedVariable(const char* value) {
        // The text is copied at once because the pointer from getenv may not survive the setenv or
        // unsetenv below.
        if (const char* old = std::getenv(RunSeed::Variable)) old_ = old;
        // Null removes the variable, while an empty string sets it to empty, a separate case that
        // the parsing test uses.
        if (value)
            ::setenv(RunSeed::Variable, value, 1);
        else
            ::unsetenv(RunSeed::Variable);
    }
    ~SeedVariable() {
        if (old_)
            ::setenv(RunSeed::Variable, old_->c_str(), 1);
        else
            ::unsetenv(RunSeed::Variable);
    }

private:
    // Stays empty when the variable was not set before, so the destructor removes it instead of
    // leaving an empty value.
    std::optional<std::string> old_;
};

std::vector<int> Draws() {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(engine::Random::Range(0, 1000000));
    return out;
}

TEST(RunSeed, TheVariableReplaysTheSequenceOfARun) {
    std::vector<int> first;
    uint32_t seed = 0;
    {
        // Hides a seed set outside the test, so the run has to choose its own.
        SeedVariable unset(nullptr);
        RunSeed run;
        seed = run.Value();
        first = Draws();
    }
    // Comes before the replay, whose constructor has to find the seed already set.
    SeedVariable given(std::to_string(seed).c_str());
    RunSeed replay;
    EXPECT_EQ(replay.Value(), seed);
    EXPECT_EQ(Draws(), first);
}

TEST(RunSeed, AFailureNamesTheSeedAndHowToReplayIt) {
    SeedVariable given("4242");
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        RunSeed run;
        ADD_FAILURE() << "the bot got stuck";
    }
    // Stops the test here on a wrong count, since reading result 0 of an empty array aborts the
    // program.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("TARNEL_TEST_SEED=4242"),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
}

TEST(RunSeed, OnlyAWholeNumberThatFitsIsASeed) {
    struct Case {
        const char* text;
        std::optional<uint32_t> seed;
    };
    // 4294967295 is the largest uint32_t; one more would wrap to 0 if merely narrowed, and -1
    // would wrap to 4294967295.
    for (const Case& c : {Case{"0", 0u}, Case{"4294967295", 4294967295u}, Case{"4294967296", std::nullopt},
                          Case{"-1", std::nullopt}, Case{"12abc", std::nullopt}, Case{"", std::nullopt}}) {
        SeedVariable given(c.text);
        EXPECT_EQ(RunSeed::FromEnvironment(), c.seed) << '"' << c.text << '"';
    }
}

} // namespace
