// The picture reader on files written here with libpng and libjpeg: every kind of PNG decodes
// to the pixels stb_image gives (the reader before it, whose output the reference pictures
// hold), JPEGs decode, and files that would cost far more than their pixels are refused.
#include <gtest/gtest.h>
#include <png.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "loader/readers/texture_file.hpp"

namespace {

using Bytes = std::vector<unsigned char>;

// Makes pictures in memory, with libpng, libjpeg or chunk by chunk, and puts them through the
// loader's eager and lazy readers. A PngKind tells write_png what to write, and stb_image decodes
// the same bytes to give the pixels expected; the PNGs of the content folder are held to stb_image
// in the same way. JPEGs lose detail, so they are compared with write_jpeg's pattern within a
// tolerance. refusal turns a result into text, "decoded" or the reason, so that both outcomes can
// be compared alike. The lazy tests hold that reader to the eager one's sizes, pixels and
// messages.
struct PngKind {
  const char* name;
  int colour;
  int depth;
  int width;
  int height;
  bool interlaced;
  bool transparency;  // a tRNS chunk
};

// A PNG of that kind, its samples a pattern that uses every bit of them.
Bytes write_png(const PngKind& k) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands over its output in pieces; the callback finds the vector through the io pointer
  // and appends them. There is nothing to flush, hence the last null.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(k.width), static_cast<png_uint_32>(k.height),
               k.depth, k.colour, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Sixteen colours are as many as a 4-bit index can name, so one palette serves both depths.
  for (int i = 0; i < 16; ++i)
    palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 7),
                       static_cast<png_byte>(i * 5)});
  if (k.colour == PNG_COLOR_TYPE_PALETTE)
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (k.transparency) {
    // PNG gives transparency in two forms: alphas for the first palette entries, here 0 to 3 with
    // the rest opaque, or one key colour for gray and RGB pictures. Both are passed, and the
    // colour type decides which one counts.
    png_byte alphas[] = {0, 128, 255, 7};
    png_color_16 key{};
    key.gray = 1;
    key.red = 3;
    key.green = 5;
    key.blue = 7;
    png_set_tRNS(png, info, alphas, 4, &key);
  }
  png_write_info(png, info);
  png_set_interlace_handling(png);
  // Samples under 8 bits are packed, so this is not width times channels: 13 pixels of 1 bit take
  // 2 bytes.
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<png_byte> image(row_bytes * static_cast<std::size_t>(k.height));
  // The value wraps at 256: byte 1 is 37, byte 5 is 185 + 1 = 186 and byte 7 is 259 + 1 = 260,
  // kept as 4. Being odd, 37 reaches each bit of a sample, and i / 5 keeps the pattern from
  // repeating every 256 bytes.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<png_byte>(i * 37 + i / 5);
  // At depth 8 an index could be as high as 255, but the palette ends at 15. At depth 4 an index
  // cannot pass it.
  if (k.colour == PNG_COLOR_TYPE_PALETTE && k.depth == 8)
    for (auto& b : image) b &= 15;
  std::vector<png_bytep> rows;
  // The row pointers lead into image, which must not be resized from here until the picture is
  // written.
  for (int y = 0; y < k.height; ++y) rows.push_back(image.data() + row_bytes * std::size_t(y));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Asks stb_image for four channels whatever the file holds; n receives the file's own count and is
// not used. The copy relies on p, so call this only with files that stb_image can decode.
Bytes stb_pixels(const Bytes& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* p =
      stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
  Bytes out(p, p + std::size_t(w) * std::size_t(h) * 4u);
  stbi_image_free(p);
  return out;
}

std::string refusal(const Bytes& file) {
  auto picture = loader::decode_picture(file, "test");
  return picture ? "decoded" : picture.error().message;
}

class PngKinds : public ::testing::TestWithParam<PngKind> {};

// PNG is lossless, so the pixels must match exactly, 16-bit samples brought down to 8 bits
// included.
TEST_P(PngKinds, DecodeToThePixelsOfTheReaderBefore) {
  const Bytes file = write_png(GetParam());
  auto picture = loader::decode_picture(file, "test");
  ASSERT_TRUE(picture) << picture.error().message;
  EXPECT_EQ((*picture)->width, GetParam().width);
  EXPECT_EQ((*picture)->height, GetParam().height);
  EXPECT_EQ((*picture)->rgba, stb_pixels(file));
}

// Several widths end a row inside a byte: 13 pixels of 1 bit leave 3 bits over, and 5 pixels of 4
// bits leave 4. A reader that runs rows together shows up there.
INSTANTIATE_TEST_SUITE_P(
    Picture, PngKinds,
    ::testing::Values(PngKind{"gray1", PNG_COLOR_TYPE_GRAY, 1, 13, 7, false, false},
                      PngKind{"gray2_interlaced", PNG_COLOR_TYPE_GRAY, 2, 13, 7, true, false},
                      PngKind{"gray4", PNG_COLOR_TYPE_GRAY, 4, 5, 3, false, false},
                      PngKind{"gray8_keyed", PNG_COLOR_TYPE_GRAY, 8, 9, 9, false, true},
                      PngKind{"gray16", PNG_COLOR_TYPE_GRAY, 16, 4, 4, false, false},
                      PngKind{"gray_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 6, 2, false, false},
                      PngKind{"gray_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 3, 5, true, false},
                      PngKind{"rgb8", PNG_COLOR_TYPE_RGB, 8, 17, 3, false, false},
                      PngKind{"rgb8_keyed", PNG_COLOR_TYPE_RGB, 8, 7, 7, false, true},
                      PngKind{"rgb16", PNG_COLOR_TYPE_RGB, 16, 3, 3, false, false},
                      PngKind{"rgba8_interlaced", PNG_COLOR_TYPE_RGBA, 8, 11, 10, true, false},
                      PngKind{"rgba16", PNG_COLOR_TYPE_RGBA, 16, 2, 2, false, false},
                      PngKind{"palette4", PNG_COLOR_TYPE_PALETTE, 4, 9, 4, false, false},
                      PngKind{"palette8_alphas", PNG_COLOR_TYPE_PALETTE, 8, 8, 8, false, true},
                      // Adam7's passes that are empty in small pictures.
                      PngKind{"one_pixel_interlaced", PNG_COLOR_TYPE_RGBA, 8, 1, 1, true, false},
                      PngKind{"one_row_interlaced", PNG_COLOR_TYPE_RGB, 8, 3, 1, true, false},
                      PngKind{"one_column_interlaced", PNG_COLOR_TYPE_RGB, 8, 1, 6, true, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

std::uint32_t crc_of(const Bytes& type_and_data) {
  return static_cast<std::uint32_t>(
      crc32(0, type_and_data.data(), static_cast<uInt>(type_and_data.size())));
}

// Writes a chunk as PNG lays it out: length, type, data, checksum. The length counts the data
// alone, while the checksum covers type and data, which is why those two are joined in body first.
void append_chunk(Bytes& png, const char* type, const Bytes& data) {
  // PNG numbers have their highest byte first: a length of 13 is written as 0, 0, 0, 13.
  for (int k = 3; k >= 0; --k) png.push_back(static_cast<unsigned char>(data.size() >> (8 * k)));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  const std::uint32_t crc = crc_of(body);
  for (int k = 3; k >= 0; --k) png.push_back(static_cast<unsigned char>(crc >> (8 * k)));
}

// A 1x1 RGBA PNG whose image data inflates to `zeros` bytes: 5 of them are the pixel's row.
Bytes one_pixel_of_zeros(std::size_t zeros) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  append_chunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  z_stream z{};
  deflateInit(&z, 9);
  // One block of 1 MiB is fed again and again, so 256 MiB of zeros take 256 rounds and are not
  // held in memory at once.
  Bytes block(1u << 20, 0), compressed;
  unsigned char out[1 << 16];
  // Goes on until the zeros have been handed over and deflate has also consumed the last block.
  for (std::size_t left = zeros; left > 0 || z.avail_in > 0;) {
    if (z.avail_in == 0) {
      const std::size_t n = std::min(left, block.size());
      z.next_in = block.data();
      z.avail_in = static_cast<uInt>(n);
      left -= n;
    }
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room.
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, Z_NO_FLUSH);
      compressed.insert(compressed.end(), out, out + (sizeof out - z.avail_out));
    } while (z.avail_out == 0);
  }
  int status = Z_OK;
  // Z_FINISH may need several calls when the rest does not fit in out; Z_STREAM_END says that the
  // stream is complete.
  while (status != Z_STREAM_END) {
    z.next_out = out;
    z.avail_out = sizeof out;
    status = deflate(&z, Z_FINISH);
    compressed.insert(compressed.end(), out, out + (sizeof out - z.avail_out));
  }
  deflateEnd(&z);
  append_chunk(png, "IDAT", compressed);
  append_chunk(png, "IEND", {});
  return png;
}

TEST(Picture, PngDataPastThePixelsIsNotInflated) {
  // 256 MiB of zeros after one pixel: the reader takes the pixel and stops (the old one
  // inflated all of it, and a 64 MB file holds 64 GiB).
  const Bytes file = one_pixel_of_zeros(std::size_t{256} << 20);
  auto picture = loader::decode_picture(file, "test");
  ASSERT_TRUE(picture) << picture.error().message;
  // The 5 bytes of the row are a filter byte, 0 for no filter, and four samples of 0: one
  // transparent black pixel.
  EXPECT_EQ((*picture)->rgba, Bytes({0, 0, 0, 0}));
}

TEST(Picture, DamagedPngsAreRefusedWithTheReason) {
  Bytes file = write_png({"", PNG_COLOR_TYPE_RGB, 8, 8, 8, false, false});
  // The signature takes 8 bytes and the header chunk 25, so 50 bytes keep the header whole and end
  // in the chunk of image data.
  Bytes cut(file.begin(), file.begin() + 50);
  EXPECT_EQ(refusal(cut), "the picture is damaged (the file ends before its last row)");
  file[40] ^= 0xFF;  // inside the image data: its checksum no longer matches
  EXPECT_NE(refusal(file).find("the picture is damaged ("), std::string::npos) << refusal(file);
}

TEST(Picture, OtherFormatsAreRefusedByTheirFirstBytes) {
  // Where a length is given, it keeps the zero bytes, at which a string made from a literal would
  // otherwise end. The last three are an empty file, two bytes of a JPEG, and a PNG signature
  // without its eighth byte: too little to be taken for either format.
  for (const std::string& start :
       {std::string("GIF89a\1\0\1\0"), std::string("BM6\0\0\0", 6), std::string("P5 4 4 65535\n"),
        std::string("#?RADIANCE\n"), std::string(), std::string("\xFF\xD8"),
        std::string("\x89PNG\r\n\x1A")}) {
    EXPECT_EQ(refusal(Bytes(start.begin(), start.end())), "not a PNG or JPEG picture") << start;
  }
}

// The defaults matter: write_jpeg({}) gives a baseline picture 16 wide, which the tests for too
// large a picture count on.
struct JpegOptions {
  int width = 16;
  int height = 8;
  // 1 for gray; any other value is written as RGB, so use 3.
  int components = 3;
  bool progressive = false;
};

Bytes write_jpeg(const JpegOptions& o) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  // The error manager must be in place before jpeg_create_compress, which may already report an
  // error through it.
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it by a larger one while writing, so buffer and
  // size are good only after jpeg_finish_compress.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(o.width);
  c.image_height = static_cast<JDIMENSION>(o.height);
  c.input_components = o.components;
  c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set before. Quality and progression adjust
  // the defaults and have to come after.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (o.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(std::size_t(o.width) * std::size_t(o.components));
  // next_scanline moves on by itself with each row written.
  while (c.next_scanline < c.image_height) {
    // In an RGB row, red starts at 40, green at 48 and blue at 56; a gray row repeats those three
    // from pixel to pixel. Each row adds 10, so row 2 has green 68. Tall pictures wrap past 255,
    // which does not matter where no pixels are compared.
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<unsigned char>(40 + 8 * (i % 3) + c.next_scanline * 10);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  // jpeg_destroy_compress leaves the buffer to its caller, who frees it with free once the bytes
  // are copied.
  std::free(buffer);
  return out;
}

TEST(Picture, JpegsDecodeCloseToWhatWasWritten) {
  for (const JpegOptions& o :
       {JpegOptions{16, 8, 3, false}, JpegOptions{16, 8, 3, true}, JpegOptions{9, 5, 1, false}}) {
    auto picture = loader::decode_picture(write_jpeg(o), "test");
    ASSERT_TRUE(picture) << picture.error().message;
    ASSERT_EQ((*picture)->width, o.width);
    ASSERT_EQ((*picture)->height, o.height);
    const auto& p = (*picture)->rgba;
    for (int y = 0; y < o.height; ++y) {
      // Column 1, because there a gray picture holds the same 48 as the green of an RGB one. In
      // row 2 of a picture 16 wide this is (32 + 1) x 4 = 132.
      const int at = (y * o.width + 1) * 4;
      const int want = 48 + y * 10;  // its green (or gray) sample
      EXPECT_NEAR(p[std::size_t(at) + 1], want, 6) << "row " << y;
      // JPEG has no alpha, so each pixel must come out opaque.
      EXPECT_EQ(p[std::size_t(at) + 3], 255);
    }
  }
}

TEST(Picture, AJpegOfTooManyScansIsRefused) {
  // The last scan again and again, as many times as it takes to pass the cap: each one walks
  // the whole picture, so 64 MB of them would take hours.
  const Bytes file = write_jpeg({64, 64, 3, true});
  // Searches backwards and has no lower bound, so the marker must be in the file. Scan data cannot
  // be mistaken for it: a 0xFF byte there is followed by a zero or a restart marker.
  auto find_last = [&](unsigned char marker, std::size_t before) {
    for (std::size_t i = before - 2;; --i)
      if (file[i] == 0xFF && file[i + 1] == marker) return i;
  };
  // Leaves off the two bytes of the end marker, which with_repeats puts back after the copies.
  const std::size_t end = file.size() - 2;
  const std::size_t last_scan = find_last(0xDA, end);
  // Keeps the file's own scans and adds n copies of the last one, so the scan count is higher than
  // n.
  auto with_repeats = [&](int n) {
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end));
    for (int i = 0; i < n; ++i)
      out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(last_scan),
                 file.begin() + static_cast<std::ptrdiff_t>(end));
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
  };
  // Shows that repeated scans alone are no reason to refuse, so the 200 below fail for their
  // number.
  EXPECT_EQ(refusal(with_repeats(10)), "decoded");
  EXPECT_EQ(refusal(with_repeats(200)), "the picture has more than 100 scans");
}

TEST(Picture, AJpegTooLargeIsRefusedBeforeItIsDecoded) {
  // A baseline file, whose frame header has the marker 0xC0; a progressive one would have 0xC2 and
  // the search would pass it by.
  Bytes file = write_jpeg({});
  // The frame header's height and width, after its marker, length and precision.
  for (std::size_t i = 2; i + 8 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      // The height sits 5 bytes from the marker's start, high byte first: 0x13 x 256 + 0x10 = 4864
      // + 16 = 4880. The width stays 16, so the height alone breaks the limit of 4096.
      file[i + 5] = 0x13;  // 4880 rows
      file[i + 6] = 0x10;
      break;
    }
  EXPECT_EQ(refusal(file),
            "the picture is 16x4880 pixels; textures may be 1 to 4096 pixels a side");
}

}  // namespace

namespace {

TEST(Picture, TheContentsPngsDecodeAsBefore) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PLINTH_CONTENT_DIR)) {
    // Passes over folders as well as other kinds of file, as the walk returns both.
    if (entry.path().extension() != ".png") continue;
    auto bytes = loader::read_bytes(entry.path(), loader::max_picture_file_bytes);
    ASSERT_TRUE(bytes);
    auto picture = loader::decode_picture(*bytes, "test");
    ASSERT_TRUE(picture) << entry.path() << ": " << picture.error().message;
    EXPECT_TRUE((*picture)->rgba == stb_pixels(*bytes)) << entry.path();
  }
}

}  // namespace

namespace {

// Read lazily, a picture takes its size from the header and decodes at its first pixels() to
// the pixels decode_picture gives; data found damaged then comes out transparent, with why.
TEST(LazyPicture, DecodesAtFirstUseToTheSamePixels) {
  // Covers the paths that differ: plain, interlaced with a palette and alphas, and JPEGs that are
  // baseline, progressive and gray. The empty names are fine, since write_png does not read them.
  const std::vector<Bytes> files = {write_png({"", PNG_COLOR_TYPE_RGB, 8, 7, 5, false, false}),
                                    write_png({"", PNG_COLOR_TYPE_PALETTE, 4, 3, 9, true, true}),
                                    write_jpeg({16, 8, 3, false}), write_jpeg({16, 8, 3, true}),
                                    write_jpeg({9, 5, 1, false})};
  for (const Bytes& file : files) {
    auto eager = loader::decode_picture(file, "test");
    ASSERT_TRUE(eager) << eager.error().message;
    auto lazy = loader::read_picture_lazily(file, "test");
    ASSERT_TRUE(lazy) << lazy.error().message;
    // Has to be asked before pixels(), which does the decoding.
    EXPECT_TRUE((*lazy)->pending) << "decoded before its first use";
    EXPECT_EQ((*lazy)->width, (*eager)->width);
    EXPECT_EQ((*lazy)->height, (*eager)->height);
    EXPECT_TRUE((*lazy)->pixels() == (*eager)->rgba);
    // Read after pixels(), because a lazy picture learns of damage only while decoding.
    EXPECT_EQ((*lazy)->failed, "");
  }
}

TEST(LazyPicture, DamagedDataComesOutTransparentWithTheReason) {
  Bytes file = write_png({"", PNG_COLOR_TYPE_RGB, 8, 8, 8, false, false});
  file.resize(50);  // the header whole, the pixels cut short
  auto lazy = loader::read_picture_lazily(file, "test");
  ASSERT_TRUE(lazy) << lazy.error().message;
  // The picture keeps the size its header promised: 8 x 8 pixels of 4 bytes are 256 zeros, not an
  // empty list.
  EXPECT_EQ((*lazy)->pixels(), Bytes(8 * 8 * 4, 0));
  EXPECT_EQ((*lazy)->failed, "the picture is damaged (the file ends before its last row)");
}

TEST(LazyPicture, WhatTheHeaderRefusesIsRefusedAtOnce) {
  Bytes jpeg = write_jpeg({});
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 0x13;  // 4880 rows
      jpeg[i + 6] = 0x10;
      break;
    }
  const std::string gif = "GIF89a\1\0\1\0";
  // The third file is a JPEG's start marker followed directly by its end marker: it is recognised
  // as a JPEG, then refused because there is no picture in it.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {jpeg, "the picture is 16x4880 pixels; textures may be 1 to 4096 pixels a side"},
      {Bytes(gif.begin(), gif.end()), "not a PNG or JPEG picture"},
      {Bytes{0xFF, 0xD8, 0xFF, 0xD9},
       "the picture is damaged (JPEG datastream contains no image)"}};
  for (const auto& [file, why] : cases) {
    auto lazy = loader::read_picture_lazily(file, "test");
    ASSERT_FALSE(lazy);
    EXPECT_EQ(lazy.error().message, why);
    // The eager reader must give the same reason, so a caller sees one message whichever way the
    // file is read.
    EXPECT_EQ(refusal(file), why);
  }
}

}  // namespace
