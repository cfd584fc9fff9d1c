/*
 * Moves an amount along when its type changes, and the master tune when the reference changes. The
 * constructor notes the current types and reference, so that the first change has something to be
 * compared with. New values go out through PendingParams::Follow and so do not count as edits by
 * the user.
 */
#include "plugin/params/param_links.h"

#include <cmath>

#include "dsp/phase_warp.h"

namespace {

constexpr int kReferenceA432 = 1;
// This is 1200 * log2(432 / 440), the distance in cents from A=440 down to A=432.
constexpr double kA432Cents = -31.766;
constexpr float kUntouchedTolerance = 0.0001f;

float SpecMorphDefaultAmount(int type) {
  // Indexed by the type's value, so the entries must keep the order of the types; a type outside
  // the table rests at 0.
  constexpr float kAmounts[] = {
      0,     // Off
      0.5f,  // HarmStretch
      0.5f,  // Inharmonic
      0,     // Smear
      0,     // Randomize
      0.5f,  // FibShift
      0.5f,  // PhiScale
      1,     // Low Pass
      0,     // High Pass
      0.5f,  // Phase Disperse
      0.5f,  // Vocode
      0.5f,  // Formant Scale
      1,     // Shepard Tone
  };
  return type >= 0 && type < std::ssize(kAmounts) ? kAmounts[type] : 0;
}

/// A type that has no neutral amount starts in the middle.
float WarpDefaultAmount(int type) {
  const float bias = kvnode::WarpTypeBias(kvnode::WarpTypeFromInt(type));
  return bias < 0 ? 0.5f : bias;
}

struct LinkedAmount {
  ParamId type, amount;
  float (*defaultFor)(int type);
};

constexpr LinkedAmount kLinks[] = {
    {kSpecMorph, kOsc1SpecMorphAmt, SpecMorphDefaultAmount},
    {kO2SpecMorph, kOsc2SpecMorphAmt, SpecMorphDefaultAmount},
    {kO3SpecMorph, kOsc3SpecMorphAmt, SpecMorphDefaultAmount},
    {kOsc1Warp1Type, kOsc1Warp1Amt, WarpDefaultAmount},
    {kOsc1Warp2Type, kOsc1Warp2Amt, WarpDefaultAmount},
    {kOsc1Warp3Type, kOsc1Warp3Amt, WarpDefaultAmount},
    {kOsc2Warp1Type, kOsc2Warp1Amt, WarpDefaultAmount},
    {kOsc2Warp2Type, kOsc2Warp2Amt, WarpDefaultAmount},
    {kOsc2Warp3Type, kOsc2Warp3Amt, WarpDefaultAmount},
    {kOsc3Warp1Type, kOsc3Warp1Amt, WarpDefaultAmount},
    {kOsc3Warp2Type, kOsc3Warp2Amt, WarpDefaultAmount},
    {kOsc3Warp3Type, kOsc3Warp3Amt, WarpDefaultAmount},
};

}  // namespace

ParamLinks::ParamLinks(const ParamValues& values, PendingParams& pending)
    : values_(values), pending_(pending), reference_(values.GetInt(kRefFreq)) {
  // types_ holds one entry per link, so a new row in kLinks needs kLinkedAmounts raised with it.
  static_assert(std::size(kLinks) == kLinkedAmounts);
  for (int link = 0; link < kLinkedAmounts; ++link) types_[link] = values.GetInt(kLinks[link].type);
}

void ParamLinks::OnParamChange(ParamId id) {
  if (id == kRefFreq) return FollowReference();
  for (int link = 0; link < kLinkedAmounts; ++link)
    if (id == kLinks[link].type) return FollowType(link);
}

void ParamLinks::FollowType(int link) {
  const auto& [typeId, amountId, defaultFor] = kLinks[link];
  const int type = values_.GetInt(typeId);
  // The type is noted even during a restore, so that the next change starts from the restored
  // type. Going from Smear to Low Pass takes an amount of 0 to 1, but leaves one of 0.3 where the
  // user put it.
  const float oldDefault = defaultFor(types_[link].Exchange(type)), newDefault = defaultFor(type);
  if (IsRestoring() || oldDefault == newDefault) return;
  if (std::fabs(values_.GetFloat(amountId) - oldDefault) < kUntouchedTolerance) pending_.Follow(amountId, newDefault);
}

void ParamLinks::FollowReference() {
  const int reference = values_.GetInt(kRefFreq);
  const bool changed = reference_.Exchange(reference) != reference;
  // A restore goes on even with an unchanged reference, because userChoseA432_ may still have to
  // be updated.
  if (!changed && !IsRestoring()) return;
  if (!presetLoads_.InUse()) userChoseA432_ = reference == kReferenceA432;
  // A stored sound brings its own master tune, which must not be replaced here.
  if (!IsRestoring()) pending_.Follow(kMasterTune, reference == kReferenceA432 ? kA432Cents : 0);
}
