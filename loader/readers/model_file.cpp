/*
 * Reads a glTF model, text or binary, into an engine asset and its animation clips. read_model
 * looks in a cache and otherwise passes the file's bytes to import_model, which checks the JSON,
 * has tinygltf parse it with callbacks for pictures and named files, and runs an Importer over the
 * result. The Importer converts meshes, nodes, skins and animations in that order, since the later
 * steps use indices and limits the earlier ones record. Accessors are checked against their
 * buffers and counted against running totals before their elements are copied. The first failure
 * ends the import with a message.
 */
#include "loader/readers/model_file.hpp"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/sibling_names.hpp"
#include "loader/json/json_document.hpp"
#include "loader/json/json_text.hpp"
#include "loader/readers/asset_cache.hpp"
#include "loader/readers/content_path.hpp"
#include "loader/readers/model_materials.hpp"
#include "loader/readers/text_file.hpp"
#include "loader/readers/texture_file.hpp"

namespace loader {

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Bounds on what a file may make, so that the memory an import takes stays in proportion to
// the file: accessors may be shared by any number of primitives and channels, and pictures
// compress to almost nothing.
constexpr int max_model_json_depth = 200;                   // as scene files
// Roots are at depth 1, so a node at depth 200 is accepted only when it has no children.
constexpr int max_node_depth = 200;                         // as scene files nest objects
// 2^24 is 16,777,216. An accessor counts again each time it is read: a hundred primitives sharing
// one position accessor spend its count a hundred times.
constexpr std::size_t max_elements = std::size_t{1} << 24;  // vertices, indices and keys read
constexpr std::size_t max_track_path_bytes = std::size_t{16} << 20;
// Numbers read out of accessors in all: an accessor without a buffer view (zeros, a sparse
// few) costs its file nothing, and an element may be up to sixteen numbers.
constexpr std::size_t max_numbers = std::size_t{1} << 25;
// 67,108,864 pixels: four pictures of 4096 by 4096 fill it exactly and still pass, since only a
// larger sum is refused.
constexpr std::uint64_t max_picture_pixels = std::uint64_t{4} * 4096 * 4096;

// The extensions a file may require: what they change is read. Compressed meshes
// (KHR_draco_mesh_compression, EXT_meshopt_compression) are not among them, so a file that
// needs one is refused by the extension's name rather than drawn without its vertices.
constexpr std::string_view extensions_read[] = {"KHR_mesh_quantization", "KHR_texture_transform",
                                                "KHR_materials_emissive_strength"};

// glTF is right-handed, the engine left-handed, both with y up: mirroring x maps one onto the
// other and keeps z, so a model drawn facing -z faces the engine's cameras, which look along +z.
// A rotation's axis is mirrored and its sense turned: (x, y, z, w) becomes (x, -y, -z, w).
Vec3 mirrored(Vec3 v) {
  return {-v.x, v.y, v.z};
}
Quat mirrored(Quat q) {
  // The same rotation seen through the x mirror. A quarter turn about y, (0, 0.707, 0, 0.707),
  // becomes (0, -0.707, 0, 0.707): the file's turn takes +z to +x, the mirrored one takes +z to
  // -x. GLM's constructor takes w first.
  return Quat(q.w, q.x, -q.y, -q.z);
}

#if SIZE_MAX < UINT64_MAX
// Whether the JSON holds a whole number this build cannot hold in a size: where sizes are 32
// bits (the web build), the glTF library would cut a count or an offset of 2^32 or more down to
// its low bits and read the model as something it is not.
bool holds_a_size_past(std::string_view json, std::uint64_t largest) {
  // A scan of characters, not a parse: digits inside strings are skipped, so a node named
  // "5000000000" does not count, and malformed JSON is not reported here.
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      // The character after a backslash is stepped over, so that an escaped quote does not end the
      // string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c < '0' || c > '9') continue;
    std::size_t end = i;
    std::uint64_t value = 0;
    bool past = false;
    while (end < json.size() && json[end] >= '0' && json[end] <= '9') {
      const auto digit = static_cast<std::uint64_t>(json[end] - '0');
      // Tests whether value * 10 + digit would pass largest without computing it. With largest
      // 4294967295 and value 429496729, a digit of 5 gives a limit of 429496729 and fits, while a
      // digit of 6 gives 429496728 and is past. Once past, value is left alone so that it cannot
      // wrap.
      if (value > (largest - digit) / 10) past = true;
      if (!past) value = value * 10 + digit;
      ++end;
    }
    // Digits followed by a point or an exponent are not a whole number here: 5000000000.5 is let
    // through.
    const bool whole =
        end >= json.size() || (json[end] != '.' && json[end] != 'e' && json[end] != 'E');
    // Digits after a point, an exponent letter or its plus sign continue a number already looked
    // at: the tail of 0.12345678901 is no count.
    const bool in_a_fraction = i > 0 && (json[i - 1] == '.' || json[i - 1] == 'e' ||
                                         json[i - 1] == 'E' || json[i - 1] == '+');
    if (past && whole && !in_a_fraction) return true;
    // The loop's own step then lands on the first character after the digits.
    i = end - 1;
  }
  return false;
}
#endif

// The extensions the model's JSON requires and this reader does not read; empty when the JSON
// does not parse (the glTF library says why). Checked before the library reads the file: a
// compressed mesh's placeholder buffers are ones it would refuse for its own reasons.
std::vector<std::string> unread_required_extensions(std::string_view json) {
  // Names are compared exactly and collected in the file's order; import_model reports the first.
  std::vector<std::string> unread;
  // The loader's own JSON reader, which the scene files already bring along.
  const auto doc = loader::parse_json_text(json, "model");
  if (!doc || !doc->is_object()) return unread;
  const auto required = doc->find("extensionsRequired");
  if (required == doc->end() || !required->is_array()) return unread;
  for (const loader::Json& name : *required) {
    if (!name.is_string()) continue;
    const std::string& n = name.get_ref<const std::string&>();
    if (std::find(std::begin(extensions_read), std::end(extensions_read), n) ==
        std::end(extensions_read))
      unread.push_back(n);
  }
  return unread;
}

// The JSON of a model: the whole text, or the first chunk of a binary one (what of it is there).
std::string_view json_of(const std::vector<unsigned char>& bytes, bool binary) {
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  if (!binary) return {text, bytes.size()};
  // A binary model has a header of 12 bytes, then the first chunk's length and type of 4 bytes
  // each, so its JSON starts at byte 20.
  if (bytes.size() < 20) return {};
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  // A length past the end of the file is cut to what is there: 1000 declared in a file of 50 bytes
  // gives 30.
  return {text + 20, std::min<std::size_t>(length, bytes.size() - 20)};
}

// Decoded pictures by image index, filled by the importer's image callback.
struct Pictures {
  // The start of each picture's own source: "a.glb" makes "a.glb#images[0]".
  std::string source;
  // The model being read: its buffers and views are read before its images.
  const tinygltf::Model* model = nullptr;
  // The key is the glTF image index, which is what a texture's source holds when Importer::texture
  // looks here.
  std::map<int, engine::TexturePtr> decoded;
  // Width times height, summed over the pictures decoded so far and held to max_picture_pixels.
  std::uint64_t pixels = 0;
  // Keeps the first failure; import_model reports it ahead of what the library says.
  std::string error;
};

// Why the view an image names does not lie inside its buffer, or nothing.
std::string view_outside_its_buffer(const tinygltf::Image& image, const Pictures& pictures) {
  // An image that does not come from a buffer view has nothing to check here.
  if (image.bufferView < 0 || !pictures.model) return {};
  const auto& views = pictures.model->bufferViews;
  if (static_cast<std::size_t>(image.bufferView) >= views.size()) return "no such buffer view";
  const tinygltf::BufferView& view = views[static_cast<std::size_t>(image.bufferView)];
  const auto& buffers = pictures.model->buffers;
  // A view of a missing buffer is held to zero bytes, so one with a length or an offset is refused
  // below.
  const std::size_t held =
      view.buffer >= 0 && static_cast<std::size_t>(view.buffer) < buffers.size()
          ? buffers[static_cast<std::size_t>(view.buffer)].data.size()
          : 0;
  // The offset is compared first so that the subtraction cannot wrap: in a buffer of 100 bytes, a
  // view of 20 from 90 fails because 20 > 10. The last test is there because load_picture is given
  // the size as an int.
  if (view.byteOffset > held || view.byteLength > held - view.byteOffset ||
      view.byteLength > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return fmt::format("bufferViews[{}]: its {} bytes from {} lie outside its buffer of {}",
                       image.bufferView, view.byteLength, view.byteOffset, held);
  return {};
}

// The library's image callback, with this import's Pictures as user. It decodes the bytes into an
// engine texture kept under the image's index and tells the library only its size and format; the
// library's own pixel store is not filled here. A failure is noted in pictures.error and returned
// as false.
bool load_picture(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                  const unsigned char* bytes, int size, void* user) {
  auto& pictures = *static_cast<Pictures*>(user);
  // The library hands over a view's bytes without holding the view to its buffer.
  if (const std::string outside = view_outside_its_buffer(*image, pictures); !outside.empty()) {
    if (pictures.error.empty()) pictures.error = fmt::format("images[{}]: {}", index, outside);
    if (err) *err = pictures.error;
    return false;
  }
  auto made = decode_picture(std::span(bytes, static_cast<std::size_t>(std::max(size, 0))),
                             fmt::format("{}#images[{}]", pictures.source, index));
  if (made) {
    // The sum is taken once the picture is decoded and its size is known. A picture that takes the
    // sum past the bound is turned into a failure, and so goes down the same path as one that did
    // not decode.
    pictures.pixels +=
        static_cast<std::uint64_t>((*made)->width) * static_cast<std::uint64_t>((*made)->height);
    if (pictures.pixels > max_picture_pixels)
      made = engine::fail(
          fmt::format("the model's pictures hold more than {} pixels in all", max_picture_pixels));
  }
  if (!made) {
    if (pictures.error.empty())
      pictures.error = fmt::format("images[{}]: {}", index, made.error().message);
    if (err) *err = pictures.error;
    return false;
  }
  const engine::TexturePtr& texture = *made;
  image->width = texture->width;
  image->height = texture->height;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  pictures.decoded[index] = texture;
  return true;
}

// The files a model names by URI: read through these callbacks only, inside the model's
// folder, and together under the cap of a model file.
constexpr PathRule model_uri_rule{"the files a model names", "the model's folder"};

// State the file callbacks below share during one import; tinygltf hands it back to them as user.
// It turns joined paths back into URIs, holds them to the model's folder, and keeps the bytes
// still allowed and the first refusal.
struct NamedFiles {
  std::string folder;  // as tinygltf is given it, with no separator at the end
  // Lowered by read_named_file after each file, so the cap holds for their sum and not for each
  // alone.
  std::uintmax_t left = max_model_file_bytes;
  std::string refusal;  // the first reason a file was refused

  // The URI as tinygltf joined it to the folder, or nothing for the other places it looks in
  // (the working folder), which are never read.
  std::optional<std::string> uri_of(const std::string& joined) const {
    // With the folder "models/car", the path "models/car/a.bin" gives "a.bin". A bare "a.bin" is
    // one of the library's other tries and gives nothing.
    const std::string prefix = folder + "/";
    if (!joined.starts_with(prefix)) return std::nullopt;
    return joined.substr(prefix.size());
  }

  // Returns nothing in two cases: silently when the path is not under the folder, since that is
  // just another place the library tries, and with a refusal noted when file_inside turns the URI
  // down.
  std::optional<std::filesystem::path> file_of(const std::string& joined) {
    const auto uri = uri_of(joined);
    if (!uri) return std::nullopt;
    auto file = file_inside(folder, *uri, model_uri_rule);
    if (!file) {
      refuse(file.error().message);
      return std::nullopt;
    }
    return *file;
  }

  void refuse(std::string why) {
    // The same file can be refused twice, once when its existence is asked and once when it is
    // read; the first reason stays.
    if (refusal.empty()) refusal = std::move(why);
  }
};

// A URI that is not allowed counts as absent. file_of has noted why by then, and import_model
// reports that in place of the library's own message.
bool named_file_exists(const std::string& joined, void* user) {
  const auto file = static_cast<NamedFiles*>(user)->file_of(joined);
  std::error_code ec;
  return file && std::filesystem::exists(*file, ec);
}

std::string same_path(const std::string& path, void*) {
  return path;  // no expansion of "~" or variables
}

bool read_named_file(std::vector<unsigned char>* out, std::string* err, const std::string& joined,
                     void* user) {
  auto& files = *static_cast<NamedFiles*>(user);
  // Resolved again, because the library hands over the joined path only, not what
  // named_file_exists worked out.
  const auto file = files.file_of(joined);
  if (!file) return false;
  // The cap passed on is what the earlier files left over, so a model split into many buffers gets
  // no more than one with a single buffer.
  auto text = read_text_file(*file, files.left, "the files a model names");
  if (!text) {
    // uri_of has a value here, since file_of succeeded with the same path; the message shows the
    // URI without the folder.
    files.refuse(
        fmt::format("\"{}\": {}", files.uri_of(joined).value_or(""), text.error().message));
    if (err) *err = files.refusal;
    return false;
  }
  files.left -= text->size();
  out->assign(text->begin(), text->end());
  return true;
}

// The set of callbacks has a place for a writer, and an import has nothing to write, so this one
// fails.
bool write_no_file(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "models are only read";
  return false;
}

// Converts one parsed model. Its methods share made_as_, mesh_max_joint_ and the running totals,
// which are not reset, so one Importer serves one run(). The model and the pictures are held by
// reference and must outlive it.
class Importer {
 public:
  Importer(const tinygltf::Model& gltf, Pictures& pictures, std::string source)
      : gltf_(gltf), pictures_(pictures), source_(std::move(source)) {}

  // The order matters: nodes() checks weights against finished meshes and fills made_as_; skins()
  // needs made_as_ and mesh_max_joint_; animation() needs the nodes' paths and the meshes' morph
  // target counts. Meshes are appended one for one, so a glTF mesh index is also the asset's.
  engine::Result<ModelFilePtr> run() {
    auto asset = std::make_shared<engine::ModelAsset>();
    asset->source = source_;
    // A plain pointer for the other methods. It stays good after the shared pointer is moved into
    // the file below, because the asset itself does not move.
    asset_ = asset.get();
    for (std::size_t i = 0; i < gltf_.meshes.size(); ++i) {
      auto made = mesh(i);
      if (!made) return made.failure();
      asset->meshes.push_back(std::move(*made));
    }
    if (auto made = nodes(); !made) return made.failure();
    if (auto made = skins(); !made) return made.failure();
    auto file = std::make_shared<ModelFile>();
    file->asset = std::move(asset);
    for (std::size_t i = 0; i < gltf_.animations.size(); ++i) {
      auto made = animation(i);
      if (!made) return made.failure();
      file->animations.push_back(std::move(*made));
    }
    return ModelFilePtr(std::move(file));
  }

 private:
  // The bytes of element `i` of an accessor, checked against its buffer view and buffer.
  struct View {
    // Points into the model's buffer and owns nothing. Null for an accessor without a buffer view,
    // whose elements start as zeros.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the next; more than an element's size when several
    // attributes are interleaved in one view.
    std::size_t stride = 0;
    std::size_t count = 0;
    int component = 0;
    int type = 0;
    bool normalized = false;
  };

  // Bytes in one component, or 0 for a type not known here. view() refuses an element size of 0,
  // so code that holds a View can count on a known type.
  static std::size_t component_size(int component) {
    switch (component) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
      case TINYGLTF_COMPONENT_TYPE_SHORT:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
      default:
        return 0;
    }
  }

  // Numbers in one element, or 0 for shapes that are not read, such as MAT2 and MAT3; view() then
  // refuses them just as it does an unknown component type.
  static std::size_t components_of(int type) {
    switch (type) {
      case TINYGLTF_TYPE_SCALAR:
        return 1;
      case TINYGLTF_TYPE_VEC2:
        return 2;
      case TINYGLTF_TYPE_VEC3:
        return 3;
      case TINYGLTF_TYPE_VEC4:
        return 4;
      case TINYGLTF_TYPE_MAT4:
        return 16;
      default:
        return 0;
    }
  }

  // Every sum and product here is checked before it is made: the file's offsets and counts may
  // be anything up to 2^64 - 1.
  engine::Result<View> view(int index, const std::string& where, bool sparse_too = false) const {
    const std::string place = fmt::format("{}: accessors[{}]", where, index);
    if (index < 0 || index >= static_cast<int>(gltf_.accessors.size()))
      return engine::fail(fmt::format("{}: there is no such accessor", place));
    const tinygltf::Accessor& a = gltf_.accessors[static_cast<std::size_t>(index)];
    // numbers() asks for sparse accessors and puts their values in. read_view(), which reads a
    // primitive's indices, does not, so a sparse index accessor ends here.
    if (a.sparse.isSparse && !sparse_too)
      return engine::fail(fmt::format("{}: sparse accessors are not read here", place));
    // The count is tied to no bytes in this case, so numbers() must hold it to the model's bound
    // before it makes room for the elements.
    if (a.bufferView < 0 && sparse_too) {
      // No buffer view: every element is zero until the sparse values say otherwise.
      View v;
      v.count = a.count;
      v.component = a.componentType;
      v.type = a.type;
      v.normalized = a.normalized;
      if (component_size(a.componentType) * components_of(a.type) == 0)
        return engine::fail(fmt::format("{}: its component type is not one glTF knows", place));
      return v;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(gltf_.bufferViews.size()))
      return engine::fail(fmt::format("{}: its buffer view {} is not there", place, a.bufferView));
    const tinygltf::BufferView& bv = gltf_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(gltf_.buffers.size()))
      return engine::fail(fmt::format("{}: its buffer {} is not there", place, bv.buffer));
    const tinygltf::Buffer& buffer = gltf_.buffers[static_cast<std::size_t>(bv.buffer)];
    const std::size_t element = component_size(a.componentType) * components_of(a.type);
    if (element == 0)
      return engine::fail(fmt::format("{}: its component type is not one glTF knows", place));
    // A stride of 0 means packed elements: a VEC3 of floats then steps by 12 bytes.
    const std::size_t stride = bv.byteStride ? bv.byteStride : element;
    if (stride < element)
      return engine::fail(fmt::format("{}: its stride is shorter than an element", place));
    const std::size_t size = buffer.data.size();
    const bool view_inside = bv.byteOffset <= size && bv.byteLength <= size - bv.byteOffset;
    // The last element starts at byteOffset + stride * (count - 1) and takes `element` bytes.
    const bool elements_inside =
        a.count == 0 || (a.byteOffset <= bv.byteLength && element <= bv.byteLength - a.byteOffset &&
                         a.count - 1 <= (bv.byteLength - a.byteOffset - element) / stride);
    // Three elements of 12 bytes at a stride of 16 need 2 * 16 + 12 = 44 bytes after the offset.
    // With 43 the test becomes 2 <= (43 - 12) / 16 = 1 and fails. An empty accessor has no last
    // element, so just its offset is held to the view.
    if (!view_inside || !elements_inside || (a.count == 0 && a.byteOffset > bv.byteLength))
      return engine::fail(
          fmt::format("{}: its {} elements lie outside their buffer", place, a.count));
    View v;
    v.data = buffer.data.data() + bv.byteOffset + (a.count == 0 ? 0 : a.byteOffset);
    v.stride = stride;
    v.count = a.count;
    v.component = a.componentType;
    v.type = a.type;
    v.normalized = a.normalized;
    return v;
  }

  // Counts what a file makes against the bound on elements, before it is made.
  engine::Result<void> spend(std::size_t elements, const std::string& place) {
    // spent_ does not pass max_elements, so this subtraction cannot wrap, while spent_ + elements
    // could for a count near the top of the range.
    if (elements > max_elements - spent_)
      return engine::fail(
          fmt::format("{}: the model holds more than {} vertices, indices and "
                      "keys in all",
                      place, max_elements));
    spent_ += elements;
    return {};
  }

  // Element i of a view as floats (normalized integers scaled to 0..1 or -1..1).
  template <int N>
  static std::array<float, N> floats(const View& v, std::size_t i) {
    std::array<float, N> out{};
    const unsigned char* p = v.data + v.stride * i;
    for (int k = 0; k < N; ++k) {
      const unsigned char* c = p + component_size(v.component) * static_cast<std::size_t>(k);
      switch (v.component) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
          float f;
          std::memcpy(&f, c, 4);
          out[static_cast<std::size_t>(k)] = f;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          out[static_cast<std::size_t>(k)] = static_cast<float>(*c) / 255.0f;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s;
          std::memcpy(&s, c, 2);
          out[static_cast<std::size_t>(k)] = static_cast<float>(s) / 65535.0f;
          break;
        }
        default:
          break;
      }
    }
    return out;
  }

  // Reads index i as a whole number. Types other than the two smaller ones are read as four bytes,
  // so the caller must have checked that the type is an unsigned integer: expect() does it for a
  // primitive's indices, numbers() for sparse ones.
  static std::uint32_t index_at(const View& v, std::size_t i) {
    const unsigned char* p = v.data + v.stride * i;
    switch (v.component) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
      }
      default: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
      }
    }
  }

  static engine::Result<void> expect(const View& v, int type, std::initializer_list<int> components,
                                     bool normalized_ints, const std::string& place,
                                     const char* what) {
    // Both the shape and the component type must fit. With normalized_ints, integers must also
    // carry the accessor's normalized flag, while floats pass without it.
    bool ok = v.type == type;
    bool known = false;
    for (int c : components) known = known || v.component == c;
    ok = ok && known;
    if (ok && normalized_ints && v.component != TINYGLTF_COMPONENT_TYPE_FLOAT) ok = v.normalized;
    if (!ok)
      return engine::fail(fmt::format("{}: {} are not of a type that can be read", place, what));
    return {};
  }

  // An accessor of the expected type, its elements counted against the model's bound.
  engine::Result<View> read_view(int index, const std::string& where, int type,
                                 std::initializer_list<int> components, bool normalized_ints,
                                 const std::string& place, const char* what) {
    // view() settles that the bytes are there and expect() that they are of the right type; the
    // elements are counted last, so a refused accessor spends nothing.
    auto v = view(index, where);
    if (!v) return v;
    if (auto ok = expect(*v, type, components, normalized_ints, place, what); !ok)
      return ok.failure();
    if (auto ok = spend(v->count, where); !ok) return ok.failure();
    return v;
  }

  // One component as a number: floats as they are, integers scaled to 0..1 or -1..1 when
  // normalised (signed ones clamped at -1), else as whole numbers.
  static float component_at(const unsigned char* c, int component, bool normalized) {
    switch (component) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied rather than read through a cast pointer: an offset in the file may put the number
        // at an address not aligned for its type. The wider integers below are read the same way.
        std::memcpy(&f, c, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto b = static_cast<float>(static_cast<std::int8_t>(*c));
        // -128 / 127 is about -1.008, hence the clamp: -127 and -128 both give -1.
        return normalized ? std::max(b / 127.0f, -1.0f) : b;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? static_cast<float>(*c) / 255.0f : static_cast<float>(*c);
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, c, 2);
        return normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f)
                          : static_cast<float>(v);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, c, 2);
        return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v;
        std::memcpy(&v, c, 4);
        // Divided as a double because a float cannot hold 4294967295 and would round it to
        // 4294967296.
        return normalized ? static_cast<float>(static_cast<double>(v) / 4294967295.0)
                          : static_cast<float>(v);
      }
      default:
        return 0.0f;
    }
  }

  // Which integer types an attribute takes besides floats.
  enum class Ints { none, normalized, any };

  // An accessor's elements, `width` numbers each, back to back.
  struct Numbers {
    std::size_t count = 0;
    // From the accessor's type: 1 for a scalar, 3 for VEC3, 16 for MAT4.
    std::size_t width = 0;
    int component = 0;
    std::vector<float> values;
    // Element i starts at i * width, so i must be below count, which callers ensure by comparing
    // counts first.
    const float* at(std::size_t i) const { return values.data() + i * width; }
  };

  // The elements of an accessor as numbers: from its buffer view, or zeros without one, then
  // its sparse values put in at their indices. Counted against the model's bound.
  engine::Result<Numbers> numbers(int index, const std::string& where, int type,
                                  std::initializer_list<int> components, Ints ints,
                                  const std::string& place, const char* what) {
    // The true lets in sparse accessors and those without a buffer view; both are dealt with
    // further down.
    auto v = view(index, where, true);
    if (!v) return v.failure();
    if (auto ok = expect(*v, type, components, false, place, what); !ok) return ok.failure();
    // A normalised attribute stored as integers must carry the flag: without it a normal's byte of
    // 127 would be read as 127 and not as 1. Plain integers pass for Ints::any alone.
    if (v->component != TINYGLTF_COMPONENT_TYPE_FLOAT &&
        (ints == Ints::none || (ints == Ints::normalized && !v->normalized)))
      return engine::fail(fmt::format("{}: {} are not of a type that can be read", place, what));
    if (auto ok = spend(v->count, where); !ok) return ok.failure();
    Numbers out;
    out.count = v->count;
    out.width = components_of(v->type);
    // spend() has held the count to 2^24 and an element has at most 16 numbers, so the product is
    // at most 2^28 and fits even a 32-bit size.
    if (out.count * out.width > max_numbers - numbers_spent_)
      return engine::fail(fmt::format("{}: the model's accessors hold more than {} numbers in all",
                                      where, max_numbers));
    numbers_spent_ += out.count * out.width;
    out.component = v->component;
    // Zeros are what an accessor without a buffer view holds, and what its sparse values are then
    // written over.
    out.values.assign(out.count * out.width, 0.0f);
    const std::size_t size = component_size(v->component);
    // Without data the zeros stand. With it, number k of element i lies at stride * i + size * k.
    if (v->data) {
      for (std::size_t i = 0; i < out.count; ++i)
        for (std::size_t k = 0; k < out.width; ++k)
          out.values[i * out.width + k] =
              component_at(v->data + v->stride * i + size * k, v->component, v->normalized);
    }
    const tinygltf::Accessor& a = gltf_.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) {
      const std::string at = fmt::format("{}: accessors[{}].sparse", where, index);
      // The count is a signed number in the library, so one below 1 is refused before the cast.
      // More values than elements could not have ascending indices within range.
      if (a.sparse.count < 1 || static_cast<std::size_t>(a.sparse.count) > out.count)
        return engine::fail(
            fmt::format("{}: {} sparse values for {} elements", at, a.sparse.count, out.count));
      const auto count = static_cast<std::size_t>(a.sparse.count);
      const int ic = a.sparse.indices.componentType;
      if (ic != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
          ic != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
          ic != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        return engine::fail(fmt::format("{}: its indices are not unsigned integers", at));
      // The count is no larger than out.count by now, so these byte lengths cannot overflow;
      // bytes_of holds them to their views.
      auto indices = bytes_of(a.sparse.indices.bufferView, a.sparse.indices.byteOffset,
                              count * component_size(ic), at + ".indices");
      if (!indices) return indices.failure();
      auto values = bytes_of(a.sparse.values.bufferView, a.sparse.values.byteOffset,
                             count * out.width * size, at + ".values");
      if (!values) return values.failure();
      std::size_t previous = 0;
      for (std::size_t s = 0; s < count; ++s) {
        // A packed view made by hand, so that index_at can read sparse indices too.
        View iv;
        iv.data = *indices;
        iv.stride = component_size(ic);
        iv.component = ic;
        const std::size_t target = index_at(iv, s);
        // The s > 0 lets the first index be 0. Indices 0, 3, 3 fail at the third, which is not
        // above the one before it, so no element is written twice.
        if (target >= out.count || (s > 0 && target <= previous))
          return engine::fail(
              fmt::format("{}: sparse index {} is {}: indices ascend and stay below {}", at, s,
                          target, out.count));
        previous = target;
        // Sparse values are packed whatever the stride of the accessor's own view: value s starts
        // at s * width * size.
        for (std::size_t k = 0; k < out.width; ++k)
          out.values[target * out.width + k] =
              component_at(*values + (s * out.width + k) * size, v->component, v->normalized);
      }
    }
    // Checked last, on the final values, so a number that a sparse value replaced does not count.
    // Callers can take what they get as finite.
    for (float f : out.values)
      if (!std::isfinite(f))
        return engine::fail(fmt::format("{}: {} hold a number that is not finite", place, what));
    return out;
  }

  // `length` bytes at `offset` into a buffer view, checked to lie inside it and its buffer.
  engine::Result<const unsigned char*> bytes_of(int buffer_view, int offset, std::size_t length,
                                                const std::string& place) const {
    if (buffer_view < 0 || buffer_view >= static_cast<int>(gltf_.bufferViews.size()))
      return engine::fail(fmt::format("{}: its buffer view {} is not there", place, buffer_view));
    const tinygltf::BufferView& bv = gltf_.bufferViews[static_cast<std::size_t>(buffer_view)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(gltf_.buffers.size()))
      return engine::fail(fmt::format("{}: its buffer {} is not there", place, bv.buffer));
    const std::size_t size = gltf_.buffers[static_cast<std::size_t>(bv.buffer)].data.size();
    // A negative offset becomes 0 only so that the cast keeps its meaning; the test below still
    // refuses it.
    const auto start = static_cast<std::size_t>(std::max(offset, 0));
    if (offset < 0 || bv.byteOffset > size || bv.byteLength > size - bv.byteOffset ||
        start > bv.byteLength || length > bv.byteLength - start)
      return engine::fail(fmt::format("{}: its {} bytes lie outside their buffer", place, length));
    // Points into the model's own buffer, which the caller of the Importer keeps alive.
    return gltf_.buffers[static_cast<std::size_t>(bv.buffer)].data.data() + bv.byteOffset + start;
  }

  engine::Result<engine::TexturePtr> texture(int index, const std::string& place) const {
    if (index < 0 || index >= static_cast<int>(gltf_.textures.size()))
      return engine::fail(fmt::format("{}: there is no texture {}", place, index));
    const int image = gltf_.textures[static_cast<std::size_t>(index)].source;
    const auto found = pictures_.decoded.find(image);
    // A texture without an image, or with one that was never decoded, is not in the map and is
    // refused here.
    if (found == pictures_.decoded.end())
      return engine::fail(
          fmt::format("{}: texture {} has no picture that could be read", place, index));
    return found->second;
  }

  engine::Result<engine::Mesh> mesh(std::size_t m) {
    const tinygltf::Mesh& in = gltf_.meshes[m];
    engine::Mesh out;
    out.name = in.name;
    // Raised by skin_weights() for each primitive, then stored under the mesh's index for skins()
    // to compare with the joints of a skin. -1 means that the mesh weighs no joint.
    max_joint_ = -1;
    for (std::size_t p = 0; p < in.primitives.size(); ++p) {
      const std::string place = fmt::format("meshes[{}].primitives[{}]", m, p);
      auto made = primitive(in.primitives[p], place);
      if (!made) return made.failure();
      // A mesh has one list of weights for all its primitives, so their target counts must agree.
      if (p > 0 && made->targets.size() != out.primitives.front().targets.size())
        return engine::fail(
            fmt::format("{}: {} morph targets where the mesh's first primitive "
                        "has {}",
                        place, made->targets.size(), out.primitives.front().targets.size()));
      out.primitives.push_back(std::move(*made));
    }
    mesh_max_joint_.push_back(max_joint_);
    if (!in.weights.empty()) {
      if (in.weights.size() != out.target_count())
        return engine::fail(fmt::format("meshes[{}]: {} weights for {} morph targets", m,
                                        in.weights.size(), out.target_count()));
      for (double w : in.weights) {
        if (!std::isfinite(w))
          return engine::fail(fmt::format("meshes[{}]: a weight is not finite", m));
        out.weights.push_back(static_cast<float>(w));
      }
    }
    // Adds zeros when the file gave no weights; a list that was given already has the right size.
    out.weights.resize(out.target_count(), 0.0f);
    return out;
  }

  // The skins the nodes use; the joints were made as nodes already.
  engine::Result<void> skins() {
    for (std::size_t k = 0; k < gltf_.skins.size(); ++k) {
      const tinygltf::Skin& in = gltf_.skins[k];
      const std::string place = fmt::format("skins[{}]", k);
      engine::Skin skin;
      skin.name = in.name;
      if (in.joints.empty() || in.joints.size() > engine::max_skin_joints)
        return engine::fail(fmt::format("{}: {} joints: a skin has from 1 to {}", place,
                                        in.joints.size(), engine::max_skin_joints));
      std::unordered_set<int> seen;
      for (std::size_t j = 0; j < in.joints.size(); ++j) {
        const int node = in.joints[j];
        if (node < 0 || node >= static_cast<int>(gltf_.nodes.size()))
          return engine::fail(fmt::format("{}.joints[{}]: there is no node {}", place, j, node));
        // A skin stores indices into the asset's nodes, so a joint must be a node that nodes()
        // made; the others still hold -1.
        if (made_as_[static_cast<std::size_t>(node)] < 0)
          return engine::fail(
              fmt::format("{}.joints[{}]: node {} is outside the scene's tree", place, j, node));
        if (!seen.insert(node).second)
          return engine::fail(
              fmt::format("{}.joints[{}]: node {} is a joint twice", place, j, node));
        skin.joints.push_back(made_as_[static_cast<std::size_t>(node)]);
      }
      // The skeleton is checked and then left out: the engine's skin is given a name, joints and
      // inverse binds.
      if (in.skeleton >= 0 && (in.skeleton >= static_cast<int>(gltf_.nodes.size()) ||
                               made_as_[static_cast<std::size_t>(in.skeleton)] < 0))
        return engine::fail(fmt::format("{}: its skeleton, node {}, is outside the scene's tree",
                                        place, in.skeleton));
      // The binds stay the identity for a skin without matrices, which is glTF's default.
      skin.inverse_binds.assign(in.joints.size(), glm::mat4(1.0f));
      if (in.inverseBindMatrices >= 0) {
        auto m =
            numbers(in.inverseBindMatrices, place + ".inverseBindMatrices", TINYGLTF_TYPE_MAT4,
                    {TINYGLTF_COMPONENT_TYPE_FLOAT}, Ints::none, place, "inverse bind matrices");
        if (!m) return m.failure();
        if (m->count != in.joints.size())
          return engine::fail(fmt::format("{}: {} inverse bind matrices for {} joints", place,
                                          m->count, in.joints.size()));
        // The flip is its own inverse. Around a matrix it takes engine axes to the file's, lets
        // the matrix work there and comes back: a translation of (3, 1, 2) becomes (-3, 1, 2).
        const glm::mat4 flip = glm::scale(glm::mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
        for (std::size_t j = 0; j < m->count; ++j) {
          glm::mat4 ibm;
          // glTF and GLM both store a matrix column by column, so the sixteen floats can be copied
          // as they lie.
          std::memcpy(&ibm[0][0], m->at(j), sizeof(float) * 16);
          const float det = glm::determinant(ibm);
          if (!std::isfinite(det) || std::abs(det) < 1e-12f)
            return engine::fail(
                fmt::format("{}.inverseBindMatrices[{}]: the matrix cannot be inverted", place, j));
          skin.inverse_binds[j] = flip * ibm * flip;
        }
      }
      // Skins are appended one for one, so a glTF skin index is also the asset's; the loop below
      // and the nodes rely on that.
      asset_->skins.push_back(std::move(skin));
    }
    // Every skinned node's mesh weighs only joints its skin has.
    for (std::size_t i = 0; i < gltf_.nodes.size(); ++i) {
      const tinygltf::Node& in = gltf_.nodes[i];
      // A node outside the tree was not made, so its skin is not looked at.
      if (in.skin < 0 || made_as_[i] < 0) continue;
      const std::string place = fmt::format("nodes[{}]", i);
      if (in.skin >= static_cast<int>(gltf_.skins.size()))
        return engine::fail(fmt::format("{}: there is no skin {}", place, in.skin));
      if (in.mesh < 0)
        return engine::fail(fmt::format("{}: it has a skin and no mesh to bend", place));
      const auto& skin = asset_->skins[static_cast<std::size_t>(in.skin)];
      // in.mesh is within range: nodes() refused a larger one for each node it made.
      const int highest = mesh_max_joint_[static_cast<std::size_t>(in.mesh)];
      // For a skin of 3 joints the highest joint may be 2. A mesh without joint weights has -1 and
      // passes.
      if (highest >= static_cast<int>(skin.joints.size()))
        return engine::fail(
            fmt::format("{}: mesh {} weighs joint {}, past the {} joints of skin {}", place,
                        in.mesh, highest, skin.joints.size(), in.skin));
      asset_->nodes[static_cast<std::size_t>(made_as_[i])].skin = in.skin;
    }
    return {};
  }

  engine::Result<engine::MeshPrimitive> primitive(const tinygltf::Primitive& prim,
                                                  const std::string& place) {
    // A mode of -1 is taken as triangles, which is glTF's default when a primitive gives none.
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
      return engine::fail(fmt::format("{}: only triangles are drawn (mode {})", place, prim.mode));
    const auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end())
      return engine::fail(fmt::format("{}: it has no POSITION", place));
    engine::MeshPrimitive made;
    using C = std::initializer_list<int>;
    constexpr int f32 = TINYGLTF_COMPONENT_TYPE_FLOAT;
    constexpr int i8 = TINYGLTF_COMPONENT_TYPE_BYTE;
    constexpr int u8 = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    constexpr int i16 = TINYGLTF_COMPONENT_TYPE_SHORT;
    constexpr int u16 = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    // Quantised meshes store positions, offsets and coordinates in small integers.
    const C small_ints{f32, i8, u8, i16, u16};
    // Positions are read first because their count is the measure for the rest: the other
    // attributes, skin weights and morph offsets must match it, and indices must stay below it.
    const auto pos = numbers(position->second, place + ".POSITION", TINYGLTF_TYPE_VEC3, small_ints,
                             Ints::any, place, "positions");
    if (!pos) return pos.failure();
    made.vertices.resize(pos->count);
    for (std::size_t i = 0; i < pos->count; ++i) {
      const float* f = pos->at(i);
      // The indices keep the file's order while x is mirrored, so the triangles wind the other way
      // around; face_normals() allows for it.
      made.vertices[i].position = mirrored(Vec3(f[0], f[1], f[2]));
    }
    // An attribute of one entry per vertex, or a refusal naming what it holds.
    auto per_vertex = [&](const char* name, int type, C components, Ints ints,
                          const char* what) -> engine::Result<std::optional<Numbers>> {
      const auto found = prim.attributes.find(name);
      // A missing attribute is no failure: the empty optional leaves the vertices as they were
      // made.
      if (found == prim.attributes.end()) return std::optional<Numbers>();
      auto n = numbers(found->second, fmt::format("{}.{}", place, name), type, components, ints,
                       place, what);
      if (!n) return n.failure();
      if (n->count != pos->count)
        return engine::fail(
            fmt::format("{}: it has {} {} for {} positions", place, n->count, what, pos->count));
      return std::optional<Numbers>(std::move(*n));
    };
    const auto normals =
        per_vertex("NORMAL", TINYGLTF_TYPE_VEC3, {f32, i8, i16}, Ints::normalized, "normals");
    if (!normals) return normals.failure();
    const bool has_normals = normals->has_value();
    if (has_normals)
      for (std::size_t i = 0; i < pos->count; ++i) {
        const float* f = (*normals)->at(i);
        made.vertices[i].normal = mirrored(Vec3(f[0], f[1], f[2]));
      }
    const auto uv0 =
        per_vertex("TEXCOORD_0", TINYGLTF_TYPE_VEC2, small_ints, Ints::any, "texture coordinates");
    if (!uv0) return uv0.failure();
    if (uv0->has_value())
      for (std::size_t i = 0; i < pos->count; ++i)
        made.vertices[i].uv = Vec2((*uv0)->at(i)[0], (*uv0)->at(i)[1]);
    const auto uv1 = per_vertex("TEXCOORD_1", TINYGLTF_TYPE_VEC2, small_ints, Ints::any,
                                "second texture coordinates");
    if (!uv1) return uv1.failure();
    if (uv1->has_value()) {
      // Sized only when the file has a second set, so an empty uv1 tells that there is none.
      made.uv1.resize(pos->count);
      for (std::size_t i = 0; i < pos->count; ++i)
        made.uv1[i] = Vec2((*uv1)->at(i)[0], (*uv1)->at(i)[1]);
    }
    const auto tangents =
        per_vertex("TANGENT", TINYGLTF_TYPE_VEC4, {f32, i8, i16}, Ints::normalized, "tangents");
    if (!tangents) return tangents.failure();
    if (tangents->has_value()) {
      made.tangents.resize(pos->count);
      for (std::size_t i = 0; i < pos->count; ++i) {
        // The bitangent is cross(normal, tangent) * w, and the cross product of two mirrored
        // vectors is the mirrored product negated. A w of 1 in the file therefore becomes -1.
        const float* f = (*tangents)->at(i);
        // Mirroring turns the bitangent's handedness around.
        made.tangents[i] = glm::vec4(mirrored(Vec3(f[0], f[1], f[2])), f[3] < 0 ? 1 : -1);
      }
    }
    if (auto ok = skin_weights(prim, place, pos->count, made); !ok) return ok.failure();
    if (auto ok = morph_targets(prim, place, pos->count, made); !ok) return ok.failure();
    for (const engine::Vertex& v : made.vertices) {
      if (!engine::is_finite(v.position) || !engine::is_finite(v.normal) ||
          !engine::is_finite(v.uv))
        return engine::fail(fmt::format("{}: a vertex holds a number that is not finite", place));
    }
    if (prim.indices >= 0) {
      // Read as integers and not through numbers(), because a float holds each whole number
      // exactly only up to 2^24. Indices count as elements but not toward max_numbers.
      const auto iv =
          read_view(prim.indices, place + ".indices", TINYGLTF_TYPE_SCALAR,
                    {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                    false, place, "indices");
      if (!iv) return iv.failure();
      made.indices.resize(iv->count);
      for (std::size_t i = 0; i < iv->count; ++i) {
        made.indices[i] = index_at(*iv, i);
        // With this checked for each index, face_normals() can look vertices up without a test of
        // its own.
        if (made.indices[i] >= pos->count)
          return engine::fail(
              fmt::format("{}: index {} is {}, out of range: the primitive has {} vertices", place,
                          i, made.indices[i], pos->count));
      }
    } else {
      // Without indices the vertices are taken three by three in their order. The list made for
      // that takes memory like one from the file, so it is counted the same way.
      if (auto ok = spend(pos->count, place + ".indices"); !ok) return ok.failure();
      made.indices.resize(pos->count);
      for (std::size_t i = 0; i < pos->count; ++i) made.indices[i] = static_cast<std::uint32_t>(i);
    }
    // Holds for both cases: seven vertices without indices are refused just as seven indices are.
    if (made.indices.size() % 3 != 0)
      return engine::fail(
          fmt::format("{}: {} indices do not make whole triangles", place, made.indices.size()));
    // Needs the final indices, and comes before make_tangents() so that the normals are in place
    // by then.
    if (!has_normals) face_normals(made);
    if (prim.material >= 0) {
      // The callback turns a texture index into its decoded picture, or into a failure that
      // carries the place it is given.
      auto m = read_material(gltf_, prim.material,
                             [this](int t, const std::string& where) { return texture(t, where); });
      if (!m) return engine::fail(fmt::format("{}: {}", place, m.error().message));
      made.material = std::move(*m);
    }
    // Tangents from the file are kept as they are, and without a normal map none are made.
    // tex_coord tells which set of coordinates the map uses.
    if (made.material.normal_texture && made.tangents.empty())
      make_tangents(made, made.material.normal_texture.transform.tex_coord);
    return made;
  }

  // How far a vertex's weights may sum from one: what four weights quantised to bytes can
  // miss by, and a little more.
  static constexpr float weight_sum_tolerance = 0.02f;

  // JOINTS_0 and WEIGHTS_0: up to four joints of the skin per vertex. Further sets (JOINTS_1)
  // are refused: they would be drawn wrong.
  engine::Result<void> skin_weights(const tinygltf::Primitive& prim, const std::string& place,
                                    std::size_t count, engine::MeshPrimitive& made) {
    if (prim.attributes.count("JOINTS_1") || prim.attributes.count("WEIGHTS_1"))
      return engine::fail(
          fmt::format("{}: more than four joints a vertex (JOINTS_1) are not read", place));
    const auto j = prim.attributes.find("JOINTS_0");
    const auto w = prim.attributes.find("WEIGHTS_0");
    // A primitive without skin data is fine, and its made.skin stays empty.
    if (j == prim.attributes.end() && w == prim.attributes.end()) return {};
    if (j == prim.attributes.end() || w == prim.attributes.end())
      return engine::fail(fmt::format("{}: JOINTS_0 and WEIGHTS_0 come together", place));
    auto joints =
        numbers(j->second, place + ".JOINTS_0", TINYGLTF_TYPE_VEC4,
                {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                Ints::any, place, "joints");
    if (!joints) return joints.failure();
    auto weights = numbers(w->second, place + ".WEIGHTS_0", TINYGLTF_TYPE_VEC4,
                           {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                           Ints::normalized, place, "weights");
    if (!weights) return weights.failure();
    if (joints->count != count || weights->count != count)
      return engine::fail(fmt::format("{}: it has {} joints and {} weights for {} positions", place,
                                      joints->count, weights->count, count));
    made.skin.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      engine::SkinWeights& sw = made.skin[i];
      float sum = 0.0f;
      for (std::size_t k = 0; k < 4; ++k) {
        const float wk = weights->at(i)[k];
        if (wk < 0.0f)
          return engine::fail(
              fmt::format("{}.WEIGHTS_0: vertex {} has a negative weight", place, i));
        sum += wk;
        sw.weights[k] = wk;
        // The joint comes out of numbers() as a float, which holds 0 to 65535 exactly, so the cast
        // loses nothing.
        sw.joints[k] = static_cast<std::uint16_t>(joints->at(i)[k]);
        // A slot with no weight does not raise the highest joint, so filler entries do not count
        // against the skin's size in skins().
        if (wk > 0.0f) max_joint_ = std::max<int>(max_joint_, sw.joints[k]);
      }
      // A weight rounded to a byte is off by at most 0.5 / 255, so four of them miss one by at
      // most about 0.008, which is within the tolerance.
      if (std::abs(sum - 1.0f) > weight_sum_tolerance)
        return engine::fail(fmt::format("{}.WEIGHTS_0: the weights of vertex {} sum to {}, not one",
                                        place, i, sum));
      // The sum is between 0.98 and 1.02 here, so it cannot be zero. Weights of 0.5 and 0.49
      // become about 0.505 and 0.495.
      for (float& wk : sw.weights) wk /= sum;
    }
    return {};
  }

  engine::Result<void> morph_targets(const tinygltf::Primitive& prim, const std::string& place,
                                     std::size_t count, engine::MeshPrimitive& made) {
    if (prim.targets.size() > engine::max_morph_targets)
      return engine::fail(fmt::format("{}: {} morph targets, more than the {} that are read", place,
                                      prim.targets.size(), engine::max_morph_targets));
    for (std::size_t t = 0; t < prim.targets.size(); ++t) {
      const std::string at = fmt::format("{}.targets[{}]", place, t);
      // A target that lacks positions or normals leaves that list empty; a list that is there has
      // one offset per vertex.
      engine::MorphTarget target;
      for (const auto& [name, accessor] : prim.targets[t]) {
        const bool position = name == "POSITION";
        if (!position && name != "NORMAL") continue;  // tangents: no normal maps bend with them
        auto deltas = numbers(accessor, at + "." + name, TINYGLTF_TYPE_VEC3,
                              {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
                               TINYGLTF_COMPONENT_TYPE_SHORT},
                              Ints::any, at, "morph offsets");
        if (!deltas) return deltas.failure();
        if (deltas->count != count)
          return engine::fail(
              fmt::format("{}.{}: {} offsets for {} positions: a morph target "
                          "moves every vertex of its primitive",
                          at, name, deltas->count, count));
        // Offsets are mirrored like the vertices they are added to. Mirroring is linear, so a
        // mirrored base plus a mirrored offset is the mirrored sum.
        std::vector<Vec3>& out = position ? target.positions : target.normals;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i)
          out[i] = mirrored(Vec3(deltas->at(i)[0], deltas->at(i)[1], deltas->at(i)[2]));
      }
      made.targets.push_back(std::move(target));
    }
    return {};
  }

  // Without normals in the file, each vertex takes the sum of its triangles' normals.
  static void face_normals(engine::MeshPrimitive& p) {
    std::vector<Vec3> sum(p.vertices.size(), Vec3(0.0f));
    // The cross product is twice as long as the triangle's area and is added unscaled, so large
    // triangles pull a shared vertex's normal more than small ones.
    for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      const Vec3 a = p.vertices[p.indices[i]].position;
      const Vec3 b = p.vertices[p.indices[i + 1]].position;
      const Vec3 c = p.vertices[p.indices[i + 2]].position;
      // In the file, (0, 0, 0), (1, 0, 0), (0, 1, 0) faces +z. Here b is (-1, 0, 0), and cross((0,
      // 1, 0), (-1, 0, 0)) is (0, 0, 1), which still faces +z; the other order would give -z.
      const Vec3 n = glm::cross(c - a, b - a);  // mirrored axes turn the winding around
      for (int k = 0; k < 3; ++k) sum[p.indices[i + static_cast<std::size_t>(k)]] += n;
    }
    for (std::size_t i = 0; i < sum.size(); ++i) {
      const float len = glm::length(sum[i]);
      // A vertex in no triangle, or one whose normals cancel out, has no direction to take. It
      // gets straight up, which also avoids dividing by zero.
      p.vertices[i].normal = len > 1e-12f ? sum[i] / len : Vec3(0.0f, 1.0f, 0.0f);
    }
  }

  static std::string usable_name(const std::string& name, std::size_t index) {
    // path_of() joins names with '/', so a name must not hold one: "Arm/Left" becomes "Arm_Left".
    // An unnamed node 3 becomes "Node3".
    std::string out = name.empty() ? fmt::format("Node{}", index) : name;
    for (char& c : out)
      if (c == '/' || c == '#') c = '_';
    // Position 8 is the colon, so "template:x" becomes "template_x".
    if (out.starts_with("template:")) out[8] = '_';
    return out;
  }

  // A node still to be added: its glTF index, its parent's index in the asset, how deep it is
  // (a root is 1) and the name it takes among its siblings.
  struct Pending {
    int index;
    int parent;
    int depth;
    std::string name;
  };

  // Names the children of one parent in their order, as siblings, and queues them so that they
  // are added before anything that was queued earlier and in their order: the walk adds nodes
  // in the order of a depth-first walk, without recursion.
  engine::Result<void> queue(const std::vector<int>& children, int parent, int depth,
                             std::vector<Pending>& pending) const {
    // Made anew for each parent, so a name is weighed against its siblings alone; the same name
    // may appear under another parent.
    engine::SiblingNames names;
    const std::size_t first = pending.size();
    for (int c : children) {
      // Checked before the node is queued, so nodes() can use the index of what it takes off the
      // list without a test.
      if (c < 0 || c >= static_cast<int>(gltf_.nodes.size()))
        return engine::fail(fmt::format("there is no node {}", c));
      const auto i = static_cast<std::size_t>(c);
      pending.push_back(
          Pending{c, parent, depth, names.claim(usable_name(gltf_.nodes[i].name, i))});
    }
    // The walk takes from the end, so the new part is turned around. With roots A, B and A's
    // children C, D the list goes from B, A to B, D, C, and the nodes are added as A, C, D, B.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    return {};
  }

  engine::Result<void> nodes() {
    std::vector<int> roots;
    // Without a default scene the first is used. An index past the last scene is handled like a
    // file that has none.
    const int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
    if (scene < static_cast<int>(gltf_.scenes.size())) {
      roots = gltf_.scenes[static_cast<std::size_t>(scene)].nodes;
    } else {
      // No scene: every node that no other node holds is a root.
      std::unordered_set<int> held;
      for (const tinygltf::Node& n : gltf_.nodes) held.insert(n.children.begin(), n.children.end());
      // Nodes that form a closed ring each have a holder, so none of them becomes a root and the
      // ring is left out of the asset.
      for (int i = 0; i < static_cast<int>(gltf_.nodes.size()); ++i)
        if (!held.contains(i)) roots.push_back(i);
    }
    // The -1 also serves the walk as the mark of a node not yet visited.
    made_as_.assign(gltf_.nodes.size(), -1);
    std::vector<Pending> pending;
    if (auto ok = queue(roots, -1, 1, pending); !ok) return ok;
    while (!pending.empty()) {
      Pending next = std::move(pending.back());
      pending.pop_back();
      const auto i = static_cast<std::size_t>(next.index);
      // made_as_ is set before a node's children are queued, so a node that is its own descendant
      // is caught when it comes up again, and the walk ends.
      if (made_as_[i] >= 0)
        return engine::fail(fmt::format(
            "nodes[{}] is reached twice: a node has one parent and the tree no cycle", next.index));
      const tinygltf::Node& in = gltf_.nodes[i];
      const std::string place = fmt::format("nodes[{}]", next.index);
      engine::ModelNode node;
      node.name = std::move(next.name);
      node.parent = next.parent;
      if (auto ok = pose(in, node, place); !ok) return ok;
      if (in.mesh >= 0) {
        if (in.mesh >= static_cast<int>(gltf_.meshes.size()))
          return engine::fail(fmt::format("{}: there is no mesh {}", place, in.mesh));
        node.mesh = in.mesh;
        // Taken from the converted mesh, which is why the meshes must be finished before the
        // nodes.
        const std::size_t targets =
            asset_->meshes[static_cast<std::size_t>(in.mesh)].target_count();
        if (!in.weights.empty() && in.weights.size() != targets)
          return engine::fail(fmt::format("{}: {} weights for the {} morph targets of its mesh",
                                          place, in.weights.size(), targets));
        for (double w : in.weights) {
          if (!std::isfinite(w))
            return engine::fail(fmt::format("{}: a weight is not finite", place));
          // A node without weights keeps an empty list; the weights given by its mesh stay with
          // the mesh.
          node.weights.push_back(static_cast<float>(w));
        }
      }
      // A parent is added before its children, so a node's parent index is lower than its own, and
      // path_of() is sure to reach a root.
      const int me = static_cast<int>(asset_->nodes.size());
      made_as_[i] = me;
      asset_->nodes.push_back(std::move(node));
      if (in.children.size() > 0 && next.depth >= max_node_depth)
        return engine::fail(
            fmt::format("{}: the node tree is more than {} deep; its children "
                        "are not read",
                        place, max_node_depth));
      if (auto ok = queue(in.children, me, next.depth + 1, pending); !ok) return ok;
    }
    return {};
  }

  // A node's path under the model's object ("Base/Arm"), from its names up the tree.
  std::string path_of(int made) const {
    std::vector<const std::string*> names;
    // Goes from the node up to a root, whose parent is -1. The names come out last first, which is
    // why they are joined in reverse.
    for (int n = made; n >= 0; n = asset_->nodes[static_cast<std::size_t>(n)].parent)
      names.push_back(&asset_->nodes[static_cast<std::size_t>(n)].name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (!path.empty()) path += '/';
      path += **it;
    }
    return path;
  }

  static engine::Result<void> pose(const tinygltf::Node& in, engine::ModelNode& node,
                                   const std::string& place) {
    Vec3 t(0.0f);
    Quat r = engine::identity_rotation();
    Vec3 s(1.0f);
    // A matrix takes the place of the three separate parts; they are not looked at when there is
    // one.
    if (in.matrix.size() == 16) {
      glm::mat4 m(1.0f);
      // The sixteen numbers go column by column, so numbers 12 to 14 are the translation, read
      // back below as m[3].
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
          m[c][k] = static_cast<float>(in.matrix[static_cast<std::size_t>(c * 4 + k)]);
      t = Vec3(m[3]);
      // The length of each column is the scale along that axis, and the column divided by it is a
      // column of the rotation: (0, 2, 0) gives a scale of 2 and the direction (0, 1, 0).
      s = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
      // A column of length zero has no direction to recover, so the rotation then stays the
      // identity.
      if (s.x > 0.0f && s.y > 0.0f && s.z > 0.0f)
        r = glm::quat_cast(glm::mat3(Vec3(m[0]) / s.x, Vec3(m[1]) / s.y, Vec3(m[2]) / s.z));
    } else {
      if (in.translation.size() == 3)
        t = Vec3(static_cast<float>(in.translation[0]), static_cast<float>(in.translation[1]),
                 static_cast<float>(in.translation[2]));
      // The file writes x, y, z, w, while the constructor takes w first.
      if (in.rotation.size() == 4)
        r = Quat(static_cast<float>(in.rotation[3]), static_cast<float>(in.rotation[0]),
                 static_cast<float>(in.rotation[1]), static_cast<float>(in.rotation[2]));
      if (in.scale.size() == 3)
        s = Vec3(static_cast<float>(in.scale[0]), static_cast<float>(in.scale[1]),
                 static_cast<float>(in.scale[2]));
    }
    // Tested before the normalising below, which would divide by a length near zero.
    if (!engine::is_finite(t) || !engine::is_finite(r) || !engine::is_finite(s) ||
        glm::length(r) < 1e-6f)
      return engine::fail(fmt::format("{}: its pose holds a number that is not finite", place));
    node.position = mirrored(t);
    node.rotation = mirrored(glm::normalize(r));
    // A scale along the axes is the same on both sides of the mirror: the sign of x turns once
    // going in and once coming out.
    node.scale = s;
    return {};
  }

  engine::Result<engine::AnimationClip> animation(std::size_t a) {
    const tinygltf::Animation& in = gltf_.animations[a];
    engine::AnimationClip clip;
    clip.name = in.name.empty() ? fmt::format("Animation{}", a) : in.name;
    // The latest key time over all channels, which becomes the clip's length.
    double last = 0.0;
    for (std::size_t c = 0; c < in.channels.size(); ++c) {
      const std::string place = fmt::format("animations[{}].channels[{}]", a, c);
      const tinygltf::AnimationChannel& ch = in.channels[c];
      using P = engine::NodeTrack::Property;
      P property;
      if (ch.target_path == "translation") {
        property = P::position;
      } else if (ch.target_path == "rotation") {
        property = P::rotation;
      } else if (ch.target_path == "scale") {
        property = P::scale;
      } else if (ch.target_path == "weights") {
        property = P::weights;
      } else {
        return engine::fail(
            fmt::format("{}: the path \"{}\" is not one that is animated", place, ch.target_path));
      }
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(gltf_.nodes.size()))
        return engine::fail(fmt::format("{}: there is no node {}", place, ch.target_node));
      // nodes() has run, so this is the index of a node in the asset, or -1 for one that no scene
      // root leads to.
      const int target = made_as_[static_cast<std::size_t>(ch.target_node)];
      if (target < 0)
        return engine::fail(
            fmt::format("{}: node {} is not in the model's scene", place, ch.target_node));
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(in.samplers.size()))
        return engine::fail(fmt::format("{}: there is no sampler {}", place, ch.sampler));
      const tinygltf::AnimationSampler& sampler = in.samplers[static_cast<std::size_t>(ch.sampler)];
      const auto times = numbers(sampler.input, place + ".input", TINYGLTF_TYPE_SCALAR,
                                 {TINYGLTF_COMPONENT_TYPE_FLOAT}, Ints::none, place, "key times");
      if (!times) return times.failure();
      const bool rotation = property == P::rotation;
      std::size_t width = rotation ? 4 : 3;
      if (property == P::weights) {
        // The mesh index needs no range check: the target node is in the asset, and nodes()
        // checked the meshes of those.
        const int mesh = gltf_.nodes[static_cast<std::size_t>(ch.target_node)].mesh;
        width = mesh >= 0 ? asset_->meshes[static_cast<std::size_t>(mesh)].target_count() : 0;
        if (width == 0)
          return engine::fail(
              fmt::format("{}: node {} has no morph targets to weigh", place, ch.target_node));
      }
      // Rotations and weights may be quantised to normalised integers.
      const auto values = numbers(
          sampler.output, place + ".output",
          property == P::weights ? TINYGLTF_TYPE_SCALAR
          : rotation             ? TINYGLTF_TYPE_VEC4
                                 : TINYGLTF_TYPE_VEC3,
          {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
           TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT,
           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
          rotation || property == P::weights ? Ints::normalized : Ints::none, place, "key values");
      if (!values) return values.failure();
      // An interpolation left out means linear, glTF's default; the track then has neither step
      // nor cubic set.
      const bool cubic = sampler.interpolation == "CUBICSPLINE";
      if (!cubic && sampler.interpolation != "LINEAR" && sampler.interpolation != "STEP" &&
          !sampler.interpolation.empty())
        return engine::fail(fmt::format("{}: the interpolation \"{}\" is not one glTF knows", place,
                                        sampler.interpolation));
      // A cubic spline key is (in-tangent, value, out-tangent); weights are `width` scalars.
      const std::size_t per_key = (cubic ? 3 : 1) * (property == P::weights ? width : 1);
      // Both tests are needed: with 6 a key, 25 / 6 is 4 just as 24 / 6 is, and only the remainder
      // tells them apart.
      if (values->count / per_key != times->count || values->count % per_key != 0)
        return engine::fail(
            fmt::format("{}: {} key times for {} key values", place, times->count, values->count));
      engine::NodeTrack track;
      track.target = path_of(target);
      // Each track holds its node's whole path, so many channels on a deep node repeat the same
      // long text. The bound is on the sum over all clips; path_bytes_ does not pass it, so the
      // subtraction cannot wrap.
      if (track.target.size() > max_track_path_bytes - path_bytes_)
        return engine::fail(fmt::format("{}: the animations' node paths hold more than {} bytes",
                                        place, max_track_path_bytes));
      path_bytes_ += track.target.size();
      track.property = property;
      track.step = sampler.interpolation == "STEP";
      // One key has no span to curve over, so its value alone is kept. The file still lays it out
      // as three parts, which is why the code below uses cubic to find the value and track.cubic
      // to decide about the tangents.
      track.cubic = cubic && times->count > 1;
      if (property == P::weights) track.width = width;
      // Element `e` of the output as a vector, rotation or run of weights, in engine axes.
      auto vector_at = [&](std::size_t e) {
        const float* v = values->at(e);
        const Vec3 value(v[0], v[1], v[2]);
        // Positions and their tangents are mirrored; a scale is the same in both sets of axes.
        return property == P::position ? mirrored(value) : value;
      };
      auto rotation_at = [&](std::size_t e) {
        const float* q = values->at(e);
        return mirrored(Quat(q[3], q[0], q[1], q[2]));
      };
      for (std::size_t k = 0; k < times->count; ++k) {
        const float t = times->at(k)[0];
        // numbers() has already refused times that are not finite. The k > 0 keeps back() from
        // being called on an empty list.
        if (t < 0.0f || (k > 0 && t < track.times.back()))
          return engine::fail(
              fmt::format("{}: key times must be finite, not negative and ascending", place));
        track.times.push_back(t);
        last = std::max(last, static_cast<double>(t));
        if (property == P::weights) {
          // Cubic: in-tangents, values, out-tangents, `width` each.
          const std::size_t base = k * per_key;
          // With 2 targets on a spline, key 1 has base 6: its in-tangents are at 6 and 7, its
          // values at 8 and 9 and its out-tangents at 10 and 11.
          const std::size_t value_at = base + (cubic ? width : 0);
          for (std::size_t w = 0; w < width; ++w)
            track.weights.push_back(values->values[value_at + w]);
          if (track.cubic) {
            // Each key adds its in-tangents and then its out-tangents, so those of key k start at
            // 2 * width * k.
            for (std::size_t w = 0; w < width; ++w)
              track.weight_tangents.push_back(values->values[base + w]);
            for (std::size_t w = 0; w < width; ++w)
              track.weight_tangents.push_back(values->values[base + 2 * width + w]);
          }
          continue;
        }
        // The value is the middle one of a spline key's three elements, so at - 1 and at + 1 are
        // its tangents. Key 2 is element 7.
        const std::size_t at = k * per_key + (cubic ? 1 : 0);
        if (rotation) {
          const Quat r = rotation_at(at);
          if (glm::length(r) < 1e-6f)
            return engine::fail(fmt::format("{}: a rotation key is not a usable rotation", place));
          // A spline's rotation keeps the length it has in the file, since scaling it without its
          // tangents would change the curve. Other keys are made unit length here.
          track.rotations.push_back(track.cubic ? r : glm::normalize(r));
          if (track.cubic) {
            // In-tangent first, then out-tangent: those of key k are at 2 * k and 2 * k + 1. The
            // vector tangents below are laid out the same way.
            track.rotation_tangents.push_back(rotation_at(at - 1));
            track.rotation_tangents.push_back(rotation_at(at + 1));
          }
        } else {
          track.values.push_back(vector_at(at));
          if (track.cubic) {
            track.tangents.push_back(vector_at(at - 1));
            track.tangents.push_back(vector_at(at + 1));
          }
        }
      }
      clip.tracks.push_back(std::move(track));
    }
    // The clip lasts until the last key of its longest track, and has length 0 when it has no
    // keys.
    clip.length = last;
    return clip;
  }

  const tinygltf::Model& gltf_;
  Pictures& pictures_;
  std::string source_;
  // Set by run() and used by the methods it calls; the shared pointer in run() is what owns the
  // asset.
  engine::ModelAsset* asset_ = nullptr;
  std::vector<int> made_as_;         // per glTF node, its index in the asset, or -1 when not in it
  std::size_t spent_ = 0;            // elements read so far
  std::size_t numbers_spent_ = 0;    // numbers read out of accessors so far
  int max_joint_ = -1;               // the highest joint the mesh being read weighs
  std::vector<int> mesh_max_joint_;  // per mesh
  // Bytes of the target paths in all tracks so far, held to max_track_path_bytes.
  std::size_t path_bytes_ = 0;
};

}  // namespace

// The first clip with the name wins when two share it, and null means there is none. The pointer
// goes into animations, so it is good only as long as this ModelFile is.
const engine::AnimationClip* ModelFile::animation(std::string_view name) const {
  for (const engine::AnimationClip& clip : animations)
    if (clip.name == name) return &clip;
  return nullptr;
}

engine::Result<ModelFilePtr> import_model(const std::vector<unsigned char>& bytes,
                                          const std::filesystem::path& folder, std::string source) {
  // The library takes the size as an unsigned int, and the cast further down must not cut it.
  if (bytes.size() > static_cast<std::size_t>(UINT32_MAX))
    return engine::fail("the file is too large");
  // A binary model begins with the four characters "glTF"; anything else is taken for JSON text.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  // tinygltf reads the values of "extras" by recursion: a deep one would overflow the stack.
  if (loader::first_too_deep(json_of(bytes, binary), max_model_json_depth))
    return engine::fail(
        fmt::format("the model's JSON nests more than {} levels deep", max_model_json_depth));
  // Parses the JSON, so it comes after the check on depth.
  if (const auto unread = unread_required_extensions(json_of(bytes, binary)); !unread.empty())
    return engine::fail(
        fmt::format("extensionsRequired: the model needs the extension \"{}\", which is not read",
                    unread.front()));
#if SIZE_MAX < UINT64_MAX
  if (holds_a_size_past(json_of(bytes, binary), SIZE_MAX))
    return engine::fail(fmt::format(
        "the model holds a count, offset or length past {}, more than this build can read",
        SIZE_MAX));
#endif
  tinygltf::TinyGLTF loader;
  // The library gets the addresses of pictures and files, so both must stay in place until it is
  // done; the Importer then reads the decoded pictures.
  Pictures pictures;
  pictures.source = source;
  loader.SetImageLoader(load_picture, &pictures);
  NamedFiles files;
  // uri_of() looks for the folder and a single '/', so "models//" is cut to "models". An empty
  // folder becomes ".", the working folder.
  files.folder = folder.empty() ? "." : folder.generic_string();
  while (files.folder.size() > 1 && files.folder.back() == '/') files.folder.pop_back();
  loader.SetFsCallbacks(
      tinygltf::FsCallbacks{named_file_exists, same_path, read_named_file, write_no_file, &files});
  tinygltf::Model gltf;
  // Set before the parse, because load_picture looks up the buffers and views in gltf while it is
  // being filled.
  pictures.model = &gltf;
  std::string err;
  std::string warn;
  const auto size = static_cast<unsigned int>(bytes.size());
  bool ok = false;
  // The library throws what its containers throw (std::bad_alloc, std::length_error) and what
  // its JSON parser throws; each is a refusal here.
  try {
    ok = binary ? loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), size, files.folder)
                : loader.LoadASCIIFromString(&gltf, &err, &warn,
                                             reinterpret_cast<const char*>(bytes.data()), size,
                                             files.folder);
  } catch (const std::exception& e) {
    ok = false;
    err = e.what();
  }
  // These two come before the library's verdict because they hold the actual reason, and they
  // refuse the model even when the library itself reports success.
  if (!pictures.error.empty()) return engine::fail(pictures.error);
  if (!files.refusal.empty()) return engine::fail(files.refusal);
  // The library may end its message with line breaks, which are cut so that the text fits into one
  // sentence.
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return engine::fail(
        fmt::format("not a glTF 2.0 model that can be read{}", err.empty() ? "" : ": " + err));
  }
  // The Importer's containers grow with the model's counts and can run out of memory as well; the
  // caller gets a refusal then, as for other failures.
  try {
    // source can be given away here, since pictures took its own copy above.
    return Importer(gltf, pictures, std::move(source)).run();
  } catch (const std::bad_alloc&) {
    return engine::fail("the model is too large: memory ran out while it was read");
  } catch (const std::length_error&) {
    return engine::fail("the model is too large: memory ran out while it was read");
  }
}

engine::Result<ModelFilePtr> read_model(const std::filesystem::path& file, std::string source) {
  static AssetCache<ModelFile> cache;
  // The lambda runs when the cache has no copy with the file's present size and time. A failed
  // import is not kept, so the next call tries again.
  return cache.get(file, [&](const std::filesystem::path& f) -> engine::Result<ModelFilePtr> {
    auto text = read_text_file(f, max_model_file_bytes, "model files");
    if (!text) return text.failure();
    // Files the model names are looked for in its own folder. For a bare file name that is an
    // empty path, which import_model takes as the working folder.
    return import_model(std::vector<unsigned char>(text->begin(), text->end()), f.parent_path(),
                        source);
  });
}

}  // namespace loader
