/*
 * Decodes an Ogg Vorbis stream held in memory into interleaved stereo floats at the stream's own
 * rate. The library pulls bytes from a Reader through a callback, an OggFile owns the library's
 * handle, and read_ogg loops over the decoded blocks, cleaning and interleaving them. The length
 * limit is applied block by block, because a stream that cannot be sought does not tell its length
 * beforehand.
 */
#include <fmt/format.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "sound/sound_decoders.hpp"

namespace sound {

namespace {

// The file's bytes as the library reads them: from memory, and not seekable, so that opening
// reads the headers and nothing else (a seekable stream is scanned from its end for links).
struct Reader {
  std::span<const unsigned char> bytes;
  std::size_t at = 0;
};

// Follows fread: the return value counts whole items, not bytes, and 0 tells the library that the
// data has ended. With 10 bytes left, a request for 5 items of 4 bytes copies 8 bytes and returns
// 2.
std::size_t read_some(void* into, std::size_t size, std::size_t count, void* source) {
  auto& r = *static_cast<Reader*>(source);
  if (size == 0) return 0;
  const std::size_t n = std::min(count, (r.bytes.size() - r.at) / size);
  std::memcpy(into, r.bytes.data() + r.at, n * size);
  r.at += n * size;
  return n;
}

// The library's own words for why a file does not open.
const char* open_problem(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis file";
    case OV_EVERSION:
      return "its Vorbis version is not one this player reads";
    case OV_EBADHEADER:
      return "its Vorbis headers are damaged";
    case OV_EFAULT:
    case OV_EREAD:
    default:
      return "not an Ogg Vorbis file that can be read";
  }
}

class OggFile {
 public:
  explicit OggFile(std::span<const unsigned char> bytes) : reader_{bytes, 0} {
    // The close callback is null because the bytes belong to the caller, who must keep them alive
    // as long as this object.
    const ov_callbacks callbacks{&read_some, nullptr, nullptr, nullptr};
    opened_ = ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks);
  }
  ~OggFile() {
    // Only a handle that opened is cleared; the library has already released one whose opening
    // failed.
    if (opened_ == 0) ov_clear(&file_);
  }
  // The library's handle keeps the address of reader_, so a copy would go on reading through the
  // original object.
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;

  int opened() const { return opened_; }
  OggVorbis_File* get() { return &file_; }

 private:
  Reader reader_;
  OggVorbis_File file_{};
  int opened_ = -1;
};

// The finite test is needed as well as the clamp, since std::clamp hands a NaN back unchanged.
float clean(float s) {
  return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

engine::Result<Pcm> read_ogg(std::span<const unsigned char> bytes, double seconds) {
  OggFile file(bytes);
  if (file.opened() != 0) return engine::fail(open_problem(file.opened()), "headers");
  const vorbis_info* info = ov_info(file.get(), -1);
  if (!info || info->channels <= 0)
    return engine::fail("it names no channels", "identification header");
  if (info->rate < min_rate || info->rate > max_rate)
    return engine::fail(fmt::format("its rate is {} Hz; sounds may have {} to {} Hz", info->rate,
                                    min_rate, max_rate),
                        "identification header");
  const long rate = info->rate;
  const int channels = info->channels;
  // The limit in frames, not samples: 2.5 s at 44100 Hz allows 110250.
  const auto most = static_cast<std::size_t>(seconds * static_cast<double>(rate));
  Pcm out;
  out.rate = static_cast<int>(rate);
  int first_link = -1;
  for (;;) {
    float** planes = nullptr;
    int link = 0;
    const long got = ov_read_float(file.get(), &planes, 4096, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a page lost in the middle: what follows still plays
    if (got < 0) return engine::fail("its audio is damaged", "audio packets");
    if (first_link < 0) first_link = link;
    if (link != first_link) {
      // A chained stream may change its rate or channels; one clip keeps its first.
      const vorbis_info* now = ov_info(file.get(), -1);
      if (!now || now->rate != rate || now->channels != channels)
        return engine::fail("it changes its rate or its channels part way", "audio packets");
    }
    const auto frames = static_cast<std::size_t>(got);
    // Tested before the block is added, so the clip never grows past its limit, however long the
    // stream goes on.
    if (out.frames() + frames > most)
      return engine::fail(fmt::format("it lasts more than the {:.1f} s its clip allows", seconds),
                          "audio packets");
    try {
      for (std::size_t i = 0; i < frames; ++i) {
        const float left = clean(planes[0][i]);
        out.samples.push_back(left);
        // A mono stream has only planes[0], so its sample goes to both sides.
        out.samples.push_back(channels > 1 ? clean(planes[1][i]) : left);
      }
    } catch (const std::bad_alloc&) {
      return engine::fail("there is not the memory to hold it", "audio packets");
    }
  }
  if (out.samples.empty()) return engine::fail("it holds no audio", "audio packets");
  return out;
}

}  // namespace sound
