/*
 * Reuses render targets with equal descriptions. Get marks an entry as in use, Release makes it
 * available again, and EndFrame advances the frame count and drops entries left idle too long.
 */
#include "engine/render/RenderTexturePool.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

RenderTexturePool& RenderTexturePool::Shared() {
    static RenderTexturePool pool;
    return pool;
}

std::shared_ptr<RenderTexture> RenderTexturePool::Get(const RenderTextureDesc& desc) {
    // Entries are stored clamped, so the request must be clamped too before comparing: 0 x 0 then
    // matches an idle 1 x 1 target.
    const RenderTextureDesc wanted = desc.Clamped();
    for (Entry& e : entries_) {
        if (!e.inUse && e.texture->Desc() == wanted) {
            e.inUse = true;
            e.lastUsed = frame_;
            return e.texture;
        }
    }
    entries_.push_back({std::make_shared<RenderTexture>(wanted), true, frame_});
    return entries_.back().texture;
}

void RenderTexturePool::Release(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.texture == texture; });
    // A second release of the same target also lands here and changes nothing.
    if (it == entries_.end() || !it->inUse) {
        Log::Warning("RenderTexture: released a target that is not a temporary in use");
        return;
    }
    it->inUse = false;
    it->lastUsed = frame_;
}

void RenderTexturePool::EndFrame() {
    ++frame_;
    // Idle time counts from the release, so a target held for many frames is not dropped as soon
    // as it comes back.
    std::erase_if(entries_, [&](const Entry& e) { return !e.inUse && frame_ - e.lastUsed > kKeepFrames; });
}

void RenderTexturePool::Clear() {
    // Forgets targets still in use as well; their holders keep them alive, but releasing them
    // later only logs the warning.
    entries_.clear();
}

size_t RenderTexturePool::InUse() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.inUse; }));
}

} // namespace engine
