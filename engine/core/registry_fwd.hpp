// The names a component's header needs to declare its registry entry
// (`static void describe(engine::TypeBuilder<T>& t);`) and the clone hooks of its setting types
// (`void remap(const engine::CloneMap& map);`), without the registry itself: only the .cpp file
// that defines describe() includes engine/core/registry.hpp.
#pragma once

namespace engine {

class CloneMap;
class Registry;
struct SettingInfo;
struct TypeInfo;
template <class T>
class TypeBuilder;

}  // namespace engine
