// The generator's output from the real scene files: the same bytes on every run, the same bytes
// as the committed content/assets, and every asset readable by the libraries that will load it
// (tinygltf, stb_image, stb_vorbis) with the names, lengths and sizes the scenes author.
#include <stb_image.h>
// libstb holds the decoder; the header alone declares it.
#define STB_VORBIS_HEADER_ONLY
#include <gtest/gtest.h>
#include <stb_vorbis.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <set>
#include <string>

#include "content/tools/asset_generator/asset_set.hpp"
#include "content/tools/asset_generator/map_image.hpp"
#include "content/tools/asset_generator/sound_recipes.hpp"

namespace assetgen {
namespace {

// Reads the authored scenes and generates the asset set once for the whole suite, then checks that
// set from several sides. Some tests take it as a whole: against a second run, the committed
// folder, a size limit and the README. The others look files up by path with file(), decode their
// bytes in memory and compare the result with the authored content or with fixed limits. For
// models, accessor_data finds the numbers in the buffers, while local_matrix and extent place the
// vertices; for the map, small colour predicates judge the pixels under a pin.
const std::filesystem::path source_dir{PLINTH_SOURCE_DIR};

// The content and the files are static because GoogleTest makes a new fixture object for each
// test, and generating once per suite is enough. The tests share them, so none may change them.
class GeneratedAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto authored = read_authored_content(source_dir / "content/scenes", error);
    // A failure here leaves both pointers null.
    ASSERT_TRUE(authored) << error;
    content_ = new AuthoredContent(std::move(*authored));
    files_ = new std::vector<GeneratedFile>(generate_assets(*content_));
  }
  static void TearDownTestSuite() {
    // Deleting a null pointer does nothing, so this also holds after a set-up that stopped early.
    delete files_;
    delete content_;
  }

  // Finds a generated file by its exact path, such as "images/map.png", and returns null if there
  // is none. The pointer goes into files_, so it holds until the suite is torn down.
  static const GeneratedFile* file(const std::string& path) {
    const auto it = std::find_if(files_->begin(), files_->end(),
                                 [&](const GeneratedFile& f) { return f.path == path; });
    return it == files_->end() ? nullptr : &*it;
  }

  static AuthoredContent* content_;
  static std::vector<GeneratedFile>* files_;
};

AuthoredContent* GeneratedAssets::content_ = nullptr;
std::vector<GeneratedFile>* GeneratedAssets::files_ = nullptr;

TEST_F(GeneratedAssets, ASecondRunWritesTheSameBytes) {
  const std::vector<GeneratedFile> again = generate_assets(*content_);
  // The sizes must agree before the loop uses one index for both lists; the order of the files is
  // compared too.
  ASSERT_EQ(again.size(), files_->size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].path, (*files_)[i].path);
    EXPECT_TRUE(again[i].bytes == (*files_)[i].bytes) << again[i].path << " differs between runs";
  }
}

TEST_F(GeneratedAssets, CommittedAssetsAreWhatTheGeneratorWritesNow) {
  const std::vector<std::string> differences =
      compare_assets(*files_, source_dir / "content/assets");
  // Joins the differences into one message, so a single failing run shows them all.
  std::string report;
  for (const std::string& d : differences) report += "\n  " + d;
  EXPECT_TRUE(differences.empty())
      << "content/assets is not what the generator writes; run scripts/generate-assets:" << report;
}

TEST_F(GeneratedAssets, StayWithinTheirBudget) {
  std::size_t total = 0;
  for (const GeneratedFile& f : *files_) total += f.bytes.size();
  // The total must stay below 4 MiB, which is 4194304 bytes.
  EXPECT_LT(total, 4u * 1024u * 1024u);
}

// The node's local transform as a matrix.
glm::mat4 local_matrix(const tinygltf::Node& n) {
  // Builds translation * rotation * scale, the order glTF prescribes, so a vertex is scaled first
  // and moved last. A part the node does not give is an empty vector and counts as identity. The
  // node's own matrix field is not read.
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) {
    m = glm::translate(
        m, glm::vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                     static_cast<float>(n.translation[2])));
  }
  if (n.rotation.size() == 4) {
    // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first; hence
    // index 3 leads.
    m *= glm::mat4_cast(
        glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  }
  if (n.scale.size() == 3) {
    m = glm::scale(m, glm::vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                static_cast<float>(n.scale[2])));
  }
  return m;
}

// Follows accessor, buffer view and buffer, and adds both byte offsets to reach the first element.
// The index must be valid, and T must match the accessor's component type, as neither is checked.
// Callers step through the data as tightly packed, and the pointer lives only as long as the
// model.
template <typename T>
const T* accessor_data(const tinygltf::Model& m, int index) {
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  return reinterpret_cast<const T*>(m.buffers[static_cast<std::size_t>(v.buffer)].data.data() +
                                    v.byteOffset + a.byteOffset);
}

// Lowest and highest y of every vertex in the rest pose, walking the node tree from `node`.
void extent(const tinygltf::Model& m, int node, const glm::mat4& parent, float& low, float& high) {
  const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(node)];
  // The parent stands on the left, so the node's own transform applies first and its ancestors'
  // after it.
  const glm::mat4 world = parent * local_matrix(n);
  if (n.mesh >= 0) {
    for (const tinygltf::Primitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
      const int position = p.attributes.at("POSITION");
      const float* xyz = accessor_data<float>(m, position);
      for (std::size_t i = 0; i < m.accessors[static_cast<std::size_t>(position)].count; ++i) {
        // The fourth component 1 makes the translations count; with 0 they would drop out.
        const glm::vec4 w = world * glm::vec4(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 1.0f);
        low = std::min(low, w.y);
        high = std::max(high, w.y);
      }
    }
  }
  // low and high are passed on by reference, so the whole subtree widens one shared range.
  for (int child : n.children) extent(m, child, world, low, high);
}

TEST_F(GeneratedAssets, EveryAuthoredSculptureHasAModelWithItsClips) {
  ASSERT_FALSE(content_->sculptures.empty());
  bool some_texture = false;
  for (const AuthoredSculpture& s : content_->sculptures) {
    SCOPED_TRACE(s.name);
    const GeneratedFile* f = file("models/" + s.name + ".glb");
    ASSERT_NE(f, nullptr);
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string error;
    std::string warning;
    ASSERT_TRUE(loader.LoadBinaryFromMemory(&m, &error, &warning, f->bytes.data(),
                                            static_cast<unsigned int>(f->bytes.size())))
        << error;
    EXPECT_EQ(warning, "");

    // One root, at identity, standing on the ground and of a sculpture's height.
    ASSERT_EQ(m.scenes.size(), 1u);
    ASSERT_EQ(m.scenes[0].nodes.size(), 1u);
    const tinygltf::Node& root = m.nodes[static_cast<std::size_t>(m.scenes[0].nodes[0])];
    EXPECT_EQ(root.name, s.name);
    EXPECT_TRUE(root.translation.empty() && root.rotation.empty() && root.scale.empty() &&
                root.matrix.empty());
    // The range starts inside out, so the first vertex sets both ends.
    float low = 1e9f;
    float high = -1e9f;
    extent(m, m.scenes[0].nodes[0], glm::mat4(1.0f), low, high);
    EXPECT_NEAR(low, 0.0f, 0.02f);
    EXPECT_GE(high - low, 1.5f);
    EXPECT_LE(high - low, 2.5f);
    EXPECT_GT(m.nodes.size(), 3u);

    for (const tinygltf::Mesh& mesh : m.meshes) {
      for (const tinygltf::Primitive& p : mesh.primitives) {
        EXPECT_TRUE(p.attributes.count("POSITION") && p.attributes.count("NORMAL")) << mesh.name;
        // tinygltf gives -1 for a missing material, which must stop the test before it is used as
        // an index.
        ASSERT_GE(p.material, 0) << mesh.name;
        EXPECT_EQ(m.materials[static_cast<std::size_t>(p.material)]
                      .pbrMetallicRoughness.baseColorFactor.size(),
                  4u);
      }
    }
    for (const tinygltf::Material& material : m.materials) {
      const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
      // A negative index means the material has no base-colour texture, which is allowed as long
      // as some model has one.
      if (texture < 0) continue;
      some_texture = true;
      // A material names a texture, and the texture names its image through source.
      const tinygltf::Image& image =
          m.images[static_cast<std::size_t>(m.textures[static_cast<std::size_t>(texture)].source)];
      EXPECT_GT(image.width, 0) << "the texture of " << material.name << " decodes";
    }

    // The authored clips, in order, each lasting exactly its authored length.
    ASSERT_EQ(m.animations.size(), s.clips.size());
    // Gathers the animated properties over all clips of this sculpture; together they must cover
    // translation, rotation and scale, though no single clip has to.
    std::set<std::string> paths;
    for (std::size_t c = 0; c < s.clips.size(); ++c) {
      const tinygltf::Animation& a = m.animations[c];
      SCOPED_TRACE(a.name);
      EXPECT_EQ(a.name, s.clips[c].name);
      ASSERT_FALSE(a.channels.empty());
      float longest = 0.0f;
      bool moves = false;
      for (const tinygltf::AnimationChannel& channel : a.channels) {
        const tinygltf::AnimationSampler& sampler =
            a.samplers[static_cast<std::size_t>(channel.sampler)];
        EXPECT_EQ(sampler.interpolation, "LINEAR");
        paths.insert(channel.target_path);
        const tinygltf::Accessor& input = m.accessors[static_cast<std::size_t>(sampler.input)];
        const float* times = accessor_data<float>(m, sampler.input);
        EXPECT_EQ(times[0], 0.0f);
        // The accessor's stated maximum must equal the last key time exactly, as both are compared
        // as floats.
        EXPECT_EQ(static_cast<float>(input.maxValues.at(0)), times[input.count - 1]);
        longest = std::max(longest, times[input.count - 1]);
        const tinygltf::Accessor& output = m.accessors[static_cast<std::size_t>(sampler.output)];
        // A rotation key is a quaternion of four floats; a translation or scale key has three.
        const int width = channel.target_path == "rotation" ? 4 : 3;
        const float* values = accessor_data<float>(m, sampler.output);
        for (std::size_t k = 1; k < output.count; ++k) {
          for (int j = 0; j < width; ++j) {
            // Each later key is compared with the first, not with its neighbour, so a clip that
            // ends where it began still counts as moving if a key between differs. For a rotation,
            // component 1 of key 2 is values[9] and is held against values[1].
            moves =
                moves ||
                std::abs(values[k * static_cast<std::size_t>(width) + static_cast<std::size_t>(j)] -
                         values[static_cast<std::size_t>(j)]) > 1e-4f;
          }
        }
      }
      EXPECT_EQ(longest, s.clips[c].length);
      // A clip listed in rest must hold still only if the sculpture has other clips; a sole clip
      // must move even when it is listed.
      const bool rest =
          s.clips.size() > 1 && std::count(s.rest.begin(), s.rest.end(), s.clips[c].name) > 0;
      EXPECT_EQ(moves, !rest) << (rest ? "the rest clip holds still" : "the clip moves the figure");
    }
    EXPECT_TRUE(paths.count("translation") && paths.count("rotation") && paths.count("scale"));
  }
  EXPECT_TRUE(some_texture) << "at least one model has a base-colour texture";
}

TEST_F(GeneratedAssets, PicturesDecodeAtTheirStatedSize) {
  // The least that must be there: a further PNG is decoded and measured as well, but is not
  // refused for being absent from this set.
  const std::set<std::string> expected{"images/map.png",
                                       "images/pin.png",
                                       "images/site_old_harbour.png",
                                       "images/site_cathedral.png",
                                       "images/gallery_backdrop.png",
                                       "images/icon_192.png",
                                       "images/icon_512.png",
                                       "images/icon_maskable_512.png",
                                       "images/ui/button.png",
                                       "images/ui/panel.png",
                                       "images/ui/icon_play.png",
                                       "images/ui/icon_pause.png",
                                       "images/ui/icon_reset.png",
                                       "images/ui/arrow_left.png",
                                       "images/ui/arrow_right.png",
                                       "images/ui/loading_frame.png",
                                       "images/ui/loading_fill.png"};
  std::set<std::string> found;
  for (const GeneratedFile& f : *files_) {
    if (!f.path.ends_with(".png")) continue;
    SCOPED_TRACE(f.path);
    found.insert(f.path);
    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument 0 keeps the picture's own channel count, as only the size matters here.
    stbi_uc* pixels = stbi_load_from_memory(f.bytes.data(), static_cast<int>(f.bytes.size()), &w,
                                            &h, &channels, 0);
    ASSERT_NE(pixels, nullptr);
    stbi_image_free(pixels);
    // details begins with the size, up to the first comma or space. "512x512" has neither, so
    // find_first_of gives npos and substr takes the whole text.
    EXPECT_EQ(f.details.substr(0, f.details.find_first_of(", ")),
              std::to_string(w) + "x" + std::to_string(h));
  }
  for (const std::string& path : expected) EXPECT_TRUE(found.count(path)) << path;
  ASSERT_NE(file("images/icon_512.png"), nullptr);
  EXPECT_EQ(file("images/icon_512.png")->details, "512x512");
  EXPECT_EQ(file("images/icon_192.png")->details, "192x192");
}

// A launcher cuts its own shape from the maskable icon and keeps at least the central circle of
// 80% of its side: outside it only the teal background may show, to the very corners.
TEST_F(GeneratedAssets, TheMaskableIconIsOpaqueAndKeepsItsSymbolInsideTheSafeCircle) {
  const GeneratedFile* icon = file("images/icon_maskable_512.png");
  ASSERT_NE(icon, nullptr);
  int w = 0;
  int h = 0;
  int channels = 0;
  // Asks for four channels whatever the file holds, so the step of 4 and the alpha at p[3] below
  // are right.
  stbi_uc* rgba = stbi_load_from_memory(icon->bytes.data(), static_cast<int>(icon->bytes.size()),
                                        &w, &h, &channels, 4);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(w, 512);
  ASSERT_EQ(h, 512);
  int outside = 0;
  int off = 0;
  int symbol_inside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const stbi_uc* p = rgba + 4 * (y * w + x);
      // Background means fully opaque with blue more than 20 above red; anything else counts as
      // symbol.
      const bool teal = p[3] == 255 && p[2] > p[0] + 20;
      // Measured from the pixel's centre, hence the 0.5. Pixel (0, 0) lies about 361 from the
      // middle and is outside; pixel (256, 256) lies about 0.7 from it.
      const float d =
          std::hypot(static_cast<float>(x) + 0.5f - 256.0f, static_cast<float>(y) + 0.5f - 256.0f);
      // 80% of the side as a diameter is a radius of 0.4 * 512 = 204.8 pixels.
      if (d > 0.4f * 512.0f) {
        ++outside;
        off += teal ? 0 : 1;
      } else {
        symbol_inside += teal ? 0 : 1;
      }
    }
  }
  stbi_image_free(rgba);
  EXPECT_GT(outside, 0);
  EXPECT_EQ(off, 0) << "pixels outside the safe circle that are not the opaque background";
  // The threshold is 26214 pixels, about a fifth of the safe circle's area.
  EXPECT_GT(symbol_inside, 512 * 512 / 10) << "the symbol is drawn, and large";
}

// What a map pin must point at, by the colour of the picture around its tip.
struct PinLandmark {
  const char* pin;
  // Used only in the failure message.
  const char* landmark;
  int radius;  // pixels round the tip that are looked at
  // Gets a pointer to three bytes, red, green and blue, of one pixel.
  bool (*looks_like)(const stbi_uc* rgb);
};

// Blue must exceed red by more than 40 and be bright in itself: (90, 160, 200) passes, while (20,
// 40, 100) is too dark.
bool water(const stbi_uc* p) {
  return p[2] > p[0] + 40 && p[2] > 150;
}
// Red must lead both green and blue by more than 50.
bool roof(const stbi_uc* p) {
  return p[0] > p[1] + 50 && p[0] > p[2] + 50;
}
// Green needs a lead of more than 20 over red and more than 30 over blue.
bool grass(const stbi_uc* p) {
  return p[1] > p[0] + 20 && p[1] > p[2] + 30;
}

TEST_F(GeneratedAssets, MapLandmarksLieUnderThePinsThatNameThem) {
  ASSERT_TRUE(content_->map);
  const GeneratedFile* f = file("images/map.png");
  ASSERT_NE(f, nullptr);
  int w = 0;
  int h = 0;
  int channels = 0;
  // Three channels are forced, which the predicates and the step of 3 below rely on.
  stbi_uc* pixels = stbi_load_from_memory(f->bytes.data(), static_cast<int>(f->bytes.size()), &w,
                                          &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  // The park's centre is a paved circle of sculptures: its grass lies further out.
  const PinLandmark table[] = {{"PinOldHarbour", "the harbour's water", 12, water},
                               {"PinCathedral", "the cathedral's roof", 12, roof},
                               {"PinSculpturePark", "the park's grass", 40, grass}};
  for (const PinLandmark& row : table) {
    const auto pin = std::find_if(content_->map->pins.begin(), content_->map->pins.end(),
                                  [&](const MapPin& p) { return p.name == row.pin; });
    // Must stop here when the pin is missing, as the next line dereferences the iterator.
    ASSERT_NE(pin, content_->map->pins.end()) << row.pin;
    // Goes from map coordinates to picture coordinates, then to pixels of the written image by the
    // zoom. The radius below is scaled by the same factor, so the table does not depend on the
    // zoom.
    const glm::vec2 tip = map_to_picture(*content_->map, pin->tip) * map_picture_zoom;
    // A good share of the pixels round the tip.
    int hits = 0;
    int total = 0;
    const int r = static_cast<int>(static_cast<float>(row.radius) * map_picture_zoom);
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const int x = static_cast<int>(tip.x) + dx;
        const int y = static_cast<int>(tip.y) + dy;
        // Keeps to a disc inside the picture. Pixels beyond the edge are left out of total too, so
        // a pin near the edge is judged by what is visible.
        if (dx * dx + dy * dy > r * r || x < 0 || y < 0 || x >= w || y >= h) continue;
        ++total;
        hits +=
            row.looks_like(pixels + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(x)))
                ? 1
                : 0;
      }
    }
    // More than a quarter must match: of 441 pixels, 110 fail (440) and 111 pass (444). A tip with
    // no pixel in the picture gives 0 > 0 and fails as well.
    EXPECT_GT(hits * 4, total) << row.pin << " is not over " << row.landmark;
  }
  stbi_image_free(pixels);
}

TEST_F(GeneratedAssets, EverySoundDecodesAndLastsItsAuthoredLength) {
  ASSERT_FALSE(content_->sounds.empty());
  for (const AuthoredSound& s : content_->sounds) {
    SCOPED_TRACE(s.name);
    const GeneratedFile* f = file("sounds/" + s.name + ".ogg");
    ASSERT_NE(f, nullptr);
    int channels = 0;
    int rate = 0;
    short* samples = nullptr;
    // Returns the number of samples per channel, negative on failure, and allocates the buffer
    // that std::free releases below.
    const int count = stb_vorbis_decode_memory(f->bytes.data(), static_cast<int>(f->bytes.size()),
                                               &channels, &rate, &samples);
    ASSERT_GT(count, 0);
    // With a single channel, count is also the length of the whole sample array, as the peak loop
    // assumes.
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, sound_sample_rate);
    EXPECT_EQ(count, std::lround(s.length * static_cast<float>(sound_sample_rate)));
    int peak = 0;
    // Widened to int, where the magnitude of -32768 fits; a short could not hold 32768.
    for (int i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    // About a quarter of the 16-bit full scale of 32767.
    EXPECT_GT(peak, 8000) << "audible";
    std::free(samples);
  }
}

TEST_F(GeneratedAssets, ReadmeListsEveryFile) {
  const GeneratedFile* readme = file("README.md");
  ASSERT_NE(readme, nullptr);
  const std::string text(readme->bytes.begin(), readme->bytes.end());
  EXPECT_NE(text.find("scripts/generate-assets"), std::string::npos);
  for (const GeneratedFile& f : *files_) {
    // The README need not list itself.
    if (f.path == "README.md") continue;
    // The backticks make the path match whole, not as part of a longer one.
    EXPECT_NE(text.find("`" + f.path + "`"), std::string::npos) << f.path;
  }
}

}  // namespace
}  // namespace assetgen

namespace assetgen {
namespace {

// The dancer of the gallery and the sailor of the harbour are one skinned body each, bent by
// their nodes as joints: every joint a node of the figure, each weight row summing to one, and
// the sailor with the few clips of its scene.
TEST_F(GeneratedAssets, TheDancerAndTheSailorAreSkinnedFigures) {
  for (const char* name : {"Dancer", "Sailor"}) {
    SCOPED_TRACE(name);
    const GeneratedFile* f = file(std::string("models/") + name + ".glb");
    ASSERT_NE(f, nullptr);
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string error;
    std::string warning;
    ASSERT_TRUE(loader.LoadBinaryFromMemory(&m, &error, &warning, f->bytes.data(),
                                            static_cast<unsigned int>(f->bytes.size())))
        << error;
    ASSERT_EQ(m.skins.size(), 1u);
    // One node carries the skinned mesh and is no joint, so a figure with 20 joints must have 21
    // nodes.
    EXPECT_EQ(m.skins[0].joints.size() + 1, m.nodes.size()) << "every node but the skin's own";
    int skinned = 0;
    for (const tinygltf::Node& n : m.nodes) {
      // A negative skin marks a node without one, which here is a joint.
      if (n.skin < 0) continue;
      ++skinned;
      for (const tinygltf::Primitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
        ASSERT_TRUE(p.attributes.count("JOINTS_0") && p.attributes.count("WEIGHTS_0"));
        const tinygltf::Accessor& w =
            m.accessors[static_cast<std::size_t>(p.attributes.at("WEIGHTS_0"))];
        const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(w.bufferView)];
        for (std::size_t i = 0; i < w.count; ++i) {
          float row[4];
          // A row is four floats, 16 bytes, and rows follow one another without gaps. Copying them
          // out avoids any demand on the alignment of the byte buffer.
          std::memcpy(row, m.buffers[0].data.data() + v.byteOffset + w.byteOffset + i * 16, 16);
          // The tolerance allows for rounding in the sum of four floats.
          EXPECT_NEAR(row[0] + row[1] + row[2] + row[3], 1.0f, 1e-5f);
        }
      }
    }
    EXPECT_EQ(skinned, 1);
    EXPECT_FALSE(m.animations.empty());
  }
}

}  // namespace
}  // namespace assetgen
