/*
 * Walks a JSON value and its shape together and collects a located error for each mismatch.
 * check_value() starts a Checker at the root; check() picks the test by kind and calls itself for
 * list items, record fields and the chosen alternative, passing down a Place that links back to
 * its parent. A fault does not stop the walk, so siblings are still checked and one pass can
 * report several errors. The shapes must be complete by then, since their pointers are followed
 * without a null test.
 */
#include "loader/format/shape_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "loader/json/json_document.hpp"

namespace loader {

namespace {

// Where a value sits in the document, kept as a chain on the stack and written out only for
// an error.
struct Place {
  // Null marks the root, which adds nothing to the written path. The other links point into the
  // callers' stack frames, so a Place must not be kept after the check of its value returns.
  const Place* up = nullptr;
  std::string_view key;
  std::size_t index = 0;
  bool is_index = false;

  std::string text() const {
    // The links run from the value up to the root, so they are gathered first and written in
    // reverse. "objects", 0, "components", 1 becomes "objects[0].components[1]": a dot goes before
    // a key unless it comes first, and never before an index.
    std::vector<const Place*> chain;
    for (const Place* p = this; p->up; p = p->up) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Place& p = **it;
      if (p.is_index) {
        out += fmt::format("[{}]", p.index);
      } else {
        if (!out.empty()) out += '.';
        out += p.key;
      }
    }
    return out;
  }
};

// The refusal of a value, with what was found in its place.
std::string refused(const Shape& shape, const Json& v) {
  return refusal(shape) + ", found " + found_value(v);
}

// The pattern comes from the shape at run time, so fmt cannot check it while compiling; a
// malformed one throws when the error is written.
std::string formatted(const std::string& pattern, std::string_view value) {
  return fmt::format(fmt::runtime(pattern), value);
}

class Checker {
 public:
  Checker(const std::string& file, engine::Errors& errors, const CheckedItems* items)
      : file_(file), errors_(errors), items_(items) {}

  void check(const Shape& shape, const Json& v, const Place& at) {
    using K = Shape::Kind;
    // Settles null for every kind at once, so the tests below see null only where it is not
    // allowed.
    if (v.is_null() && shape.nullable) return;
    switch (shape.kind) {
      case K::anything:
        return;
      case K::nothing:
        return fail(at, shape.what);
      case K::boolean:
        if (!v.is_boolean()) fail(at, refused(shape, v));
        return;
      case K::integer: {
        int i = 0;
        // The order matters: get<double>() throws on a value that is not a number, and read_int()
        // failing first keeps it from being called.
        if (!read_int(v, i) || !shape.range.contains(v.get<double>())) fail(at, refused(shape, v));
        return;
      }
      case K::number:
        if (!in_range(shape, v)) fail(at, refused(shape, v));
        return;
      case K::scalar:
        // The range binds only numbers; true, a text or null passes whatever the range, while
        // lists and objects are refused.
        if (v.is_number() ? !in_range(shape, v) : !(v.is_boolean() || v.is_string() || v.is_null()))
          fail(at, refused(shape, v));
        return;
      case K::text:
        return check_text(shape, v, at);
      case K::numbers:
        if (!numbers(shape, v)) fail(at, refused(shape, v));
        return;
      case K::list:
        if (!v.is_array()) return fail(at, refused(shape, v));
        for (std::size_t i = 0; i < v.size(); ++i) {
          check(*shape.items, v[i], Place{&at, {}, i, true});
          // Lists are matched by the shape's address, so a copy of the shape is not reported. The
          // call comes after the item's own check and also for an item that had errors.
          if (items_ && items_->list == &shape) items_->checked(at.key, i, v[i]);
        }
        return;
      case K::record:
        return check_record(shape, v, at);
      case K::choice:
        if (v.is_object()) {
          // The first alternative whose key is present decides, so their order matters when a
          // value holds two such keys. Its errors keep the same place, since no step down is made.
          for (const Field& alternative : shape.alternatives)
            if (v.contains(alternative.name)) return check(*alternative.shape, v, at);
        }
        return fail(at, refused(shape, v));
    }
  }

 private:
  static bool in_range(const Shape& shape, const Json& v) {
    double d = 0.0;
    return read_double(v, d) && shape.range.contains(d);
  }

  static bool numbers(const Shape& shape, const Json& v) {
    if (!v.is_array() || v.size() != static_cast<std::size_t>(shape.count)) return false;
    // Stays true while only zeros are seen: with not_all_zero, [0, 0, 0, 0] is refused and [0, 0,
    // 0, 1] passes.
    bool zero = true;
    for (const Json& x : v) {
      if (!in_range(shape, x)) return false;
      zero = zero && x.get<double>() == 0.0;
    }
    return !(shape.not_all_zero && zero);
  }

  void check_text(const Shape& shape, const Json& v, const Place& at) {
    if (!v.is_string()) return fail(at, refused(shape, v));
    const std::string& s = v.get_ref<const std::string&>();
    // Returns here so that a malformed text gets one error and is not looked up among the names as
    // well.
    if ((shape.non_empty && s.empty()) || (shape.matches && !shape.matches(s)))
      return fail(at, refused(shape, v));
    if (!shape.names.empty() &&
        std::find(shape.names.begin(), shape.names.end(), s) == shape.names.end())
      fail(at, shape.unknown_name.empty() ? refusal(shape) : formatted(shape.unknown_name, s));
  }

  void check_record(const Shape& shape, const Json& v, const Place& at) {
    if (!v.is_object()) return fail(at, refused(shape, v));
    for (const Field& f : shape.fields) {
      if (f.required && !v.contains(f.name)) {
        fail(at, fmt::format("{} (\"{}\" is missing)", refusal(shape), f.name));
        // Names only the first missing field, but the fields that are present are still checked
        // below.
        break;
      }
    }
    if (shape.exclusive.size() == 2 && v.contains(shape.exclusive[0]) &&
        v.contains(shape.exclusive[1]))
      fail(at,
           fmt::format("give \"{}\" or \"{}\", not both", shape.exclusive[0], shape.exclusive[1]));
    // The tag picks the shape of the tagged field; an unknown tag is refused by its own field.
    const Shape* variant = nullptr;
    if (!shape.tag.empty() && v.contains(shape.tag) && v[shape.tag].is_string())
      variant = shape.variant(v[shape.tag].get_ref<const std::string&>());
    for (const auto& [key, value] : v.items()) {
      const Place here{&at, key, 0, false};
      // The variant goes before the field's plain shape. With no variant for the tag, the tagged
      // field is treated like any other key: its own field, then `values`, then refusal.
      if (variant && key == shape.tagged) {
        check(*variant, value, here);
      } else if (const Field* f = shape.field(key)) {
        check(*f->shape, value, here);
      } else if (shape.values) {
        check(*shape.values, value, here);
      } else {
        fail(here, shape.unknown_key.empty() ? std::string("unknown key")
                                             : formatted(shape.unknown_key, key));
      }
    }
  }

  void fail(const Place& at, std::string message) {
    errors_.push_back(engine::Error{file_, at.text(), std::move(message)});
  }

  const std::string& file_;
  engine::Errors& errors_;
  const CheckedItems* items_;
};

}  // namespace

std::string refusal(const Shape& shape) {
  return "expected " + shape.what;
}

bool check_value(const Shape& shape, const Json& value, const std::string& file,
                 engine::Errors& errors, const CheckedItems* items) {
  // The caller's list may already hold errors, so only growth counts: 2 before and 2 after is
  // true, 2 before and 3 after is false.
  const std::size_t before = errors.size();
  Checker(file, errors, items).check(shape, value, Place{});
  return errors.size() == before;
}

}  // namespace loader
