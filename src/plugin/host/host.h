#pragma once

#include <string>

#include "model/params/param_ids.h"

/// What the plug-in asks of whatever runs it. Main thread. This base is a host that takes no interest.
class Host {
 public:
  virtual ~Host() = default;

  virtual std::string Name() const { return {}; }
  virtual bool IsStandalone() const { return false; }

  /// A user's edit, for the host to record: one begin, any number of values, one end.
  virtual void BeginEdit(ParamId) {}
  virtual void PerformEdit(ParamId, double /*normalized*/) {}
  virtual void EndEdit(ParamId) {}
  /// Any number of values changed at once, as after loading a preset.
  virtual void AllParamsChanged() {}
  /// Something that is saved with the project, but is no parameter, has changed.
  virtual void MarkProjectChanged() {}
};
