#pragma once

#include <optional>
#include <string>
#include <utility>

/// Why something failed, in words that can be shown to the user.
struct Error {
  std::string message;
};

/// A value, or the error that stands in its place.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error)) {}
  /// Builds the value in place, for one that is dear to move.
  template <class... Args>
  explicit Result(std::in_place_t, Args&&... args) : value_(std::in_place, std::forward<Args>(args)...) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const Error& GetError() const { return error_; }

 private:
  std::optional<T> value_;
  Error error_;
};

/// Success (the default), or an error.
class [[nodiscard]] Outcome {
 public:
  Outcome() = default;
  Outcome(Error error) : failed_(true), error_(std::move(error)) {}

  explicit operator bool() const { return !failed_; }
  const Error& GetError() const { return error_; }

 private:
  bool failed_ = false;
  Error error_;
};
