// Shapes: how a file format describes its JSON values, once. The loader's checks
// (check_value, shape_check.hpp) and the JSON Schema that editors read (schema_of,
// shape_schema.hpp) both walk the same shapes, so a file one of them refuses the other refuses
// too, for the same reason: each refusal says "expected " + the shape's `what`.
//
// A shape is one kind of value with its constraints: a number within a range, a text matching a
// pattern, a list of a shape, a record of named fields... Shapes refer to each other by pointer;
// shared and recursive ones carry a `name`, under which the schema defines them once.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "loader/json/json_values.hpp"

namespace loader {

struct Shape;

/// A named field of a record.
struct Field {
  std::string name;
  const Shape* shape = nullptr;
  bool required = false;
};

struct Shape {
  enum class Kind {
    anything,  // any value
    nothing,   // no value at all: the key may not appear
    boolean,
    integer,  // a whole number within `range` (and within int)
    number,   // a number within `range`
    scalar,   // a number within `range`, true or false, a text or null
    text,
    numbers,  // a list of exactly `count` numbers within `range`
    list,     // a list of `items`
    record,   // an object of `fields`, and of `values` under any other key
    choice,   // one of `alternatives`: the record that holds its key
  };

  Kind kind = Kind::anything;
  std::string what;         // what a refusal says it expected: "[x, y, z]", "float from 0 to 1"
  std::string name;         // shared or recursive: its name among the schema's definitions
  std::string description;  // what editors show, when it says more than `what` (a heading)
  std::optional<Json> default_value;  // what stands when the value is not given
  bool nullable = false;              // null is taken too: the empty reference

  engine::Range range;        // integer, number, scalar, numbers
  bool not_all_zero = false;  // numbers: a quaternion
  int count = 0;              // numbers

  bool non_empty = false;          // text
  std::string pattern;             // text: an ECMAScript expression, as JSON Schema reads it
  std::vector<std::string> names;  // text: one of these, when given
  std::string unknown_name;        // text: the refusal of a text not among `names`; {} is it
  /// text: what the loader checks for `pattern`. A hand-written test in linear time: a regular
  /// expression engine that backtracks by recursion would exhaust the stack on a long text.
  std::function<bool(std::string_view)> matches;

  const Shape* items = nullptr;  // list

  std::vector<Field> fields;           // record
  const Shape* values = nullptr;       // record: the shape under other keys; null: refused
  std::string unknown_key;             // record: the refusal of another key; {} is the key
  std::vector<std::string> exclusive;  // record: two fields that may not both appear
  std::string tag;                     // record: the field whose text picks...
  std::string tagged;                  // ...the shape of this field among `variants`
  std::vector<Field> variants;         // record: by tag value
  std::vector<Field> alternatives;     // choice: each a record, picked by the key it holds

  const Field* field(std::string_view key) const;
  const Shape* variant(std::string_view tag_value) const;
};

/// Owns shapes; what add() returns stays where it is for the life of the owner.
class Shapes {
 public:
  /// Keeps `shape`. The result may still be given fields, for a shape
  /// that holds itself (an object's children are objects).
  Shape& add(Shape shape);

 private:
  std::deque<Shape> shapes_;
};

/// "from 0 to 1", "above 0", "0 or more"...: how refusals and descriptions name a range; empty
/// for the whole float range or none.
std::string range_text(const engine::Range& range);

/// The range of a float, narrowed to `range`.
engine::Range float_range(const engine::Range& range = {});
/// The range of an int, narrowed to `range`.
engine::Range int_range(const engine::Range& range = {});

}  // namespace loader
