#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "engine/math/Random.h"

// Seeds the engine's random source for one test run and names the seed in every failure of the run,
// so the run can be replayed: TARNEL_TEST_SEED=<seed> gives the same sequence again. Without it each
// run draws a seed of its own.
class RunSeed {
public:
    static constexpr const char* Variable = "TARNEL_TEST_SEED";

    RunSeed() : seed_(Pick()), trace_(__FILE__, __LINE__, Describe(seed_)) {
        engine::Random::InitState(seed_);
    }

    uint32_t Value() const { return seed_; }

    // The seed the variable gives, or none when it is unset, empty or not a whole number that fits.
    static std::optional<uint32_t> FromEnvironment() {
        const char* text = std::getenv(Variable);
        if (text == nullptr || *text == '\0') return std::nullopt;
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(text, &end, 10);
        if (*end != '\0' || errno != 0 || value > UINT32_MAX || *text == '-') return std::nullopt;
        return static_cast<uint32_t>(value);
    }

private:
    static uint32_t Pick() {
        if (auto given = FromEnvironment()) return *given;
        if (const char* text = std::getenv(Variable); text != nullptr && *text != '\0')
            ADD_FAILURE() << Variable << "=" << text << " is not a seed (a whole number from 0 to "
                          << UINT32_MAX << ")";
        return std::random_device{}();
    }
    static std::string Describe(uint32_t seed) {
        return "random seed " + std::to_string(seed) + " (replay with " + Variable + "=" +
               std::to_string(seed) + ")";
    }

    uint32_t seed_;
    ::testing::ScopedTrace trace_;
};
