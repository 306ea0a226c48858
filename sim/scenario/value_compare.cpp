/*
 * Decides whether a text or a value read from the scene meets an expectation, and writes a
 * comparison back as text. compare_value sends = and != through equal, which goes by the kind of
 * the wanted operand, while the ordering operators read the value as a number and compare it
 * directly. A false answer with an empty why is a plain mismatch; one with a reason means the two
 * could not be compared. A remembered operand must be replaced by its value before it gets here.
 */
#include "sim/scenario/value_compare.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.hpp"
#include "sim/scenario/scenario_numbers.hpp"

namespace sim {

namespace {

// Wildcard matching by the classic two-pointer walk with one backtrack point: '*' matches any
// run of bytes, '?' one byte.
bool glob(std::string_view text, std::string_view pattern) {
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      // Mismatch after a star: let that star take one more byte and retry what follows it. With
      // "abcbd" and "a*bd" the first b fits but c is not d, so t goes back to 2 and then to 3,
      // where "bd" fits. Only the latest star is kept, as a longer run for an earlier one cannot
      // help.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::vector<double>> vector_of(std::string_view s) {
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return std::nullopt;
  return read_numbers(s.substr(1, s.size() - 2));
}

bool near(double a, double b, double tolerance) {
  // A negative tolerance means that none was given: the margin is then 0.0001 for wanted values up
  // to 1 in size and grows with larger ones, so 200 allows 0.02. A tolerance of 0 asks for exact
  // equality.
  const double allowed = tolerance >= 0 ? tolerance : 1e-4 * std::max(1.0, std::abs(b));
  return std::abs(a - b) <= allowed;
}

glm::dquat rotation_of(const std::vector<double>& degrees) {
  return glm::dquat(glm::radians(glm::dvec3(degrees[0], degrees[1], degrees[2])));
}

// The angle in degrees between two rotations given as angles.
double turn_between(const std::vector<double>& a, const std::vector<double>& b) {
  // A quaternion and its negative are the same turn, hence the absolute value. For (0, 0, 0)
  // against (0, 90, 0) the dot product is about 0.707, the cosine of half the angle, and the
  // result is 90 degrees.
  const double d = std::abs(glm::dot(rotation_of(a), rotation_of(b)));
  // Rounding can push the dot product just above 1, where acos gives NaN.
  return glm::degrees(2.0 * std::acos(std::min(1.0, d)));
}

bool equal(std::string_view actual, const Comparison& c, ValueKind kind, std::string& why) {
  const Operand& want = c.value;
  switch (want.kind) {
    case Operand::Kind::text:
      return actual == want.text;
    case Operand::Kind::remembered:  // the runner puts the value in its place first
      why = fmt::format("${} was not looked up", want.text);
      return false;
    case Operand::Kind::number: {
      const auto got = read_number(actual);
      if (!got) {
        why = fmt::format("\"{}\" is not a number", actual);
        return false;
      }
      return near(*got, want.number, c.tolerance);
    }
    case Operand::Kind::vector: {
      const auto got = vector_of(actual);
      if (!got || got->size() != want.vector.size()) {
        why = fmt::format("{} is not a vector of {} numbers", actual, want.vector.size());
        return false;
      }
      if (kind == ValueKind::rotation && got->size() == 3)
        return turn_between(*got, want.vector) <= (c.tolerance >= 0 ? c.tolerance : 0.01);
      for (std::size_t i = 0; i < got->size(); ++i)
        if (!near((*got)[i], want.vector[i], c.tolerance)) return false;
      return true;
    }
  }
  return false;
}

}  // namespace

bool text_matches(std::string_view text, const TextMatch& match) {
  switch (match.how) {
    case TextMatch::How::any:
      return true;
    case TextMatch::How::whole:
      return text == match.text;
    case TextMatch::How::containing:
      return text.find(match.text) != std::string_view::npos;
    case TextMatch::How::matching:
      return glob(text, match.text);
  }
  return false;
}

Operand operand_of(std::string_view readable) {
  Operand out;
  out.text = std::string(readable);
  if (const auto n = read_number(readable)) {
    out.kind = Operand::Kind::number;
    out.number = *n;
  } else if (const auto v = vector_of(readable)) {
    out.kind = Operand::Kind::vector;
    out.vector = *v;
    // Kept without parentheses, because describe puts them back around a vector.
    out.text = std::string(readable.substr(1, readable.size() - 2));
  } else {
    out.kind = Operand::Kind::text;
  }
  return out;
}

bool compare_value(std::string_view actual, const Comparison& c, ValueKind kind, std::string& why) {
  using Op = Comparison::Op;
  if (c.op == Op::equal && !c.alternatives.empty()) {
    // One of several: it holds when any of them does; what cannot be compared is said once.
    Comparison one = c;
    one.alternatives.clear();
    for (std::size_t i = 0; i <= c.alternatives.size(); ++i) {
      if (i > 0) one.value = c.alternatives[i - 1];
      std::string not_comparable;
      if (equal(actual, one, kind, not_comparable)) return true;
      // The first reason is kept. It may be set even when a later alternative matches, so why
      // counts only when the result is false.
      if (why.empty()) why = not_comparable;
    }
    return false;
  }
  if (c.op == Op::equal) return equal(actual, c, kind, why);
  if (c.op == Op::not_equal) {
    const bool same = equal(actual, c, kind, why);
    // A pair that cannot be compared fails != as well as =. The test reads why, so callers must
    // pass it in empty.
    return why.empty() && !same;
  }
  // From here on the operands' number fields are used without a look at their kind, and no
  // tolerance applies.
  const auto got = read_number(actual);
  if (!got) {
    why = fmt::format("\"{}\" is not a number", actual);
    return false;
  }
  switch (c.op) {
    case Op::less:
      return *got < c.value.number;
    case Op::less_or_equal:
      return *got <= c.value.number;
    case Op::greater:
      return *got > c.value.number;
    case Op::greater_or_equal:
      return *got >= c.value.number;
    case Op::in_range:
      return *got >= c.value.number && *got <= c.upper.number;
    default:
      return false;
  }
}

std::string describe(const Comparison& c) {
  using Op = Comparison::Op;
  if (c.op == Op::in_range) return fmt::format("in {}..{}", c.value.text, c.upper.text);
  const char* op = c.op == Op::equal           ? "="
                   : c.op == Op::not_equal     ? "!="
                   : c.op == Op::less          ? "<"
                   : c.op == Op::less_or_equal ? "<="
                   : c.op == Op::greater       ? ">"
                                               : ">=";
  const auto written = [](const Operand& v) {
    return v.kind == Operand::Kind::vector       ? "(" + v.text + ")"
           : v.kind == Operand::Kind::remembered ? "$" + v.text
                                                 : v.text;
  };
  std::string value = written(c.value);
  for (const Operand& v : c.alternatives) value += " | " + written(v);
  return c.tolerance >= 0 ? fmt::format("{} {} +- {}", op, value, c.tolerance)
                          : fmt::format("{} {}", op, value);
}

}  // namespace sim
