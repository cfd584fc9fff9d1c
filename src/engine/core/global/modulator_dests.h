/*
 * Constant tables that turn a zero-based LFO or envelope index into the modulation destination of
 * one of its settings.
 */
#pragma once

#include <array>

#include "model/routes/mod_dest_id.h"

namespace kvnode {

/// The destinations of one LFO setting: those of LFO 1 to 4 and of LFO 5 to 8 are numbered in two rows.
struct LfoDestFamily {
  ModDestId first, fifth;

  // `lfo` counts from 0 and is not range-checked. Index 2 gives first + 2, the entry for LFO 3,
  // and index 5 gives fifth + 1, the entry for LFO 6. This relies on the ids within each row being
  // consecutive in ModDestId.
  constexpr ModDestId operator[](int lfo) const { return lfo < 4 ? first + lfo : fifth + (lfo - 4); }
};

inline constexpr LfoDestFamily kLfoRateDests{ModDestId::Lfo1Rate, ModDestId::Lfo5Rate};
inline constexpr LfoDestFamily kLfoDepthDests{ModDestId::Lfo1Depth, ModDestId::Lfo5Depth};
inline constexpr LfoDestFamily kLfoWidthDests{ModDestId::Lfo1Width, ModDestId::Lfo5Width};
inline constexpr LfoDestFamily kLfoDelayDests{ModDestId::Lfo1Delay, ModDestId::Lfo5Delay};
inline constexpr LfoDestFamily kLfoPhaseDests{ModDestId::Lfo1Phase, ModDestId::Lfo5Phase};
inline constexpr LfoDestFamily kLfoSmoothDests{ModDestId::Lfo1Smooth, ModDestId::Lfo5Smooth};
inline constexpr LfoDestFamily kLfoFadeInDests{ModDestId::Lfo1FadeIn, ModDestId::Lfo5FadeIn};
inline constexpr LfoDestFamily kLfoStereoDests{ModDestId::Lfo1StereoPhase, ModDestId::Lfo5StereoPhase};

// Listed one by one, so the order written here, not the numbering in ModDestId, ties index 0 to
// envelope 1.
inline constexpr std::array kEnvMixDests = {ModDestId::Env1Mix, ModDestId::Env2Mix, ModDestId::Env3Mix,
                                            ModDestId::Env4Mix, ModDestId::Env5Mix, ModDestId::Env6Mix};
inline constexpr std::array kEnvTriggerDests = {ModDestId::Env1Trigger, ModDestId::Env2Trigger, ModDestId::Env3Trigger,
                                                ModDestId::Env4Trigger, ModDestId::Env5Trigger, ModDestId::Env6Trigger};

}  // namespace kvnode
