/*
 * Checks how render targets are reused and how unusable descriptions are corrected. A released
 * target goes out again for an equal description, one left unused is dropped after enough frames,
 * and a wrong release only warns. Reuse is seen by comparing pointers. The last test joins both
 * halves: the pool matches on the corrected description, not on the one asked for.
 */
#include "engine/render/RenderTexturePool.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RenderTexturePool, HandsOutReleasedTargetsOfTheSameDescriptionAgain) {
    RenderTexturePool pool;
    const RenderTextureDesc desc{64, 32, 24, RenderTextureFormat::RGBA16F, 2};
    auto first = pool.Get(desc);
    auto second = pool.Get(desc);
    EXPECT_NE(first, second) << "a target in use is never handed out twice";
    pool.Release(first);
    EXPECT_EQ(pool.Get(desc), first);
    EXPECT_NE(pool.Get({64, 32, 24, RenderTextureFormat::RGBA8, 2}), first);
    EXPECT_NE(pool.Get({64, 32, 24, RenderTextureFormat::RGBA16F, 1}), first);
    // First, second, and one target each for the other format and sample count make four; handing
    // out first again adds none. None of them is released after that, so all four are in use.
    EXPECT_EQ(pool.Size(), 4u);
    EXPECT_EQ(pool.InUse(), 4u);
}

TEST(RenderTexturePool, DropsTargetsLeftUnusedForSomeFrames) {
    RenderTexturePool pool;
    auto kept = pool.Get({8, 8});
    auto dropped = pool.Get({8, 8});
    pool.Release(dropped);
    // The <= runs one frame more than kKeepFrames, which takes the released target past the limit.
    for (uint64_t i = 0; i <= RenderTexturePool::kKeepFrames; ++i)
        pool.EndFrame();
    EXPECT_EQ(pool.Size(), 1u) << "targets still in use stay";
    pool.Release(kept);
    EXPECT_EQ(pool.Get({8, 8}), kept);
}

TEST(RenderTexturePool, WarnsOnReleasingWhatItDidNotHandOut) {
    RenderTexturePool pool;
    LogCapture log;
    pool.Release(std::make_shared<RenderTexture>(4, 4, 0));
    auto temp = pool.Get({4, 4});
    pool.Release(temp);
    pool.Release(temp);
    // One warning is for the texture made outside the pool and one for the repeated release; the
    // proper release between them stays silent.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

struct ClampCase {
    RenderTextureDesc asked;
    RenderTextureDesc made;
};

class RenderTextureClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(RenderTextureClamp, MakesAUsableTarget) {
    RenderTexture texture(GetParam().asked);
    EXPECT_EQ(texture.Desc(), GetParam().made);
    EXPECT_EQ(texture.Width(), GetParam().made.width);
    EXPECT_EQ(texture.Height(), GetParam().made.height);
}

// Sizes below 1 become 1. Depth bits 8, 32 and -1 become 16, 24 and 0, and sample counts 0, 3 and
// 16 become 1, 2 and 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderTextureClamp,
    testing::Values(
        ClampCase{{0, 0, 0, RenderTextureFormat::RGBA8, 1}, {1, 1, 0, RenderTextureFormat::RGBA8, 1}},
        ClampCase{{-20, 7, 24, RenderTextureFormat::R11G11B10F, 4},
                  {1, 7, 24, RenderTextureFormat::R11G11B10F, 4}},
        ClampCase{{5, 5, 8, RenderTextureFormat::RGBA8, 0}, {5, 5, 16, RenderTextureFormat::RGBA8, 1}},
        ClampCase{{5, 5, 32, RenderTextureFormat::RGBA8, 3}, {5, 5, 24, RenderTextureFormat::RGBA8, 2}},
        ClampCase{{5, 5, -1, RenderTextureFormat::RGBA16F, 16}, {5, 5, 0, RenderTextureFormat::RGBA16F, 8}}));

TEST(RenderTexturePool, ClampedRequestsShareTargets) {
    RenderTexturePool pool;
    auto a = pool.Get({0, 0});
    pool.Release(a);
    // {0, 0} and {-3, 1} both end up as 1 by 1, so the second request finds the target just
    // released.
    EXPECT_EQ(pool.Get({-3, 1}), a);
}

} // namespace
} // namespace engine
