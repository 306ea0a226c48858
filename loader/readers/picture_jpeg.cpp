#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "loader/readers/picture_codecs.hpp"

namespace loader::codecs {

namespace {

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char* why;
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::snprintf(errors->why, reason_size, "the picture is damaged (%.150s)", message);
  std::longjmp(errors->jump, 1);
}

void on_message(j_common_ptr, int) {}

// Called between the scans' parts while a progressive picture is taken in: a file of many
// scans would otherwise cost a walk over the whole picture for each.
void watch_scans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > max_jpeg_scans) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->why, reason_size, "the picture has more than %d scans", max_jpeg_scans);
    std::longjmp(errors->jump, 1);
  }
}

bool usable(JDIMENSION side, std::uint32_t max_side) {
  return side >= 1 && side <= max_side;
}

}  // namespace

Status decode_jpeg(const unsigned char* data, std::size_t size, std::uint32_t max_side,
                   Picture* out, char (&why)[reason_size]) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = on_error;
  errors.base.emit_message = on_message;
  errors.why = why;
  progress.progress_monitor = watch_scans;
  // Set before the jump point and read after it: volatile, so a longjmp cannot lose it.
  unsigned char* volatile pixels = nullptr;
  if (setjmp(errors.jump)) {
    std::free(pixels);
    jpeg_destroy_decompress(&cinfo);
    return Status::failed;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  // The largest picture's coefficients (4 channels of 4096x4096) fit well within this.
  cinfo.mem->max_memory_to_use = 256L * 1024L * 1024L;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  out->width = cinfo.image_width;
  out->height = cinfo.image_height;
  if (!usable(cinfo.image_width, max_side) || !usable(cinfo.image_height, max_side)) {
    jpeg_destroy_decompress(&cinfo);
    return Status::bad_size;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const std::size_t row_bytes = std::size_t{cinfo.output_width} * 4u;
  pixels = static_cast<unsigned char*>(std::malloc(row_bytes * cinfo.output_height));
  if (!pixels) {
    std::snprintf(why, reason_size, "there is not enough memory to read the picture");
    jpeg_destroy_decompress(&cinfo);
    return Status::failed;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + row_bytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (cmyk) {
    // Stored inverted, as the usual writers of CMYK JPEGs do.
    const std::size_t count = std::size_t{cinfo.output_width} * cinfo.output_height;
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char* p = pixels + i * 4u;
      const unsigned k = p[3];
      p[0] = static_cast<unsigned char>(p[0] * k / 255u);
      p[1] = static_cast<unsigned char>(p[1] * k / 255u);
      p[2] = static_cast<unsigned char>(p[2] * k / 255u);
      p[3] = 255;
    }
  }
  out->width = cinfo.output_width;
  out->height = cinfo.output_height;
  out->rgba = pixels;
  jpeg_abort_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return Status::ok;
}

}  // namespace loader::codecs
