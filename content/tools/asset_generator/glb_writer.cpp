/*
 * Turns a figure into a glTF model in memory and serialises it to GLB bytes. Materials come first,
 * then nodes with their own meshes or one merged skinned mesh, then one animation per clip. Mesh,
 * skin and key data pass through accessor(), which stages the bytes in a per-view buffer and
 * records where they lie; finish_buffer() then joins those buffers into the single glTF buffer, so
 * it has to run after the last staging. Node numbers in the figure serve unchanged as glTF node
 * numbers and as joint numbers, which ties animations and skin to the right nodes.
 */
#include "content/tools/asset_generator/glb_writer.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <map>
#include <sstream>

namespace assetgen {
namespace {

// The float written with the fewest digits that read back as the same float.
double tidy(float v) {
  // The double is parsed from the float's shortest text, so 0.1f becomes 0.1 and not
  // 0.10000000149, which keeps the JSON numbers short while they still read back as the same
  // float.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof(text), v).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

std::vector<double> tidy(std::initializer_list<float> values) {
  std::vector<double> out;
  for (float v : values) out.push_back(tidy(v));
  return out;
}

enum class Path { translation, rotation, scale };

// The motion of one property of one node: values[i] belongs to times[i], so both vectors keep the
// same length.
struct Track {
  int node = 0;
  Path path = Path::translation;
  std::vector<float> times;
  std::vector<glm::vec4> values;  // xyz, or a quaternion as xyzw
};

// Puts a property in one vec4 so that the three kinds share the reduction and keying code. The
// unused fourth component of a translation or scale stays 0; a quaternion goes in glTF order, w
// last.
glm::vec4 value_of(const Trs& t, Path path) {
  switch (path) {
    case Path::translation:
      return {t.translation, 0.0f};
    case Path::rotation:
      return {t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w};
    case Path::scale:
      return {t.scale, 0.0f};
  }
  return {};
}

glm::quat as_quat(glm::vec4 v) {
  return glm::quat(v.w, v.x, v.y, v.z);
}

// How far apart two values of a track are: metres, degrees or scale factor.
float gap(Path path, glm::vec4 a, glm::vec4 b) {
  if (path == Path::rotation) {
    // q and -q are the same rotation, hence the absolute value, and rounding can push the dot
    // product just above 1, where acos has no result. The angle between quaternions is half the
    // turn: for identity and a 90 degree turn the dot is 0.707, acos gives 45 degrees, and
    // doubling gives 90.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
  }
  return glm::length(glm::vec3(a) - glm::vec3(b));
}

// The largest error, in the units of gap(), that reduce() may leave at a dropped sample: half a
// millimetre, 0.15 degrees or a thousandth in scale.
float tolerance(Path path) {
  switch (path) {
    case Path::translation:
      return 0.0005f;
    case Path::rotation:
      return 0.15f;
    case Path::scale:
      return 0.001f;
  }
  return 0.0f;
}

// Has to interpolate as a player does for LINEAR channels, with slerp for rotations and per
// component for the rest, because reduce() judges by it which keys can go.
glm::vec4 lerp_value(Path path, glm::vec4 a, glm::vec4 b, float s) {
  if (path == Path::rotation) {
    const glm::quat q = glm::slerp(as_quat(a), as_quat(b), s);
    return {q.x, q.y, q.z, q.w};
  }
  return a + (b - a) * s;
}

// Keeps the samples that linear interpolation between kept neighbours does not reproduce.
void reduce(Track& track) {
  // Greedy walk: from each kept sample the next key is pushed as far ahead as all samples in
  // between still fit, and the search stops at the first candidate that fails. The first and last
  // samples stay, so the track's time span does too. The track must hold at least one sample. A
  // track that stands still for 39 samples ends with 2 keys.
  const std::size_t n = track.times.size();
  std::vector<std::size_t> kept{0};
  std::size_t from = 0;
  while (from + 1 < n) {
    std::size_t to = from + 1;
    for (std::size_t candidate = from + 2; candidate < n; ++candidate) {
      bool fits = true;
      for (std::size_t k = from + 1; k < candidate && fits; ++k) {
        const float s =
            (track.times[k] - track.times[from]) / (track.times[candidate] - track.times[from]);
        fits =
            gap(track.path, lerp_value(track.path, track.values[from], track.values[candidate], s),
                track.values[k]) <= tolerance(track.path);
      }
      if (!fits) break;
      to = candidate;
    }
    kept.push_back(to);
    from = to;
  }
  Track out{track.node, track.path, {}, {}};
  for (std::size_t k : kept) {
    out.times.push_back(track.times[k]);
    out.values.push_back(track.values[k]);
  }
  track = std::move(out);
}

// Collects one glTF model for one figure. build() may run only once per object, since its steps
// append to model_ and staged_ without clearing them.
class GlbBuilder {
 public:
  explicit GlbBuilder(const Figure& figure) : figure_(figure) {
    model_.asset.version = "2.0";
    model_.asset.generator = "plinth asset generator";
    model_.buffers.emplace_back();
    // The eight fixed views are created before anything else so that their indices match the
    // constants below; texture views are appended after them.
    for (int view = 0; view < view_count; ++view) {
      tinygltf::BufferView v;
      v.buffer = 0;
      model_.bufferViews.push_back(v);
    }
    // Vertex views shared by several accessors name their stride, as glTF asks.
    model_.bufferViews[vertex_view].target = TINYGLTF_TARGET_ARRAY_BUFFER;
    model_.bufferViews[vertex_view].byteStride = 12;
    model_.bufferViews[uv_view].target = TINYGLTF_TARGET_ARRAY_BUFFER;
    model_.bufferViews[uv_view].byteStride = 8;
    model_.bufferViews[joint_view].target = TINYGLTF_TARGET_ARRAY_BUFFER;
    model_.bufferViews[joint_view].byteStride = 8;
    model_.bufferViews[weight_view].target = TINYGLTF_TARGET_ARRAY_BUFFER;
    model_.bufferViews[weight_view].byteStride = 16;
    model_.bufferViews[tangent_view].target = TINYGLTF_TARGET_ARRAY_BUFFER;
    model_.bufferViews[tangent_view].byteStride = 16;
    // Indices, keys and inverse bind matrices get no stride, because glTF allows one only on views
    // of vertex attributes; their data is tightly packed.
    model_.bufferViews[index_view].target = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
  }

  std::vector<std::uint8_t> build() {
    add_materials();
    add_nodes();
    for (std::size_t c = 0; c < figure_.clips.size(); ++c) add_animation(c);
    finish_buffer();
    tinygltf::Scene scene;
    scene.name = figure_.name;
    // Node 0 is taken as the figure's root, so a figure needs at least that node, and a node
    // outside its tree would not be in the scene.
    scene.nodes = {0};
    model_.scenes.push_back(scene);
    model_.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    writer.WriteGltfSceneToStream(&model_, out, false, true);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
  }

 private:
  static constexpr int vertex_view = 0;  // positions and normals
  static constexpr int index_view = 1;
  static constexpr int animation_view = 2;
  static constexpr int uv_view = 3;
  static constexpr int joint_view = 4;
  static constexpr int weight_view = 5;
  static constexpr int inverse_bind_view = 6;  // apart from the animations: glTF asks so
  static constexpr int tangent_view = 7;
  static constexpr int view_count = 8;

  // Appends bytes to a view's staging area, 4-byte aligned; returns their offset in the view.
  std::size_t stage(int view, const void* data, std::size_t size) {
    std::vector<std::uint8_t>& bytes = staged_[static_cast<std::size_t>(view)];
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    const std::size_t at = bytes.size();
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return at;
  }

  // Stages count elements and adds the accessor that describes them, returning its index.
  // element_size must match the component and type, and for vertex views the stride set in the
  // constructor; for example a VEC3 of floats is 12 bytes.
  int accessor(int view, const void* data, std::size_t count, int component, int type,
               std::size_t element_size) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.byteOffset = stage(view, data, count * element_size);
    a.componentType = component;
    a.count = count;
    a.type = type;
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size()) - 1;
  }

  // Like accessor() for floats, with the per-component minimum and maximum that glTF demands for
  // positions and key times. values must not be empty, since the search starts from the first
  // element, and its size must be a multiple of width.
  int float_accessor(int view, const std::vector<float>& values, int type, int width) {
    const std::size_t count = values.size() / static_cast<std::size_t>(width);
    const int index = accessor(view, values.data(), count, TINYGLTF_COMPONENT_TYPE_FLOAT, type,
                               sizeof(float) * static_cast<std::size_t>(width));
    std::vector<double> lo(static_cast<std::size_t>(width), 0.0);
    std::vector<double> hi(static_cast<std::size_t>(width), 0.0);
    for (int k = 0; k < width; ++k) {
      float mn = values[static_cast<std::size_t>(k)];
      float mx = mn;
      for (std::size_t i = 0; i < count; ++i) {
        const float v = values[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(k)];
        mn = std::min(mn, v);
        mx = std::max(mx, v);
      }
      lo[static_cast<std::size_t>(k)] = tidy(mn);
      hi[static_cast<std::size_t>(k)] = tidy(mx);
    }
    model_.accessors[static_cast<std::size_t>(index)].minValues = lo;
    model_.accessors[static_cast<std::size_t>(index)].maxValues = hi;
    return index;
  }

  void add_materials() {
    // Images and textures are added in figure order, so a material's texture number from the
    // figure is also its glTF texture index.
    for (const Texture& t : figure_.textures) {
      tinygltf::BufferView v;
      v.buffer = 0;
      model_.bufferViews.push_back(v);
      const int view = static_cast<int>(model_.bufferViews.size()) - 1;
      // staged_ runs parallel to the buffer views, so it must grow with them before bytes can be
      // staged for the new view.
      staged_.resize(model_.bufferViews.size());
      stage(view, t.png.data(), t.png.size());
      tinygltf::Image image;
      image.name = t.name;
      image.mimeType = "image/png";
      image.bufferView = view;
      model_.images.push_back(image);
      tinygltf::Texture texture;
      texture.name = t.name;
      texture.source = static_cast<int>(model_.images.size()) - 1;
      texture.sampler = 0;
      model_.textures.push_back(texture);
    }
    if (!figure_.textures.empty()) {
      tinygltf::Sampler s;
      s.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
      s.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
      s.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
      s.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
      model_.samplers.push_back(s);
    }
    bool uses_emissive_strength = false;
    for (const Material& m : figure_.materials) {
      tinygltf::Material out;
      out.name = m.name;
      out.pbrMetallicRoughness.baseColorFactor = tidy({m.color.r, m.color.g, m.color.b, m.color.a});
      out.pbrMetallicRoughness.metallicFactor = tidy(m.metallic);
      out.pbrMetallicRoughness.roughnessFactor = tidy(m.roughness);
      if (m.texture >= 0) out.pbrMetallicRoughness.baseColorTexture.index = m.texture;
      if (m.normal_texture >= 0) {
        out.normalTexture.index = m.normal_texture;
        out.normalTexture.scale = tidy(m.normal_scale);
      }
      if (m.orm_texture >= 0) {
        out.pbrMetallicRoughness.metallicRoughnessTexture.index = m.orm_texture;
        out.occlusionTexture.index = m.orm_texture;
      }
      // Black emission and strength 1 are the glTF defaults, so they are left out, and the
      // extension is declared only if some material needs it.
      if (m.emissive != glm::vec3(0.0f)) {
        out.emissiveFactor = tidy({m.emissive.r, m.emissive.g, m.emissive.b});
        if (m.emissive_strength != 1.0f) {
          tinygltf::Value::Object strength;
          strength["emissiveStrength"] = tinygltf::Value(tidy(m.emissive_strength));
          out.extensions["KHR_materials_emissive_strength"] = tinygltf::Value(strength);
          uses_emissive_strength = true;
        }
      }
      model_.materials.push_back(out);
    }
    if (uses_emissive_strength) model_.extensionsUsed.push_back("KHR_materials_emissive_strength");
  }

  // Tangents for a normal map: along u, orthogonal to each normal, summed over the triangles;
  // the handedness makes cross(normal, tangent) * w point up the picture (against v).
  static std::vector<float> tangents_of(const Primitive& p) {
    std::vector<glm::vec3> along_u(p.vertices.size(), glm::vec3(0.0f));
    std::vector<glm::vec3> along_v(p.vertices.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      const std::uint16_t a = p.indices[i], b = p.indices[i + 1], c = p.indices[i + 2];
      const glm::vec3 e1 = p.vertices[b].position - p.vertices[a].position;
      const glm::vec3 e2 = p.vertices[c].position - p.vertices[a].position;
      const glm::vec2 d1 = p.vertices[b].uv - p.vertices[a].uv;
      const glm::vec2 d2 = p.vertices[c].uv - p.vertices[a].uv;
      const float det = d1.x * d2.y - d2.x * d1.y;
      // A triangle whose uv corners lie on a line has no direction for u and adds nothing; the
      // negated test drops a NaN determinant as well.
      if (!(std::abs(det) > 1e-20f)) continue;
      // Solves e1 = d1.x * t + d1.y * s and e2 = d2.x * t + d2.y * s. With d1 = (1, 0) and d2 =
      // (0, 1) the determinant is 1, so t is e1 and s is e2.
      const glm::vec3 t = (e1 * d2.y - e2 * d1.y) / det;
      const glm::vec3 s = (e2 * d1.x - e1 * d2.x) / det;
      for (std::uint16_t v : {a, b, c}) {
        along_u[v] += t;
        along_v[v] += s;
      }
    }
    std::vector<float> out;
    for (std::size_t i = 0; i < p.vertices.size(); ++i) {
      const glm::vec3 n = p.vertices[i].normal;
      glm::vec3 t = along_u[i] - n * glm::dot(n, along_u[i]);
      // Without a usable sum, some direction perpendicular to the normal is chosen, crossing with
      // y when the normal is near x, as the cross product with x would vanish there: a normal of
      // (1, 0, 0) gives (0, 0, 1).
      if (!(glm::length(t) > 1e-12f))
        t = std::abs(n.x) < 0.9f ? glm::cross(n, glm::vec3(1, 0, 0))
                                 : glm::cross(n, glm::vec3(0, 1, 0));
      t = glm::normalize(t);
      const float w = glm::dot(glm::cross(n, t), -along_v[i]) < 0.0f ? -1.0f : 1.0f;
      out.insert(out.end(), {t.x, t.y, t.z, w});
    }
    return out;
  }

  // The mesh of a node, shared with an earlier node whose mesh has the same triangles.
  int add_mesh(const Node& node) {
    // The key holds the raw bytes of material, vertices and indices, so the same shape in another
    // material gets its own mesh. A shared mesh keeps the name of the first node that had it.
    std::vector<std::uint8_t> key;
    for (const Primitive& p : node.mesh.primitives()) {
      const auto* m = reinterpret_cast<const std::uint8_t*>(&p.material);
      key.insert(key.end(), m, m + sizeof(p.material));
      for (const Vertex& v : p.vertices) {
        const float f[8] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                            v.normal.y,   v.normal.z,   v.uv.x,       v.uv.y};
        const auto* b = reinterpret_cast<const std::uint8_t*>(f);
        key.insert(key.end(), b, b + sizeof(f));
      }
      const auto* i = reinterpret_cast<const std::uint8_t*>(p.indices.data());
      key.insert(key.end(), i, i + p.indices.size() * sizeof(std::uint16_t));
    }
    if (const auto known = meshes_.find(key); known != meshes_.end()) return known->second;

    tinygltf::Mesh mesh;
    mesh.name = node.name;
    for (const Primitive& p : node.mesh.primitives()) {
      std::vector<float> positions;
      std::vector<float> normals;
      std::vector<float> uvs;
      for (const Vertex& v : p.vertices) {
        positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
        normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
        uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
      }
      tinygltf::Primitive out;
      out.mode = TINYGLTF_MODE_TRIANGLES;
      out.material = p.material;
      out.attributes["POSITION"] = float_accessor(vertex_view, positions, TINYGLTF_TYPE_VEC3, 3);
      out.attributes["NORMAL"] = accessor(vertex_view, normals.data(), p.vertices.size(),
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 12);
      out.attributes["TEXCOORD_0"] = accessor(uv_view, uvs.data(), p.vertices.size(),
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 8);
      if (figure_.materials[static_cast<std::size_t>(p.material)].normal_texture >= 0) {
        const std::vector<float> tangents = tangents_of(p);
        out.attributes["TANGENT"] = accessor(tangent_view, tangents.data(), p.vertices.size(),
                                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 16);
      }
      out.indices = accessor(index_view, p.indices.data(), p.indices.size(),
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 2);
      mesh.primitives.push_back(out);
    }
    model_.meshes.push_back(mesh);
    const int index = static_cast<int>(model_.meshes.size()) - 1;
    meshes_.emplace(std::move(key), index);
    return index;
  }

  // How far from a part's joint its vertices share their weight with the parent's part.
  static constexpr float soft_joint = 0.06f;

  // The meshes of every node but the root as one mesh in the figure's rest pose, each vertex
  // weighed to its node and, near the node's joint, to the parent's: joint j is node j.
  int add_skinned_mesh() {
    const Pose rest(figure_.nodes);
    struct Merged {
      std::vector<float> positions, normals, uvs, weights;
      std::vector<std::uint16_t> joints;
      std::vector<std::uint32_t> indices;
    };
    std::map<int, Merged> by_material;
    for (std::size_t n = 1; n < figure_.nodes.size(); ++n) {
      const glm::mat4 world = rest.world(static_cast<int>(n));
      // Normals turn with the inverse transpose so that they stay at right angles to the surface
      // under uneven scale; normalising follows because this can change their length.
      const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(world)));
      const int parent = figure_.nodes[n].parent;
      for (const Primitive& p : figure_.nodes[n].mesh.primitives()) {
        Merged& m = by_material[p.material];
        // Indices count from the start of each source primitive, so they shift by the vertices
        // already merged: after 24 vertices, index 5 becomes 29. The sum can pass 65535, hence the
        // 32-bit type.
        const auto first = static_cast<std::uint32_t>(m.positions.size() / 3);
        for (const Vertex& v : p.vertices) {
          const glm::vec3 at = glm::vec3(world * glm::vec4(v.position, 1.0f));
          const glm::vec3 normal = glm::normalize(turn * v.normal);
          m.positions.insert(m.positions.end(), {at.x, at.y, at.z});
          m.normals.insert(m.normals.end(), {normal.x, normal.y, normal.z});
          m.uvs.insert(m.uvs.end(), {v.uv.x, v.uv.y});
          // Distance from the part's own origin, its joint. At the joint the parent gets a weight
          // of 0.5, at 0.03 it gets 0.25, and from 0.06 on nothing. Parts attached directly to the
          // root, node 0, share nothing.
          const float near = glm::length(v.position) / soft_joint;
          const float shared =
              parent > 0 ? 0.5f * (1.0f - glm::smoothstep(0.0f, 1.0f, near)) : 0.0f;
          // The second joint goes back to 0 when its weight is 0, as glTF asks of unused slots;
          // the four weights add up to 1.
          m.joints.insert(m.joints.end(),
                          {static_cast<std::uint16_t>(n),
                           static_cast<std::uint16_t>(shared > 0.0f ? parent : 0), 0, 0});
          m.weights.insert(m.weights.end(), {1.0f - shared, shared, 0.0f, 0.0f});
        }
        for (std::uint16_t i : p.indices) m.indices.push_back(first + i);
      }
    }
    tinygltf::Mesh mesh;
    mesh.name = figure_.name + "Skin";
    for (const auto& [material, m] : by_material) {
      const std::size_t count = m.positions.size() / 3;
      tinygltf::Primitive out;
      out.mode = TINYGLTF_MODE_TRIANGLES;
      out.material = material;
      out.attributes["POSITION"] = float_accessor(vertex_view, m.positions, TINYGLTF_TYPE_VEC3, 3);
      out.attributes["NORMAL"] = accessor(vertex_view, m.normals.data(), count,
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 12);
      out.attributes["TEXCOORD_0"] = accessor(uv_view, m.uvs.data(), count,
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 8);
      out.attributes["JOINTS_0"] =
          accessor(joint_view, m.joints.data(), count, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                   TINYGLTF_TYPE_VEC4, 8);
      out.attributes["WEIGHTS_0"] = accessor(weight_view, m.weights.data(), count,
                                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 16);
      out.indices = accessor(index_view, m.indices.data(), m.indices.size(),
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, 4);
      mesh.primitives.push_back(out);
    }
    model_.meshes.push_back(mesh);
    // Each joint's inverse bind matrix undoes its rest pose.
    std::vector<float> inverse_binds;
    tinygltf::Skin skin;
    skin.name = figure_.name;
    for (std::size_t n = 0; n < figure_.nodes.size(); ++n) {
      skin.joints.push_back(static_cast<int>(n));
      const glm::mat4 inverse = glm::inverse(rest.world(static_cast<int>(n)));
      // Column by column, the order in which glTF stores matrices.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) inverse_binds.push_back(inverse[c][r]);
    }
    skin.skeleton = 0;
    skin.inverseBindMatrices =
        accessor(inverse_bind_view, inverse_binds.data(), figure_.nodes.size(),
                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 64);
    model_.skins.push_back(skin);
    return static_cast<int>(model_.meshes.size()) - 1;
  }

  void add_nodes() {
    // Nodes are added in figure order, so index i stays the same for children, joints and
    // animation targets. In a skinned figure only the root keeps a mesh of its own; the other
    // meshes go into the merged one.
    for (std::size_t i = 0; i < figure_.nodes.size(); ++i) {
      const Node& n = figure_.nodes[i];
      tinygltf::Node out;
      out.name = n.name;
      if (!n.mesh.empty() && (!figure_.skinned || i == 0)) out.mesh = add_mesh(n);
      const Trs& r = n.rest;
      if (r.translation != glm::vec3(0.0f)) {
        out.translation = tidy({r.translation.x, r.translation.y, r.translation.z});
      }
      if (r.rotation != glm::quat(1, 0, 0, 0)) {
        out.rotation = tidy({r.rotation.x, r.rotation.y, r.rotation.z, r.rotation.w});
      }
      if (r.scale != glm::vec3(1.0f)) out.scale = tidy({r.scale.x, r.scale.y, r.scale.z});
      model_.nodes.push_back(out);
    }
    for (std::size_t i = 0; i < figure_.nodes.size(); ++i) {
      const int parent = figure_.nodes[i].parent;
      if (parent >= 0) {
        model_.nodes[static_cast<std::size_t>(parent)].children.push_back(static_cast<int>(i));
      }
    }
    if (figure_.skinned) {
      // The skinned mesh's node sits under the root at rest, where its vertices are; its joints
      // alone place it as it moves.
      tinygltf::Node body;
      body.name = figure_.name + "Skin";
      body.mesh = add_skinned_mesh();
      body.skin = 0;
      // Appended after the figure's own nodes so that their numbers do not shift.
      model_.nodes.push_back(body);
      model_.nodes[0].children.push_back(static_cast<int>(model_.nodes.size()) - 1);
    }
  }

  // Samples every clip once; a channel is keyed when any clip moves it away from rest.
  void sample_clips() {
    // Each add_animation() call comes here, but only the first does the work: keyed_ depends on
    // all clips, so all are sampled before one is written.
    if (!samples_.empty() || figure_.clips.empty()) return;
    for (std::size_t c = 0; c < figure_.clips.size(); ++c) {
      const float length = figure_.clips[c].length;
      // Rounded up, so the spacing is at most 1/15 s: a 2.5 s clip needs 37.5, gets 38 steps and
      // 39 samples. At least one step gives even a very short clip a start and an end key.
      const int steps = std::max(1, static_cast<int>(std::ceil(length * samples_per_second)));
      ClipSamples s;
      for (int i = 0; i <= steps; ++i) {
        // The last sample uses length itself, as the division could miss it by a rounding error.
        const float t =
            i == steps ? length : static_cast<float>(static_cast<double>(length) * i / steps);
        s.times.push_back(t);
        s.poses.push_back(figure_.pose(c, t).nodes());
      }
      samples_.push_back(std::move(s));
    }
    for (std::size_t n = 0; n < figure_.nodes.size(); ++n) {
      for (Path path : {Path::translation, Path::rotation, Path::scale}) {
        const glm::vec4 rest = value_of(figure_.nodes[n].rest, path);
        // The root is always keyed: every clip then has channels, and its length, and
        // returns the whole figure to where the clip starts.
        bool moves = n == 0;
        for (const ClipSamples& s : samples_) {
          for (const auto& pose : s.poses)
            moves = moves || gap(path, value_of(pose[n], path), rest) > 1e-5f;
        }
        if (moves) keyed_.push_back({static_cast<int>(n), path});
      }
    }
  }

  void add_animation(std::size_t clip) {
    sample_clips();
    const ClipSamples& s = samples_[clip];
    tinygltf::Animation animation;
    animation.name = figure_.clips[clip].name;
    // Tracks of this clip that end up with the same key times share one input accessor.
    std::map<std::vector<float>, int> inputs;
    for (const auto& [node, path] : keyed_) {
      Track track{node, path, s.times, {}};
      glm::vec4 previous{0.0f};
      for (const auto& pose : s.poses) {
        glm::vec4 v = value_of(pose[static_cast<std::size_t>(node)], path);
        // Neighbouring quaternions on the same side, so interpolation takes the short way.
        if (path == Path::rotation && !track.values.empty() && glm::dot(v, previous) < 0.0f) v = -v;
        track.values.push_back(v);
        previous = v;
      }
      reduce(track);
      auto input = inputs.find(track.times);
      if (input == inputs.end()) {
        const int a = float_accessor(animation_view, track.times, TINYGLTF_TYPE_SCALAR, 1);
        input = inputs.emplace(track.times, a).first;
      }
      const int width = path == Path::rotation ? 4 : 3;
      std::vector<float> values;
      for (glm::vec4 v : track.values) {
        for (int k = 0; k < width; ++k) values.push_back(v[k]);
      }
      const int output = accessor(animation_view, values.data(), track.values.size(),
                                  TINYGLTF_COMPONENT_TYPE_FLOAT,
                                  width == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                                  sizeof(float) * static_cast<std::size_t>(width));
      tinygltf::AnimationSampler sampler;
      sampler.input = input->second;
      sampler.output = output;
      sampler.interpolation = "LINEAR";
      animation.samplers.push_back(sampler);
      tinygltf::AnimationChannel channel;
      channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
      channel.target_node = node;
      channel.target_path = path == Path::translation ? "translation"
                            : path == Path::rotation  ? "rotation"
                                                      : "scale";
      animation.channels.push_back(channel);
    }
    model_.animations.push_back(animation);
  }

  // Joins the staged bytes of all views into the one buffer, each view starting on a multiple of
  // 4, and sets the offsets and lengths, which stay unknown until staging is over.
  void finish_buffer() {
    std::vector<unsigned char>& data = model_.buffers[0].data;
    for (std::size_t view = 0; view < model_.bufferViews.size(); ++view) {
      while (data.size() % 4 != 0) data.push_back(0);
      model_.bufferViews[view].byteOffset = data.size();
      model_.bufferViews[view].byteLength = staged_[view].size();
      data.insert(data.end(), staged_[view].begin(), staged_[view].end());
    }
    // A view left empty (no clips, say) would be invalid: drop it and renumber the others.
    std::vector<int> renumbered;
    std::vector<tinygltf::BufferView> views;
    for (const tinygltf::BufferView& v : model_.bufferViews) {
      // -1 marks a dropped view. For an unskinned figure without clips and normal maps, views 0, 1
      // and 3 remain of the fixed ones, so uvs move from view 3 to 2 and the first picture from 8
      // to 3.
      renumbered.push_back(v.byteLength == 0 ? -1 : static_cast<int>(views.size()));
      if (v.byteLength != 0) views.push_back(v);
    }
    model_.bufferViews = std::move(views);
    for (tinygltf::Accessor& a : model_.accessors) {
      a.bufferView = renumbered[static_cast<std::size_t>(a.bufferView)];
    }
    for (tinygltf::Image& i : model_.images) {
      i.bufferView = renumbered[static_cast<std::size_t>(i.bufferView)];
    }
  }

  // One clip sampled over its length: poses[i] holds the transform of each node at times[i].
  struct ClipSamples {
    std::vector<float> times;
    std::vector<std::vector<Trs>> poses;
  };

  // Held by reference, so the figure must outlive the builder.
  const Figure& figure_;
  tinygltf::Model model_;
  std::vector<std::vector<std::uint8_t>> staged_{view_count};
  std::map<std::vector<std::uint8_t>, int> meshes_;
  std::vector<ClipSamples> samples_;
  // The node and property pairs that every clip writes, filled once by sample_clips().
  std::vector<std::pair<int, Path>> keyed_;
};

}  // namespace

std::vector<std::uint8_t> write_glb(const Figure& figure) {
  return GlbBuilder(figure).build();
}

}  // namespace assetgen
