#pragma once
#include "engine/render/RenderTexture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Reuses render targets of equal description across a frame and between frames.
class RenderTexturePool {
public:
    // Free targets not asked for during this many frames are dropped.
    static constexpr uint64_t kKeepFrames = 8;

    static RenderTexturePool& Shared();

    std::shared_ptr<RenderTexture> Get(const RenderTextureDesc& desc);
    // A target the pool did not hand out, or one released twice, gets a warning.
    void Release(const std::shared_ptr<RenderTexture>& texture);
    // Advances the frame count and drops stale free targets; called once a frame.
    void EndFrame();
    void Clear();

    size_t Size() const { return entries_.size(); }
    size_t InUse() const;

private:
    struct Entry {
        std::shared_ptr<RenderTexture> texture;
        bool inUse = false;
        uint64_t lastUsed = 0;
    };
    std::vector<Entry> entries_;
    uint64_t frame_ = 0;
};

} // namespace engine
