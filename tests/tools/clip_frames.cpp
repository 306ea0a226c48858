// Prints how the native sound bank decodes a clip, "FRAMES RATE SOURCE", for the page's tests to
// hold the browser's buffers to the same samples.
//   clip_frames SOUNDS_FOLDER CLIP [LENGTH]   (LENGTH: the clip's authored seconds, 600 unless
//   given)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/sound_bank.hpp"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: clip_frames SOUNDS_FOLDER CLIP [LENGTH]\n");
    return 2;
  }
  sound::SoundBank bank(
      argv[1], 48000, [](const std::string& note) { std::fprintf(stderr, "%s\n", note.c_str()); });
  const auto pcm = bank.clip(argv[2], argc == 4 ? std::atof(argv[3]) : 600.0);
  std::printf("%zu %d %s\n", pcm->frames(), pcm->rate, pcm->source.c_str());
  return pcm->source == "tone" ? 1 : 0;
}
