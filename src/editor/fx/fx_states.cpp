/*
 * Judges from the parameters, tempo and sample rate what the rack should warn of or grey, and
 * carries the verdicts to the bitcrusher, delay and compressor cards. SyncEngineStates does the
 * carrying and falls back to 48 kHz and 120 bpm when no engine is linked. The label and greying
 * helpers compare before they write, while the caption helper does not. That is why the last clip
 * state is kept in shownClip_ and compared first.
 */
#include <string>

#include "editor/fx/fx_rack.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "engine/effects/delay/delay_laws.h"
#include "model/engine_readouts.h"

// The states of the rack's controls that follow the host's sample rate and tempo as well as the parameters.

namespace editor {

DelayClipWarnings DelayClipWarningsFor(const ParamEdits& params, double tempoBpm, double sampleRate) {
  const double maxSeconds = kvnode::MaxDelaySeconds(sampleRate);
  // Half a millisecond of slack keeps a time set right at the limit from warning through rounding:
  // if the memory held 2 s, 2000.4 ms would pass and 2001 ms would warn.
  const double limitMs = maxSeconds * 1000 + 0.5;
  const int sync = params.Index(kDelaySync);
  const double syncedSeconds = sync > 0 ? kvnode::SyncedPeriodSeconds(sync, static_cast<float>(tempoBpm)) : 0;
  DelayClipWarnings warnings;
  warnings.sync = sync > 0 && syncedSeconds > maxSeconds;
  warnings.time = sync == 0 && params.Plain(kDelayTime) > limitMs;
  const int rightMode = params.Index(kDelayRMode);
  warnings.timeRight = rightMode == kvnode::kDelayRightFree && params.Plain(kDelayTimeR) > limitMs;
  // The left time in effect, synced or free, is the base of the right side's ratio modes: 600 ms
  // with a factor of 1.5 would be tested as 900 ms.
  const double leftMs = sync > 0 ? syncedSeconds * 1000 : params.Plain(kDelayTime);
  if (rightMode == kvnode::kDelayRightFree)
    warnings.rightMode = warnings.timeRight;
  else if (rightMode > 0)
    warnings.rightMode = leftMs * kvnode::DelayRightFactor(rightMode) > limitMs;
  return warnings;
}

bool CrusherRateControlsIdle(const ParamEdits& params, double sampleRate) {
  constexpr double kNoDownsampling = 0.000001, kHighestPlainRate = 48001;
  return params.Plain(kCrushSr) <= kNoDownsampling && sampleRate <= kHighestPlainRate;
}

bool CrusherNoiseShapingIdle(const ParamEdits& params) {
  constexpr double kFewestCrushedBits = 0.036;
  return params.Plain(kBitCrush) <= kFewestCrushedBits;
}

namespace {

void Label(ui::Control* control, const std::string& text) {
  // The cast yields null for a null control as well as for another type, so a parameter without a
  // knob is skipped.
  if (auto* knob = dynamic_cast<Knob*>(control); knob && knob->Label() != text) knob->SetLabel(text);
}

void Caption(ui::Control* control, bool clip) {
  if (auto* chooser = dynamic_cast<Dropdown*>(control)) chooser->SetCaption(clip ? std::string(kClipMark) : "");
}

void Inactive(ui::Control* control, bool inactive) {
  if (control && control->IsInactive() != inactive) control->SetInactive(inactive);
}

}  // namespace

void FxRackSection::SyncEngineStates() {
  const ParamEdits* params = Links().params;
  if (!params) return;
  const EngineReadouts* engine = Links().engine;
  const double sampleRate = engine ? engine->sampleRate.Get() : 48000;
  const double tempo = engine ? engine->tempoBpm.Get() : 120;

  const Card& crusher = cards_[FxId::Bitcrusher];
  const bool rateIdle = CrusherRateControlsIdle(*params, sampleRate);
  for (ParamId id : {kCrushHold, kCrushAa, kCrushStereo}) Inactive(crusher.Find(id), rateIdle);
  Inactive(crusher.Find(kCrushNs), CrusherNoiseShapingIdle(*params));

  const Card& delay = cards_[FxId::Delay];
  const DelayClipWarnings clip = DelayClipWarningsFor(*params, tempo, sampleRate);
  // Written only when they change: a caption redraws its chooser.
  if (clip.sync != shownClip_.sync) Caption(delay.Find(kDelaySync), clip.sync);
  if (clip.rightMode != shownClip_.rightMode) Caption(delay.Find(kDelayRMode), clip.rightMode);
  // Stored after both comparisons; stored earlier, it would make them find no difference and leave
  // the captions stale.
  shownClip_ = clip;
  Label(delay.Find(kDelayTime), (clip.time ? std::string(kClipMark) : std::string()) + "Time");
  Label(delay.Find(kDelayTimeR), (clip.timeRight ? std::string(kClipMark) : std::string()) + "Time R");

  // The first band's upward knobs stand for the whole compressor while it has one band.
  const Card& compressor = cards_[FxId::Compressor];
  const bool bands = params->Index(kCompMultiband) != 0;
  Label(compressor.Find(kCompLoUpThr), bands ? "Low Up Thr" : "Up Thr");
  Label(compressor.Find(kCompLoUpRatio), bands ? "Low Up Ratio" : "Up Ratio");
}

}  // namespace editor
