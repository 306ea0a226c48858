/*
 * Turns one glTF material into an engine material and works out tangents for a mesh that has none.
 * Each value is checked before or just after it is narrowed to the engine's types, and the first
 * bad one ends the read with a refusal that names its place in the file. Textures go through the
 * caller's lookup, then have their transform and coordinate set settled. Tangent making shares no
 * state with this: it needs a primitive whose positions, normals, coordinates and indices are
 * already filled in, and the coordinate set the normal map reads.
 */
#include "loader/readers/model_materials.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace loader {

namespace {

using engine::Vec2;
using engine::Vec3;

bool finite_all(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A number of an extension's object, or `fallback` when it is absent; nothing when it is there
// but not a finite number.
std::optional<double> number_in(const tinygltf::Value& object, const char* key, double fallback) {
  if (!object.Has(key)) return fallback;
  const tinygltf::Value& v = object.Get(key);
  if (!v.IsNumber() || !std::isfinite(v.GetNumberAsDouble())) return std::nullopt;
  return v.GetNumberAsDouble();
}

// Like number_in but for an array of exactly two finite numbers; a shorter or longer array is
// refused, not padded or cut.
std::optional<Vec2> pair_in(const tinygltf::Value& object, const char* key, Vec2 fallback) {
  if (!object.Has(key)) return fallback;
  const tinygltf::Value& v = object.Get(key);
  if (!v.IsArray() || v.ArrayLen() != 2) return std::nullopt;
  Vec2 out;
  for (int i = 0; i < 2; ++i) {
    const tinygltf::Value& e = v.Get(i);
    if (!e.IsNumber() || !std::isfinite(e.GetNumberAsDouble())) return std::nullopt;
    out[i] = static_cast<float>(e.GetNumberAsDouble());
  }
  return out;
}

// Resolves one texture slot: the picture comes from the lookup, the coordinate set and transform
// from the slot and its extension. `place` goes into every refusal, including the lookup's own.
engine::Result<engine::TextureRef> texture_ref(int index, int tex_coord,
                                               const tinygltf::ExtensionMap& extensions,
                                               const TextureLookup& texture,
                                               const std::string& place) {
  engine::TextureRef ref;
  // A negative index means the slot is unused. The empty reference returned has no texture, and
  // neither the lookup nor the coordinate set check runs.
  if (index < 0) return ref;
  auto made = texture(index, place);
  if (!made) return made.failure();
  ref.texture = *made;
  engine::TextureTransform& how = ref.transform;
  how.tex_coord = tex_coord;
  if (const auto t = extensions.find("KHR_texture_transform"); t != extensions.end()) {
    const tinygltf::Value& x = t->second;
    const auto offset = pair_in(x, "offset", Vec2(0.0f));
    const auto rotation = number_in(x, "rotation", 0.0);
    const auto scale = pair_in(x, "scale", Vec2(1.0f));
    // The extension may name its own coordinate set, which replaces the slot's; without one the
    // slot's stays.
    const auto set = number_in(x, "texCoord", tex_coord);
    // The object check matters because an extension that is not an object has no keys, so every
    // read above would quietly give its fallback.
    if (!x.IsObject() || !offset || !rotation || !scale || !set)
      return engine::fail(
          fmt::format("{}: its KHR_texture_transform holds a value that is not a finite number "
                      "or pair",
                      place));
    how.offset = *offset;
    how.rotation = static_cast<float>(*rotation);
    how.scale = *scale;
    if (*set != std::floor(*set))
      return engine::fail(fmt::format("{}: texture coordinate set {} is not whole", place, *set));
    // Clamped before the cast, since a double too large for an int has no defined conversion. A
    // set of 1e12 becomes 2 and -7 becomes -1, and the check below refuses both.
    how.tex_coord = static_cast<int>(std::clamp(*set, -1.0, 2.0));
  }
  if (how.tex_coord != 0 && how.tex_coord != 1)
    return engine::fail(
        fmt::format("{}: texture coordinate set {} is not read: only 0 and 1", place, tex_coord));
  return ref;
}

// Both ends are allowed. The finite test is needed for NaN, which is neither below 0 nor above 1.
engine::Result<void> in_unit_range(double value, const std::string& place, const char* what) {
  if (!std::isfinite(value) || value < 0.0 || value > 1.0)
    return engine::fail(fmt::format("{}: the {} {} is not between 0 and 1", place, what, value));
  return {};
}

}  // namespace

engine::Result<engine::Material> read_material(const tinygltf::Model& gltf, int index,
                                               const TextureLookup& texture) {
  const std::string place = fmt::format("materials[{}]", index);
  if (index < 0 || index >= static_cast<int>(gltf.materials.size()))
    return engine::fail(fmt::format("there is no material {}", index));
  const tinygltf::Material& m = gltf.materials[static_cast<std::size_t>(index)];
  const tinygltf::PbrMetallicRoughness& pbr = m.pbrMetallicRoughness;
  engine::Material out;
  // A factor without four components leaves the engine material's own default colour in place.
  if (pbr.baseColorFactor.size() == 4) {
    if (!finite_all(pbr.baseColorFactor))
      return engine::fail(fmt::format("{}: the base colour is not finite", place));
    const auto& f = pbr.baseColorFactor;
    out.base_color = engine::Color{static_cast<float>(f[0]), static_cast<float>(f[1]),
                                   static_cast<float>(f[2]), static_cast<float>(f[3])};
  }
  if (auto ok = in_unit_range(pbr.metallicFactor, place, "metallic factor"); !ok)
    return ok.failure();
  if (auto ok = in_unit_range(pbr.roughnessFactor, place, "roughness factor"); !ok)
    return ok.failure();
  out.metallic = static_cast<float>(pbr.metallicFactor);
  out.roughness = static_cast<float>(pbr.roughnessFactor);

  // One row per texture, so all five go through the same checks. The pointers lead into the parsed
  // file and into `out`, which both outlive the loop.
  struct Slot {
    const char* name;
    int index;
    int tex_coord;
    const tinygltf::ExtensionMap* extensions;
    engine::TextureRef* into;
  };
  const Slot slots[] = {
      {"baseColorTexture", pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord,
       &pbr.baseColorTexture.extensions, &out.base_color_texture},
      {"metallicRoughnessTexture", pbr.metallicRoughnessTexture.index,
       pbr.metallicRoughnessTexture.texCoord, &pbr.metallicRoughnessTexture.extensions,
       &out.metallic_roughness_texture},
      {"normalTexture", m.normalTexture.index, m.normalTexture.texCoord,
       &m.normalTexture.extensions, &out.normal_texture},
      {"occlusionTexture", m.occlusionTexture.index, m.occlusionTexture.texCoord,
       &m.occlusionTexture.extensions, &out.occlusion_texture},
      {"emissiveTexture", m.emissiveTexture.index, m.emissiveTexture.texCoord,
       &m.emissiveTexture.extensions, &out.emissive_texture},
  };
  for (const Slot& s : slots) {
    auto ref = texture_ref(s.index, s.tex_coord, *s.extensions, texture,
                           fmt::format("{}.{}", place, s.name));
    if (!ref) return ref.failure();
    *s.into = std::move(*ref);
  }
  // Only finiteness is asked for here, so a negative scale or one above 1 is accepted.
  if (!std::isfinite(m.normalTexture.scale))
    return engine::fail(fmt::format("{}: the normal scale is not finite", place));
  out.normal_scale = static_cast<float>(m.normalTexture.scale);
  if (auto ok = in_unit_range(m.occlusionTexture.strength, place, "occlusion strength"); !ok)
    return ok.failure();
  out.occlusion_strength = static_cast<float>(m.occlusionTexture.strength);

  double emissive_strength = 1.0;
  if (const auto e = m.extensions.find("KHR_materials_emissive_strength");
      e != m.extensions.end()) {
    const auto strength = number_in(e->second, "emissiveStrength", 1.0);
    if (!e->second.IsObject() || !strength || *strength < 0.0)
      return engine::fail(fmt::format(
          "{}: KHR_materials_emissive_strength: the strength is not a finite number of 0 or "
          "more",
          place));
    emissive_strength = *strength;
  }
  // The strength is folded into the colour: a factor of 0.5 with a strength of 4 gives 2.0, so
  // components above 1 are normal here.
  if (m.emissiveFactor.size() == 3) {
    if (!finite_all(m.emissiveFactor))
      return engine::fail(fmt::format("{}: the emissive colour is not finite", place));
    out.emissive = Vec3(static_cast<float>(m.emissiveFactor[0] * emissive_strength),
                        static_cast<float>(m.emissiveFactor[1] * emissive_strength),
                        static_cast<float>(m.emissiveFactor[2] * emissive_strength));
    // Two finite inputs can still multiply to something a float cannot hold, so the product is
    // checked as well.
    if (!engine::is_finite(out.emissive))
      return engine::fail(fmt::format("{}: the emissive colour is not finite", place));
  }

  // A missing mode counts as opaque. The names are matched exactly, case included.
  if (m.alphaMode.empty() || m.alphaMode == "OPAQUE") {
    out.alpha_mode = engine::AlphaMode::opaque;
  } else if (m.alphaMode == "MASK") {
    out.alpha_mode = engine::AlphaMode::mask;
  } else if (m.alphaMode == "BLEND") {
    out.alpha_mode = engine::AlphaMode::blend;
  } else {
    return engine::fail(
        fmt::format("{}: the alpha mode \"{}\" is not one glTF knows", place, m.alphaMode));
  }
  // There is no upper limit: a cutoff of 1.5 is kept as it is.
  if (!std::isfinite(m.alphaCutoff) || m.alphaCutoff < 0.0)
    return engine::fail(
        fmt::format("{}: the alpha cutoff is not a finite number of 0 or more", place));
  out.alpha_cutoff = static_cast<float>(m.alphaCutoff);
  out.double_sided = m.doubleSided;
  return out;
}

// Works in two passes: the first sums each triangle's u and v directions into its three corners,
// the second makes one tangent per vertex from the sums. Every index must already be below the
// vertex count, as none is checked here.
void make_tangents(engine::MeshPrimitive& p, int tex_coord) {
  // Without a second set in the file, set 1 reads the first.
  const bool second = tex_coord == 1 && p.uv1.size() == p.vertices.size();
  const auto uv_of = [&](std::uint32_t i) { return second ? p.uv1[i] : p.vertices[i].uv; };
  std::vector<Vec3> tangents(p.vertices.size(), Vec3(0.0f));
  std::vector<Vec3> bitangents(p.vertices.size(), Vec3(0.0f));
  for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
    const std::uint32_t a = p.indices[i], b = p.indices[i + 1], c = p.indices[i + 2];
    const Vec3 e1 = p.vertices[b].position - p.vertices[a].position;
    const Vec3 e2 = p.vertices[c].position - p.vertices[a].position;
    const Vec2 d1 = uv_of(b) - uv_of(a);
    const Vec2 d2 = uv_of(c) - uv_of(a);
    // Solves e1 = t * d1.x + s * d1.y and e2 = t * d2.x + s * d2.y for t and s. With d1 = (2, 0)
    // and d2 = (0, 2), det is 4 and t is e1 / 2: the distance moved per unit of u.
    const float det = d1.x * d2.y - d2.x * d1.y;
    // Triangles whose coordinates fall on a point or a line have no u direction and add nothing.
    // Written as a negation so that a NaN is skipped too.
    if (!(std::abs(det) > 1e-20f)) continue;
    // Along u and along v, weighted by the triangle's area in the picture (sign included).
    const Vec3 t = (e1 * d2.y - e2 * d1.y) / det;
    const Vec3 s = (e2 * d1.x - e1 * d2.x) / det;
    // Dividing by a tiny det can overflow, and one infinite term would spoil the sum of every
    // vertex it touches.
    if (!engine::is_finite(t) || !engine::is_finite(s)) continue;
    for (std::uint32_t v : {a, b, c}) {
      tangents[v] += t;
      bitangents[v] += s;
    }
  }
  p.tangents.resize(p.vertices.size());
  for (std::size_t i = 0; i < p.vertices.size(); ++i) {
    const Vec3 n = p.vertices[i].normal;
    // Takes away the part of the sum that lies along the normal. The result is perpendicular only
    // if the normal has unit length.
    Vec3 t = tangents[i] - n * glm::dot(n, tangents[i]);
    float len = glm::length(t);
    // Also reached when the triangles' directions cancel out. The axis crossed with the normal is
    // chosen so as not to be nearly parallel to it: n = (0, 0, 1) uses x and gives (0, 1, 0),
    // while n = (1, 0, 0) uses y and gives (0, 0, 1).
    if (!(len > 1e-12f)) {
      // No spread of coordinates here: any direction in the surface will do.
      t = std::abs(n.x) < 0.9f ? glm::cross(n, Vec3(1, 0, 0)) : glm::cross(n, Vec3(0, 1, 0));
      len = glm::length(t);
    }
    t /= len;
    // The picture's v grows downwards, its green channel points up: the bitangent the shader
    // makes, cross(n, t) * w, is to point against v.
    const float w = glm::dot(glm::cross(n, t), -bitangents[i]) < 0.0f ? -1.0f : 1.0f;
    // With n = (0, 0, 1) and t = (1, 0, 0) the cross product is (0, 1, 0): a summed v direction of
    // (0, -1, 0) gives w = 1, and (0, 1, 0), as on mirrored coordinates, gives -1. A vertex with
    // no v direction gets 1.
    p.tangents[i] = glm::vec4(t, w);
  }
}

}  // namespace loader
