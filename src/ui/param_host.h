#pragma once

#include "ui/geometry.h"

namespace ui {

inline constexpr int kNoParam = -1;

/// All that the toolkit knows of the values that controls are bound to. Values are normalised to 0..1. Every call
/// comes on the window's thread.
class ParamHost {
 public:
  virtual ~ParamHost() = default;

  /// Asked every frame for every visible control, so that changes from elsewhere show by themselves.
  virtual double Value(int param) const = 0;
  virtual double DefaultValue(int param) const = 0;

  // Edits always lie between a begin and an end, and those never nest for one parameter.
  virtual void BeginEdit(int param) = 0;
  /// `Value` gives the new value, rounded as the parameter sees fit, as soon as this returns.
  virtual void Edit(int param, double value) = 0;
  virtual void EndEdit(int param) = 0;

  /// A right click on a bound control that has no use for it.
  virtual void ShowHostMenu(int /*param*/, Point /*pos*/) {}
};

}  // namespace ui
