#include "loader/readers/model_file.hpp"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "loader/readers/asset_cache.hpp"
#include "loader/readers/texture_file.hpp"

namespace loader {

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// glTF is right-handed, the engine left-handed, both with y up: mirroring x maps one onto the
// other and keeps z, so a model drawn facing -z faces the engine's cameras, which look along +z.
// A rotation's axis is mirrored and its sense turned: (x, y, z, w) becomes (x, -y, -z, w).
Vec3 mirrored(Vec3 v) {
  return {-v.x, v.y, v.z};
}
Quat mirrored(Quat q) {
  return Quat(q.w, q.x, -q.y, -q.z);
}

struct Refusal {
  std::string why;
};

[[noreturn]] void refuse(std::string why) {
  throw Refusal{std::move(why)};
}

// Decoded pictures by image index, filled by the importer's image callback.
struct Pictures {
  std::string source;
  std::map<int, engine::TexturePtr> decoded;
  std::string error;
};

bool load_picture(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                  const unsigned char* bytes, int size, void* user) {
  auto& pictures = *static_cast<Pictures*>(user);
  auto made = decode_picture(std::span(bytes, static_cast<std::size_t>(std::max(size, 0))),
                             fmt::format("{}#images[{}]", pictures.source, index));
  if (!made) {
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

class Importer {
 public:
  Importer(const tinygltf::Model& gltf, Pictures& pictures, std::string source)
      : gltf_(gltf), pictures_(pictures), source_(std::move(source)) {}

  ModelFilePtr run() {
    auto asset = std::make_shared<engine::ModelAsset>();
    asset->source = source_;
    asset_ = asset.get();
    for (std::size_t i = 0; i < gltf_.meshes.size(); ++i) asset->meshes.push_back(mesh(i));
    nodes();
    auto file = std::make_shared<ModelFile>();
    file->asset = std::move(asset);
    for (std::size_t i = 0; i < gltf_.animations.size(); ++i)
      file->animations.push_back(animation(i));
    return file;
  }

 private:
  // The bytes of element `i` of an accessor, checked against its buffer view and buffer.
  struct View {
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int component = 0;
    int type = 0;
    bool normalized = false;
  };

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
      default:
        return 0;
    }
  }

  View view(int index, const std::string& where) const {
    const std::string place = fmt::format("{}: accessors[{}]", where, index);
    if (index < 0 || index >= static_cast<int>(gltf_.accessors.size()))
      refuse(fmt::format("{}: there is no such accessor", place));
    const tinygltf::Accessor& a = gltf_.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) refuse(fmt::format("{}: sparse accessors are not read", place));
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(gltf_.bufferViews.size()))
      refuse(fmt::format("{}: its buffer view {} is not there", place, a.bufferView));
    const tinygltf::BufferView& bv = gltf_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(gltf_.buffers.size()))
      refuse(fmt::format("{}: its buffer {} is not there", place, bv.buffer));
    const tinygltf::Buffer& buffer = gltf_.buffers[static_cast<std::size_t>(bv.buffer)];
    const std::size_t element = component_size(a.componentType) * components_of(a.type);
    if (element == 0) refuse(fmt::format("{}: its component type is not one glTF knows", place));
    const std::size_t stride = bv.byteStride ? bv.byteStride : element;
    if (stride < element) refuse(fmt::format("{}: its stride is shorter than an element", place));
    const std::size_t span = a.count == 0 ? 0 : a.byteOffset + stride * (a.count - 1) + element;
    if (bv.byteOffset > buffer.data.size() || bv.byteLength > buffer.data.size() - bv.byteOffset ||
        span > bv.byteLength)
      refuse(fmt::format("{}: its {} elements lie outside their buffer", place, a.count));
    View v;
    v.data = buffer.data.data() + bv.byteOffset + a.byteOffset;
    v.stride = stride;
    v.count = a.count;
    v.component = a.componentType;
    v.type = a.type;
    v.normalized = a.normalized;
    return v;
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

  void expect(const View& v, int type, std::initializer_list<int> components, bool normalized_ints,
              const std::string& place, const char* what) const {
    bool ok = v.type == type;
    bool known = false;
    for (int c : components) known = known || v.component == c;
    ok = ok && known;
    if (ok && normalized_ints && v.component != TINYGLTF_COMPONENT_TYPE_FLOAT) ok = v.normalized;
    if (!ok) refuse(fmt::format("{}: {} are not of a type that can be read", place, what));
  }

  engine::TexturePtr texture(int index, const std::string& place) const {
    if (index < 0 || index >= static_cast<int>(gltf_.textures.size()))
      refuse(fmt::format("{}: there is no texture {}", place, index));
    const int image = gltf_.textures[static_cast<std::size_t>(index)].source;
    const auto found = pictures_.decoded.find(image);
    if (found == pictures_.decoded.end())
      refuse(fmt::format("{}: texture {} has no picture that could be read", place, index));
    return found->second;
  }

  engine::Mesh mesh(std::size_t m) {
    const tinygltf::Mesh& in = gltf_.meshes[m];
    engine::Mesh out;
    out.name = in.name;
    for (std::size_t p = 0; p < in.primitives.size(); ++p) {
      const std::string place = fmt::format("meshes[{}].primitives[{}]", m, p);
      const tinygltf::Primitive& prim = in.primitives[p];
      if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
        refuse(fmt::format("{}: only triangles are drawn (mode {})", place, prim.mode));
      const auto position = prim.attributes.find("POSITION");
      if (position == prim.attributes.end()) refuse(fmt::format("{}: it has no POSITION", place));
      engine::MeshPrimitive made;
      const View pos = view(position->second, place + ".POSITION");
      expect(pos, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, false, place, "positions");
      made.vertices.resize(pos.count);
      for (std::size_t i = 0; i < pos.count; ++i) {
        const auto f = floats<3>(pos, i);
        made.vertices[i].position = mirrored(Vec3(f[0], f[1], f[2]));
      }
      bool has_normals = false;
      if (const auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
        const View nv = view(n->second, place + ".NORMAL");
        expect(nv, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, false, place, "normals");
        if (nv.count != pos.count)
          refuse(fmt::format("{}: it has {} normals for {} positions", place, nv.count, pos.count));
        for (std::size_t i = 0; i < nv.count; ++i) {
          const auto f = floats<3>(nv, i);
          made.vertices[i].normal = mirrored(Vec3(f[0], f[1], f[2]));
        }
        has_normals = true;
      }
      if (const auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
        const View tv = view(t->second, place + ".TEXCOORD_0");
        expect(tv, TINYGLTF_TYPE_VEC2,
               {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
               true, place, "texture coordinates");
        if (tv.count != pos.count)
          refuse(fmt::format("{}: it has {} texture coordinates for {} positions", place, tv.count,
                             pos.count));
        for (std::size_t i = 0; i < tv.count; ++i) {
          const auto f = floats<2>(tv, i);
          made.vertices[i].uv = Vec2(f[0], f[1]);
        }
      }
      for (const engine::Vertex& v : made.vertices) {
        if (!engine::is_finite(v.position) || !engine::is_finite(v.normal) ||
            !engine::is_finite(v.uv))
          refuse(fmt::format("{}: a vertex holds a number that is not finite", place));
      }
      if (prim.indices >= 0) {
        const View iv = view(prim.indices, place + ".indices");
        expect(iv, TINYGLTF_TYPE_SCALAR,
               {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
               false, place, "indices");
        made.indices.resize(iv.count);
        for (std::size_t i = 0; i < iv.count; ++i) {
          made.indices[i] = index_at(iv, i);
          if (made.indices[i] >= pos.count)
            refuse(fmt::format("{}: index {} is {}, out of range: the primitive has {} vertices",
                               place, i, made.indices[i], pos.count));
        }
      } else {
        made.indices.resize(pos.count);
        for (std::size_t i = 0; i < pos.count; ++i) made.indices[i] = static_cast<std::uint32_t>(i);
      }
      if (made.indices.size() % 3 != 0)
        refuse(
            fmt::format("{}: {} indices do not make whole triangles", place, made.indices.size()));
      if (!has_normals) face_normals(made);
      material(prim.material, made, place);
      out.primitives.push_back(std::move(made));
    }
    return out;
  }

  // Without normals in the file, each vertex takes the sum of its triangles' normals.
  static void face_normals(engine::MeshPrimitive& p) {
    std::vector<Vec3> sum(p.vertices.size(), Vec3(0.0f));
    for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      const Vec3 a = p.vertices[p.indices[i]].position;
      const Vec3 b = p.vertices[p.indices[i + 1]].position;
      const Vec3 c = p.vertices[p.indices[i + 2]].position;
      const Vec3 n = glm::cross(c - a, b - a);  // mirrored axes turn the winding around
      for (int k = 0; k < 3; ++k) sum[p.indices[i + static_cast<std::size_t>(k)]] += n;
    }
    for (std::size_t i = 0; i < sum.size(); ++i) {
      const float len = glm::length(sum[i]);
      p.vertices[i].normal = len > 1e-12f ? sum[i] / len : Vec3(0.0f, 1.0f, 0.0f);
    }
  }

  void material(int index, engine::MeshPrimitive& out, const std::string& place) const {
    if (index < 0) return;
    if (index >= static_cast<int>(gltf_.materials.size()))
      refuse(fmt::format("{}: there is no material {}", place, index));
    const tinygltf::Material& m = gltf_.materials[static_cast<std::size_t>(index)];
    const auto& factor = m.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4) {
      for (double f : factor)
        if (!std::isfinite(f))
          refuse(fmt::format("materials[{}]: the base colour is not finite", index));
      out.color = engine::Color{static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                                static_cast<float>(factor[2]), static_cast<float>(factor[3])};
    }
    const int tex = m.pbrMetallicRoughness.baseColorTexture.index;
    if (tex >= 0) out.texture = texture(tex, fmt::format("materials[{}]", index));
  }

  static std::string usable_name(const std::string& name, std::size_t index) {
    std::string out = name.empty() ? fmt::format("Node{}", index) : name;
    for (char& c : out)
      if (c == '/' || c == '#') c = '_';
    if (out.starts_with("template:")) out[8] = '_';
    return out;
  }

  void nodes() {
    std::vector<int> roots;
    const int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
    if (scene < static_cast<int>(gltf_.scenes.size())) {
      roots = gltf_.scenes[static_cast<std::size_t>(scene)].nodes;
    } else {
      // No scene: every node that no other node holds is a root.
      std::set<int> held;
      for (const tinygltf::Node& n : gltf_.nodes) held.insert(n.children.begin(), n.children.end());
      for (int i = 0; i < static_cast<int>(gltf_.nodes.size()); ++i)
        if (!held.contains(i)) roots.push_back(i);
    }
    paths_.assign(gltf_.nodes.size(), std::string());
    std::vector<bool> seen(gltf_.nodes.size(), false);
    std::set<std::string> root_names;
    for (int r : roots) add_node(r, -1, "", root_names, seen);
  }

  void add_node(int index, int parent, const std::string& parent_path,
                std::set<std::string>& sibling_names, std::vector<bool>& seen) {
    if (index < 0 || index >= static_cast<int>(gltf_.nodes.size()))
      refuse(fmt::format("there is no node {}", index));
    const auto i = static_cast<std::size_t>(index);
    if (seen[i]) refuse(fmt::format("nodes[{}] is reached twice: a node has one parent", index));
    seen[i] = true;
    const tinygltf::Node& in = gltf_.nodes[i];
    const std::string place = fmt::format("nodes[{}]", index);
    engine::ModelNode node;
    const std::string base = usable_name(in.name, i);
    node.name = base;
    for (int n = 2; sibling_names.contains(node.name); ++n)
      node.name = fmt::format("{}_{}", base, n);
    sibling_names.insert(node.name);
    node.parent = parent;
    pose(in, node, place);
    if (in.mesh >= 0) {
      if (in.mesh >= static_cast<int>(gltf_.meshes.size()))
        refuse(fmt::format("{}: there is no mesh {}", place, in.mesh));
      node.mesh = in.mesh;
    }
    const std::string path = parent_path.empty() ? node.name : parent_path + "/" + node.name;
    paths_[i] = path;
    const int me = static_cast<int>(asset_->nodes.size());
    asset_->nodes.push_back(node);
    std::set<std::string> child_names;
    for (int c : in.children) add_node(c, me, path, child_names, seen);
  }

  static void pose(const tinygltf::Node& in, engine::ModelNode& node, const std::string& place) {
    Vec3 t(0.0f);
    Quat r = engine::identity_rotation();
    Vec3 s(1.0f);
    if (in.matrix.size() == 16) {
      glm::mat4 m(1.0f);
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
          m[c][k] = static_cast<float>(in.matrix[static_cast<std::size_t>(c * 4 + k)]);
      t = Vec3(m[3]);
      s = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
      if (s.x > 0.0f && s.y > 0.0f && s.z > 0.0f)
        r = glm::quat_cast(glm::mat3(Vec3(m[0]) / s.x, Vec3(m[1]) / s.y, Vec3(m[2]) / s.z));
    } else {
      if (in.translation.size() == 3)
        t = Vec3(static_cast<float>(in.translation[0]), static_cast<float>(in.translation[1]),
                 static_cast<float>(in.translation[2]));
      if (in.rotation.size() == 4)
        r = Quat(static_cast<float>(in.rotation[3]), static_cast<float>(in.rotation[0]),
                 static_cast<float>(in.rotation[1]), static_cast<float>(in.rotation[2]));
      if (in.scale.size() == 3)
        s = Vec3(static_cast<float>(in.scale[0]), static_cast<float>(in.scale[1]),
                 static_cast<float>(in.scale[2]));
    }
    if (!engine::is_finite(t) || !engine::is_finite(r) || !engine::is_finite(s) ||
        glm::length(r) < 1e-6f)
      refuse(fmt::format("{}: its pose holds a number that is not finite", place));
    node.position = mirrored(t);
    node.rotation = mirrored(glm::normalize(r));
    node.scale = s;
  }

  engine::AnimationClip animation(std::size_t a) const {
    const tinygltf::Animation& in = gltf_.animations[a];
    engine::AnimationClip clip;
    clip.name = in.name.empty() ? fmt::format("Animation{}", a) : in.name;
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
      } else {
        continue;  // morph weights: the meshes have no morph targets to drive
      }
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(gltf_.nodes.size()))
        refuse(fmt::format("{}: there is no node {}", place, ch.target_node));
      if (paths_[static_cast<std::size_t>(ch.target_node)].empty())
        refuse(fmt::format("{}: node {} is not in the model's scene", place, ch.target_node));
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(in.samplers.size()))
        refuse(fmt::format("{}: there is no sampler {}", place, ch.sampler));
      const tinygltf::AnimationSampler& sampler = in.samplers[static_cast<std::size_t>(ch.sampler)];
      const View times = view(sampler.input, place + ".input");
      expect(times, TINYGLTF_TYPE_SCALAR, {TINYGLTF_COMPONENT_TYPE_FLOAT}, false, place,
             "key times");
      const View values = view(sampler.output, place + ".output");
      const bool rotation = property == P::rotation;
      expect(values, rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
             {TINYGLTF_COMPONENT_TYPE_FLOAT}, false, place, "key values");
      const bool cubic = sampler.interpolation == "CUBICSPLINE";
      // A cubic spline key is (in-tangent, value, out-tangent); the value is kept.
      const std::size_t per_key = cubic ? 3 : 1;
      if (values.count != times.count * per_key)
        refuse(fmt::format("{}: {} key times for {} key values", place, times.count, values.count));
      engine::NodeTrack track;
      track.target = paths_[static_cast<std::size_t>(ch.target_node)];
      track.property = property;
      track.step = sampler.interpolation == "STEP";
      for (std::size_t k = 0; k < times.count; ++k) {
        const float t = floats<1>(times, k)[0];
        if (!std::isfinite(t) || t < 0.0f || (k > 0 && t < track.times.back()))
          refuse(fmt::format("{}: key times must be finite, not negative and ascending", place));
        track.times.push_back(t);
        last = std::max(last, static_cast<double>(t));
        const std::size_t at = k * per_key + (cubic ? 1 : 0);
        if (rotation) {
          const auto q = floats<4>(values, at);
          const Quat r(q[3], q[0], q[1], q[2]);
          if (!engine::is_finite(r) || glm::length(r) < 1e-6f)
            refuse(fmt::format("{}: a rotation key is not a usable rotation", place));
          track.rotations.push_back(mirrored(glm::normalize(r)));
        } else {
          const auto v = floats<3>(values, at);
          const Vec3 value(v[0], v[1], v[2]);
          if (!engine::is_finite(value))
            refuse(fmt::format("{}: a key value is not finite", place));
          track.values.push_back(property == P::position ? mirrored(value) : value);
        }
      }
      clip.tracks.push_back(std::move(track));
    }
    clip.length = last;
    return clip;
  }

  const tinygltf::Model& gltf_;
  Pictures& pictures_;
  std::string source_;
  engine::ModelAsset* asset_ = nullptr;
  std::vector<std::string> paths_;  // per glTF node, its path under the model's object
};

}  // namespace

const engine::AnimationClip* ModelFile::animation(std::string_view name) const {
  for (const engine::AnimationClip& clip : animations)
    if (clip.name == name) return &clip;
  return nullptr;
}

engine::Result<ModelFilePtr> import_model(const std::vector<unsigned char>& bytes,
                                          const std::filesystem::path& folder, std::string source) {
  tinygltf::TinyGLTF loader;
  Pictures pictures;
  pictures.source = source;
  loader.SetImageLoader(load_picture, &pictures);
  tinygltf::Model gltf;
  std::string err;
  std::string warn;
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  if (bytes.size() > static_cast<std::size_t>(UINT32_MAX))
    return engine::fail("the file is too large");
  const auto size = static_cast<unsigned int>(bytes.size());
  const std::string base = folder.generic_string();
  bool ok = false;
  try {
    ok = binary ? loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), size, base)
                : loader.LoadASCIIFromString(
                      &gltf, &err, &warn, reinterpret_cast<const char*>(bytes.data()), size, base);
  } catch (const std::exception& e) {
    ok = false;
    err = e.what();
  }
  if (!pictures.error.empty()) return engine::fail(pictures.error);
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return engine::fail(
        fmt::format("not a glTF 2.0 model that can be read{}", err.empty() ? "" : ": " + err));
  }
  try {
    return Importer(gltf, pictures, std::move(source)).run();
  } catch (const Refusal& r) {
    return engine::fail(r.why);
  }
}

engine::Result<ModelFilePtr> read_model(const std::filesystem::path& file, std::string source) {
  static AssetCache<ModelFile> cache;
  return cache.get(file, [&](const std::filesystem::path& f) -> engine::Result<ModelFilePtr> {
    auto bytes = read_bytes(f, max_model_file_bytes);
    if (!bytes) return bytes.failure();
    return import_model(*bytes, f.parent_path(), source);
  });
}

}  // namespace loader
