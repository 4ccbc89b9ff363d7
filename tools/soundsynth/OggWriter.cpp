/*
 * Encodes a whole sound in one call: samples go through libvorbis in chunks, come back as packets,
 * and are gathered by an Ogg stream into pages written to the file. The order is fixed: set up the
 * encoder, write the three header packets, feed the audio, mark its end, then flush what is left.
 * Encoder owns the library state, so an exception at any step still releases it.
 */
#include "tools/soundsynth/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace soundsynth {

namespace {

// libvorbis state, torn down in reverse order whatever happens.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // These flags tell the destructor how far setup got, since the encoder may refuse the settings
    // before these parts are initialised.
    bool dspReady = false;
    bool streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Without flush, only pages that libogg considers full are written and the rest waits for more
// packets; with it, a partly filled page goes out too.
void WritePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

} // namespace

void WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality,
              uint32_t serial) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, rate, quality) != 0)
        throw std::runtime_error(path + ": the encoder refused " + std::to_string(rate) + " Hz at quality " +
                                 std::to_string(quality));
    vorbis_comment_add_tag(&e.comment, "ENCODER", "soundsynth");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, static_cast<int>(serial));
    e.streamReady = true;

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path + ": cannot write the file");

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentPacket);
    ogg_stream_packetin(&e.stream, &codebooks);
    // Flushing here makes the audio start on a fresh page, as Ogg Vorbis requires.
    WritePages(e.stream, out, true);

    const size_t chunk = 1024;
    // The loop runs once more after the last sample: 2500 samples go in as 1024, 1024, 452 and
    // then 0.
    for (size_t at = 0;; at += chunk) {
        size_t n = at < samples.size() ? std::min(chunk, samples.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
        }
        // Writing 0 samples marks the end of the stream.
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
                ogg_stream_packetin(&e.stream, &packet);
                WritePages(e.stream, out, false);
            }
        }
        if (n == 0) break;
    }
    WritePages(e.stream, out, true);
    // Stream writes fail silently until checked, so this final flush is what reports a full disk.
    if (!out.flush()) throw std::runtime_error(path + ": write error");
}

} // namespace soundsynth
