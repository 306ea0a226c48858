/*
 * Runs libvorbis and libogg from setup to cleanup in one call. After the header pages, samples go
 * in by chunks, and each chunk is followed by draining finished blocks into packets, packets into
 * pages and pages into the output. A write of zero samples marks the end of the input, and the
 * loop goes on until the page flagged as the stream's last is out.
 */
#include "content/tools/asset_generator/ogg_writer.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace assetgen {

std::vector<std::uint8_t> encode_ogg(const Samples& samples, int rate, float quality,
                                     std::uint32_t serial, const std::string& title) {
  std::vector<std::uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The mask keeps the serial number from turning negative as an int.
  ogg_stream_init(&stream, static_cast<int>(serial & 0x7fffffffu));

  ogg_page page;
  const auto put_page = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  // The three headers are flushed before any audio, because Vorbis in Ogg requires audio to start
  // on a fresh page.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  while (ogg_stream_flush(&stream, &page) != 0) put_page();

  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    if (at < samples.size()) {
      // 2500 samples go in as 1024, 1024 and 452, and the next turn writes 0.
      const std::size_t count = std::min<std::size_t>(1024, samples.size() - at);
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      std::memcpy(buffer[0], samples.data() + at, count * sizeof(float));
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      at += count;
    } else {
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          put_page();
          if (ogg_page_eos(&page) != 0) ended = true;
        }
      }
    }
  }
  // Cleared in reverse order of setup, as the block refers to dsp and dsp to info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace assetgen
