/*
 * Turns an Ogg Vorbis stream held in memory into interleaved 16-bit samples with stb_vorbis, or
 * walks it just to count frames. DecodeOgg opens the stream, checks its layout, pulls chunks until
 * none come, and then asks the decoder whether it stopped at the end or on an error. The info in
 * out is written only on success, but samples may already hold part of the sound when a late error
 * returns false.
 */
#include "engine/audio/OggDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

std::string Reason(int code) {
    switch (code) {
    case VORBIS_unexpected_eof:
        return "the stream is truncated";
    case VORBIS_outofmem:
        return "out of memory";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
        return "not an Ogg stream";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_bad_packet_type:
        return "not a valid Vorbis stream";
    default:
        return "cannot decode the Vorbis stream (error " + std::to_string(code) + ")";
    }
}

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

} // namespace

bool LooksLikeOgg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

bool DecodeOgg(std::span<const uint8_t> bytes, OggInfo& out, std::vector<int16_t>* samples,
               std::string& error) {
    // stb_vorbis takes the length as an int, so a larger size would be cut by the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "the file is too large";
        return false;
    }
    int code = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    if (!vorbis) {
        error = Reason(code);
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels != 1 && info.channels != 2) {
        error = std::to_string(info.channels) + " channels (only mono and stereo are supported)";
        return false;
    }
    if (info.sample_rate == 0 || info.sample_rate > INT_MAX) {
        error = "sample rate " + std::to_string(info.sample_rate) + " Hz is out of range";
        return false;
    }
    if (samples) {
        // The length comes from the last page and may be anything in a damaged file: reserve no more
        // than the data could plausibly hold.
        size_t declared =
            static_cast<size_t>(stb_vorbis_stream_length_in_samples(vorbis.get())) * info.channels;
        samples->clear();
        // A 1000-byte file reserves at most 16000 samples, whatever length it declares; insert
        // still grows the vector if more arrive.
        samples->reserve(std::min(declared, bytes.size() * 16));
    }
    size_t frames = 0;
    short chunk[4096];
    for (;;) {
        // The 4096 counts shorts, but the result counts frames: a stereo call yields at most 2048
        // frames, which is why the insert multiplies by channels.
        int got = stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, chunk, 4096);
        if (got <= 0) break;
        frames += static_cast<size_t>(got);
        if (samples) samples->insert(samples->end(), chunk, chunk + got * info.channels);
    }
    // The loop ends the same way at the end of the stream and on a failure; only the error code
    // tells them apart.
    if (int failure = stb_vorbis_get_error(vorbis.get()); failure != VORBIS__no_error) {
        error = Reason(failure);
        return false;
    }
    out = {info.channels, static_cast<int>(info.sample_rate), frames};
    return true;
}

} // namespace engine
