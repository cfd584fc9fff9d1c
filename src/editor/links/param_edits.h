#pragma once

#include "model/params/param_ids.h"

namespace ui {
class ParamHost;
}

namespace editor {

class ParamFacts;

/// What page code does to parameters outside a control's own value path: it reads them in plain units and changes
/// them as the host sees a user do, each change one gesture. Editor thread.
class ParamEdits {
 public:
  ParamEdits(ui::ParamHost& host, const ParamFacts& facts) : host_(host), facts_(facts) {}

  double Plain(ParamId id) const;
  double Normalized(ParamId id) const;
  /// A switch or a choice as its index: the plain value, rounded.
  int Index(ParamId id) const;
  bool IsOn(ParamId id) const { return Plain(id) >= 0.5; }

  /// Begin, value, end: one gesture for the host and one undo step.
  void SetPlain(ParamId id, double plain);
  void SetNormalized(ParamId id, double normalized);
  void ResetToDefault(ParamId id);

  /// For a drag that spans frames: the gesture stays open between the two.
  void Begin(ParamId id);
  void ChangeNormalized(ParamId id, double normalized);
  void End(ParamId id);

  const ParamFacts& Facts() const { return facts_; }

 private:
  ui::ParamHost& host_;
  const ParamFacts& facts_;
};

}  // namespace editor
