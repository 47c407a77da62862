// A flag set for a scope and given back the value it found on every way out: a plain bool,
// or a state reached through its setter (the clipboard monitor's place in the chain).
#pragma once

#include <functional>
#include <utility>

namespace quib {

class ScopedFlag {
 public:
  /// Sets flag to value until the scope ends.
  explicit ScopedFlag(bool& flag, bool value = true)
      : ScopedFlag(flag, [&flag](bool restored) { flag = restored; }, value) {}
  /// Sets a state through set until the scope ends; found is its value now. set must not
  /// throw when it gives found back.
  ScopedFlag(bool found, std::function<void(bool)> set, bool value)
      : set_(std::move(set)), saved_(found) {
    set_(value);
  }
  ~ScopedFlag() { set_(saved_); }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  std::function<void(bool)> set_;
  bool saved_;
};

}  // namespace quib
