// What an operation that can refuse gives back: its value, or why it refused. Every layer
// reports a refusal this way, as one or more errors with the shape of a content error (the
// file, the place in it, a plain sentence), so that a host can print any of them alike. Nothing
// throws: a result is checked with ok() before its value is read.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/assert.hpp"

namespace engine {

struct Error {
  std::string file;      // as given to the operation, or empty
  std::string place;     // a path into the document ("objects[0].components[1]"), or empty
  std::string message;   // a plain sentence
  int line = 0;          // where in the text it is, counting from 1; 0 when unknown
  int column = 0;        // 0 when unknown or when the whole line is meant
  bool warning = false;  // a fault worth a look that refuses nothing

  /// "file:4:7: place: message" ("file:4:7: warning: place: message"), as editors and
  /// compilers write it, with what is known of the line, the column and the place.
  std::string text() const;
};

using Errors = std::vector<Error>;

/// A refusal on its way into a Result of any type: `return engine::fail("no such file");`.
struct Failure {
  Errors errors;  // never empty
};

/// A refusal with one error.
Failure fail(std::string message, std::string place = {}, std::string file = {});
/// A refusal with the given error, or errors (at least one).
Failure fail(Error error);
Failure fail(Errors errors);

template <class T>
class Result;

namespace detail {
// What a Result<T> is made from. Its own type and a refusal are ruled out before asking whether
// U converts to T: for a T that can hold anything (std::any) that would ask it of the result.
template <class U, class T>
concept ValueFor =
    !std::is_same_v<std::remove_cvref_t<U>, Result<T>> &&
    !std::is_same_v<std::remove_cvref_t<U>, Failure> && std::is_convertible_v<U&&, T>;
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
 public:
  template <detail::ValueFor<T> U = T>
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.errors)) {
    PLINTH_ASSERT(!std::get_if<1>(&state_)->empty());
  }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The value; only once ok() holds.
  T& value() & {
    PLINTH_ASSERT(ok());
    return *std::get_if<0>(&state_);
  }
  const T& value() const& {
    PLINTH_ASSERT(ok());
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    PLINTH_ASSERT(ok());
    return std::move(*std::get_if<0>(&state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  /// Why it refused, the first error first; only once ok() does not hold.
  const Errors& errors() const {
    PLINTH_ASSERT(!ok());
    return *std::get_if<1>(&state_);
  }
  const Error& error() const { return errors().front(); }
  /// The refusal, to pass on as a Result of another type.
  Failure failure() const { return Failure{errors()}; }

 private:
  std::variant<T, Errors> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : errors_(std::move(failure.errors)) { PLINTH_ASSERT(!errors_.empty()); }

  bool ok() const { return errors_.empty(); }
  explicit operator bool() const { return ok(); }

  const Errors& errors() const {
    PLINTH_ASSERT(!ok());
    return errors_;
  }
  const Error& error() const { return errors().front(); }
  Failure failure() const { return Failure{errors()}; }

 private:
  Errors errors_;
};

/// The result of an operation that gathers errors as it goes: a refusal when there is any.
inline Result<void> result_of(Errors errors) {
  if (errors.empty()) return {};
  return Failure{std::move(errors)};
}

}  // namespace engine
