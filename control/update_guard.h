#pragma once
// Scope guards for the control's update lock and its re-entry flags: released on every way
// out of the scope, exceptions included.

#include "control/lvl_graph_control.h"

namespace gozinto {

class TUpdateGuard {
public:
  explicit TUpdateGuard(TCustomLvlGraphControl& control) : control_(control) { control_.BeginUpdate(); }
  ~TUpdateGuard() { control_.EndUpdate(); }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
  TCustomLvlGraphControl& control_;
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

}  // namespace gozinto
