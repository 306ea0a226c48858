// Small glTF 2.0 models made in memory for tests: boxes on nodes, a material, an optional
// texture and node animations, written as .glb bytes. Each piece can be spoiled on purpose
// (an index out of range, a buffer too short...) to show how the importer refuses it.
#pragma once

#include <tiny_gltf.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test {

class GltfBuilder {
 public:
  GltfBuilder() {
    model_.asset.version = "2.0";
    model_.buffers.emplace_back();
    model_.scenes.emplace_back();
    model_.defaultScene = 0;
  }

  tinygltf::Model& model() { return model_; }

  /// An accessor over new bytes of the one buffer.
  int accessor(const void* data, std::size_t bytes, int component, int type, std::size_t count) {
    auto& buffer = model_.buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    model_.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(model_.bufferViews.size()) - 1;
    a.componentType = component;
    a.type = type;
    a.count = count;
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size()) - 1;
  }

  /// A box of half-size `h` around the origin, with normals and texture coordinates; its
  /// indices may be given instead of the box's own.
  int box_mesh(float h, std::vector<std::uint16_t> indices = {}, int material = -1) {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<std::uint16_t> own;
    // Per face: its normal and two axes across it with u × v = n, so that the corners go
    // round counter-clockwise seen from outside.
    const float faces[6][3][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
      const auto base = static_cast<std::uint16_t>(positions.size() / 3);
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& c : corners) {
        for (int k = 0; k < 3; ++k) {
          positions.push_back(h * (f[0][k] + c[0] * f[1][k] + c[1] * f[2][k]));
          normals.push_back(f[0][k]);
        }
        uvs.push_back((c[0] + 1) / 2);
        uvs.push_back((1 - c[1]) / 2);
      }
      for (int i : {0, 1, 2, 0, 2, 3}) own.push_back(static_cast<std::uint16_t>(base + i));
    }
    if (indices.empty()) indices = own;
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = accessor(positions.data(), positions.size() * 4,
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 24);
    model_.accessors.back().minValues = {-h, -h, -h};
    model_.accessors.back().maxValues = {h, h, h};
    p.attributes["NORMAL"] = accessor(normals.data(), normals.size() * 4,
                                      TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 24);
    p.attributes["TEXCOORD_0"] =
        accessor(uvs.data(), uvs.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 24);
    p.indices = accessor(indices.data(), indices.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                         TINYGLTF_TYPE_SCALAR, indices.size());
    p.material = material;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    model_.meshes.push_back(mesh);
    return static_cast<int>(model_.meshes.size()) - 1;
  }

  /// A texture of an embedded PNG.
  int texture(const std::vector<unsigned char>& png) {
    tinygltf::Image image;
    image.mimeType = "image/png";
    auto& buffer = model_.buffers[0].data;
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = png.size();
    buffer.insert(buffer.end(), png.begin(), png.end());
    model_.bufferViews.push_back(view);
    image.bufferView = static_cast<int>(model_.bufferViews.size()) - 1;
    model_.images.push_back(image);
    tinygltf::Texture t;
    t.source = static_cast<int>(model_.images.size()) - 1;
    model_.textures.push_back(t);
    return static_cast<int>(model_.textures.size()) - 1;
  }

  /// A material of a base colour and, optionally, a texture of an embedded PNG.
  int material(std::vector<double> colour, const std::vector<unsigned char>& png = {}) {
    tinygltf::Material m;
    m.pbrMetallicRoughness.baseColorFactor = std::move(colour);
    if (!png.empty()) m.pbrMetallicRoughness.baseColorTexture.index = texture(png);
    model_.materials.push_back(m);
    return static_cast<int>(model_.materials.size()) - 1;
  }

  /// A node, at the root of the scene or under `parent`.
  int node(std::string name, int mesh = -1, int parent = -1, std::vector<double> translation = {}) {
    tinygltf::Node n;
    n.name = std::move(name);
    n.mesh = mesh;
    n.translation = std::move(translation);
    model_.nodes.push_back(n);
    const int index = static_cast<int>(model_.nodes.size()) - 1;
    if (parent < 0)
      model_.scenes[0].nodes.push_back(index);
    else
      model_.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
    return index;
  }

  /// An animation with one channel of a node's "translation", "rotation" or "scale".
  void animation(std::string name, int node, std::string path, std::vector<float> times,
                 std::vector<float> values, std::string interpolation = "LINEAR") {
    tinygltf::Animation a;
    a.name = std::move(name);
    tinygltf::AnimationSampler s;
    s.input = accessor(times.data(), times.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                       TINYGLTF_TYPE_SCALAR, times.size());
    model_.accessors.back().minValues = {times.front()};
    model_.accessors.back().maxValues = {times.back()};
    const int type = path == "rotation" ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3;
    const std::size_t per = path == "rotation" ? 4 : 3;
    s.output = accessor(values.data(), values.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, type,
                        values.size() / per);
    s.interpolation = std::move(interpolation);
    a.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = 0;
    c.target_node = node;
    c.target_path = std::move(path);
    a.channels.push_back(c);
    model_.animations.push_back(a);
  }

  /// Skins mesh `mesh` (every primitive) with a weight per vertex from `weigh(position)`:
  /// four joints and their weights.
  template <class Weigh>
  void skin_weights(int mesh, Weigh weigh) {
    for (tinygltf::Primitive& p : model_.meshes[static_cast<std::size_t>(mesh)].primitives) {
      const tinygltf::Accessor& positions =
          model_.accessors[static_cast<std::size_t>(p.attributes["POSITION"])];
      const auto& view = model_.bufferViews[static_cast<std::size_t>(positions.bufferView)];
      std::vector<std::uint8_t> joints;
      std::vector<float> weights;
      for (std::size_t i = 0; i < positions.count; ++i) {
        float v[3];
        std::memcpy(v, model_.buffers[0].data.data() + view.byteOffset + i * 12, 12);
        std::uint8_t j[4];
        float w[4];
        weigh(v, j, w);
        joints.insert(joints.end(), j, j + 4);
        weights.insert(weights.end(), w, w + 4);
      }
      p.attributes["JOINTS_0"] =
          accessor(joints.data(), joints.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                   TINYGLTF_TYPE_VEC4, positions.count);
      p.attributes["WEIGHTS_0"] =
          accessor(weights.data(), weights.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                   TINYGLTF_TYPE_VEC4, positions.count);
    }
  }

  /// A skin of these joints, with inverse bind matrices (16 floats each, column by column)
  /// or none, given to node `node`.
  int skin(int node, std::vector<int> joints, std::vector<float> inverse_binds = {}) {
    tinygltf::Skin k;
    k.joints = std::move(joints);
    if (!inverse_binds.empty()) {
      k.inverseBindMatrices =
          accessor(inverse_binds.data(), inverse_binds.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                   TINYGLTF_TYPE_MAT4, inverse_binds.size() / 16);
    }
    model_.skins.push_back(k);
    const int index = static_cast<int>(model_.skins.size()) - 1;
    model_.nodes[static_cast<std::size_t>(node)].skin = index;
    return index;
  }

  /// A morph target of position offsets (three floats per vertex) on every primitive of mesh.
  void morph_target(int mesh, const std::vector<float>& offsets, std::size_t count) {
    for (tinygltf::Primitive& p : model_.meshes[static_cast<std::size_t>(mesh)].primitives) {
      std::map<std::string, int> target;
      target["POSITION"] = accessor(offsets.data(), offsets.size() * 4,
                                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
      p.targets.push_back(target);
    }
  }

  /// An animation of a node's morph weights: `per_key` weights a key.
  void weights_animation(std::string name, int node, std::vector<float> times,
                         std::vector<float> values, std::string interpolation = "LINEAR") {
    tinygltf::Animation a;
    a.name = std::move(name);
    tinygltf::AnimationSampler s;
    s.input = accessor(times.data(), times.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                       TINYGLTF_TYPE_SCALAR, times.size());
    model_.accessors.back().minValues = {times.front()};
    model_.accessors.back().maxValues = {times.back()};
    s.output = accessor(values.data(), values.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                        TINYGLTF_TYPE_SCALAR, values.size());
    s.interpolation = std::move(interpolation);
    a.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = 0;
    c.target_node = node;
    c.target_path = "weights";
    a.channels.push_back(c);
    model_.animations.push_back(a);
  }

  std::vector<unsigned char> glb() {
    model_.buffers[0].uri.clear();
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model_, out, false, true);
    const std::string s = out.str();
    return std::vector<unsigned char>(s.begin(), s.end());
  }

 private:
  tinygltf::Model model_;
};

}  // namespace test
