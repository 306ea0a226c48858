/*
 * Builds, runs, prints and remaps authored entries that either call a component's operation by
 * name or set an object's active flag. The kind decides which fields count: target, operation and
 * argument for a call, object and active for the flag. Targets are held as references and looked
 * up at each use, so one destroyed in the meantime is noticed and logged instead of being
 * dereferenced.
 */
#include "engine/core/binding.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace engine {

Binding Binding::call(Component& target, std::string operation, Argument argument) {
  Binding b;
  b.kind = Kind::call;
  b.target = Ref<Component>(target);
  b.operation = std::move(operation);
  b.argument = std::move(argument);
  return b;
}

Binding Binding::set_active(SceneObject& object, bool active) {
  Binding b;
  b.kind = Kind::set_active;
  b.object = Ref<SceneObject>(object);
  b.active = active;
  return b;
}

void Binding::run(Log& log) const {
  if (kind == Kind::set_active) {
    if (SceneObject* o = object.get()) {
      o->set_active(active);
    } else {
      log.error(fmt::format("A binding sets the active flag of a scene object that is gone."));
    }
    return;
  }
  Component* c = target.get();
  if (!c) {
    log.error(fmt::format("A binding calls {} on a component that is gone.", operation));
    return;
  }
  // The name is resolved on each run, so a misspelled operation shows up only here. A component
  // type that is not registered gives no info and ends in the same error.
  const TypeInfo* info = Registry::shared().find(*c);
  const OperationInfo* op = info ? info->operation(operation) : nullptr;
  if (!op) {
    log.error(
        fmt::format("A binding calls {}, which {} does not have.", operation, c->type_name()));
    return;
  }
  op->invoke(*c, argument);
}

std::string Binding::describe() const {
  if (kind == Kind::set_active) {
    const SceneObject* o = object.get();
    return fmt::format("{}.active = {}", o ? o->path() : std::string("(gone)"), active);
  }
  const Component* c = target.get();
  std::string arg;
  // The variant holds one alternative, so at most one of these tests fills arg; with no argument
  // it stays empty and the call prints as "Operation()".
  if (auto* i = std::get_if<int>(&argument)) arg = std::to_string(*i);
  if (auto* f = std::get_if<float>(&argument)) arg = fmt::format("{}", *f);
  if (auto* b = std::get_if<bool>(&argument)) arg = *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&argument)) arg = fmt::format("\"{}\"", *s);
  if (auto* r = std::get_if<Ref<SceneObject>>(&argument))
    arg = r->get() ? r->get()->path() : "none";
  if (!c) return fmt::format("(gone).{}({})", operation, arg);
  return fmt::format("{}#{}.{}({})", c->object().path(), c->type_name(), operation, arg);
}

void Binding::remap(const CloneMap& map) {
  // A target without a copy in the map keeps its reference, so a cloned entry can still act on
  // something outside the clone.
  if (Component* to = map.find(target.get())) target = Ref<Component>(to);
  if (SceneObject* to = map.find(object.get())) object = Ref<SceneObject>(to);
  if (auto* r = std::get_if<Ref<SceneObject>>(&argument)) {
    if (SceneObject* to = map.find(r->get())) *r = Ref<SceneObject>(to);
  }
}

void run_bindings(const Bindings& bindings, Log& log) {
  // An entry that edits the original list changes later runs, not this one.
  const Bindings copy = bindings;
  for (const Binding& b : copy) b.run(log);
}

}  // namespace engine
