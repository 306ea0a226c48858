// A component that records its hooks as "label:hook" lines into a shared list, and can run a
// test's code from any hook. Order tests then assert over one list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace test {

using Journal = std::vector<std::string>;

class Recording : public engine::Component {
 public:
  Recording() = default;
  Recording(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

  std::function<void(Recording&)> when_created;
  std::function<void(Recording&)> when_first_frame;
  std::function<void(Recording&)> when_updated;
  std::function<void(Recording&)> when_destroyed;

  int updates = 0;
  int setting = 0;

  static void describe(engine::TypeBuilder<Recording>& t) {
    t.setting("setting", &Recording::setting);
  }

  using engine::Component::on_create;

 protected:
  void on_create() override { hook("create", when_created); }
  void on_first_frame() override { hook("first", when_first_frame); }
  void on_update() override {
    ++updates;
    hook("update", when_updated);
  }
  void on_destroy() override { hook("destroy", when_destroyed); }

 private:
  void hook(const char* what, const std::function<void(Recording&)>& then) {
    if (journal_) journal_->push_back(label_ + ":" + what);
    if (then) then(*this);
  }

  Journal* journal_ = nullptr;
  std::string label_;
};

}  // namespace test
