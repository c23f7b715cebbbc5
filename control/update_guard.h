#pragma once
// Scope guards for the control's update lock and its re-entry flags: released on every way
// out of the scope, exceptions included.

#include <exception>

#include "control/lvl_graph_control.h"

namespace gozinto {

// An EndUpdate that fails (someone in the scope released the lock once too often) raises its
// ELvlGraphError from here like any other error of the scope, unless the scope is being left
// by an exception already: that one goes on, since a second would end the process.
class TUpdateGuard {
public:
  explicit TUpdateGuard(TCustomLvlGraphControl& control)
      : control_(control), exceptionsAtEntry_(std::uncaught_exceptions()) {
    control_.BeginUpdate();
  }
  ~TUpdateGuard() noexcept(false) {
    if (std::uncaught_exceptions() == exceptionsAtEntry_) {
      control_.EndUpdate();
      return;
    }
    try {
      control_.EndUpdate();
    } catch (const std::exception&) {
    }
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
  TCustomLvlGraphControl& control_;
  int exceptionsAtEntry_;
};

class TFlagGuard {
public:
  explicit TFlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagGuard() { flag_ = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& flag_;
};

// Gives `value` a new value for the scope and puts the old one back on every way out.
template <class T>
class TValueRestore {
public:
  TValueRestore(T& value, T during) : value_(value), saved_(value) { value_ = during; }
  ~TValueRestore() { value_ = saved_; }
  TValueRestore(const TValueRestore&) = delete;
  TValueRestore& operator=(const TValueRestore&) = delete;

private:
  T& value_;
  T saved_;
};

}  // namespace gozinto
