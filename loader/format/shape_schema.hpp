// The editors' side of a file format: the JSON Schema (draft 2020-12) of a shape, refusing what
// check_value() refuses. Each schema's description is the shape's `what`, the reason a refusal
// gives.
#pragma once

#include "loader/format/value_shape.hpp"

namespace loader {

/// The schema of `shape`; a named shape becomes a reference into `defs`, where it is defined
/// once (with the shapes it names in turn).
Json schema_of(const Shape& shape, Json& defs);

}  // namespace loader
