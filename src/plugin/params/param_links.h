#pragma once

#include <array>

#include "base/relaxed.h"
#include "base/use_count.h"
#include "plugin/params/pending_params.h"

/// The parameters that move another along: a morph or warp type takes an untouched amount to its own resting point,
/// and "Ref Freq" sets "Master Tune". Any thread; nothing waits.
class ParamLinks {
 public:
  ParamLinks(const ParamValues& values, PendingParams& pending);

  void OnParamChange(ParamId id);

  /// While the result lives, changes belong to a stored sound, whose values all stand as they are.
  UseCount::Use BeginRestore() { return restores_.Begin(); }
  bool IsRestoring() const { return restores_.InUse(); }

  /// "Ref Freq" was put on A=432 by the user or by the project, and not by a preset.
  bool UserChoseA432() const { return userChoseA432_; }
  /// The next change of "Ref Freq" sets "Master Tune" to its reference even when the choice stays the same, as a
  /// choice from the menu does.
  void ReapplyReferenceOnNextChange() { reference_ = kNoReference; }
  /// While the result lives, changes of "Ref Freq" are a preset's.
  UseCount::Use BeginPresetLoad() { return presetLoads_.Begin(); }

 private:
  static constexpr int kLinkedAmounts = 12;
  static constexpr int kNoReference = -2;

  void FollowType(int link);
  void FollowReference();

  const ParamValues& values_;
  PendingParams& pending_;
  UseCount restores_, presetLoads_;
  std::array<Relaxed<int>, kLinkedAmounts> types_;
  Relaxed<int> reference_;
  Relaxed<bool> userChoseA432_;
};
