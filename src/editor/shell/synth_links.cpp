/*
 * Answers the editor's questions about parameters, modulation and sound, and paces its animations.
 * Parameter facts come from the parameter table, live values from the engine's readouts, and
 * pacing from the scene's clock.
 */
#include "editor/shell/synth_links.h"

#include <algorithm>

#include "editor/shell/modal_overlays.h"
#include "model/params/param_info.h"
#include "model/params/param_text.h"
#include "model/routes/param_dests.h"
#include "plugin/ostralune.h"

namespace {

ParamId ToId(int param) { return static_cast<ParamId>(param); }

}  // namespace

bool SynthParamFacts::Exists(int param) const { return param >= 0 && param < kNumParams; }

// Needs a number that Exists accepts. A continuous parameter reports step 0.
editor::ParamFacts::Range SynthParamFacts::GetRange(int param) const {
  const ParamInfo& info = GetParamInfo(ToId(param));
  return {
      .min = info.min, .max = info.max, .step = info.IsStepped() ? info.step : 0, .defaultValue = info.defaultValue};
}

std::string SynthParamFacts::Name(int param) const { return GetParamInfo(ToId(param)).name; }

std::string SynthParamFacts::DisplayText(int param, double plain) const {
  return ParamDisplayText(ToId(param), plain, plugin_.TextContext());
}

std::string SynthParamFacts::Unit(int param) const { return GetParamInfo(ToId(param)).label; }

double SynthParamFacts::ToPlain(int param, double normalized) const {
  return GetParamInfo(ToId(param)).FromNormalized(normalized);
}

double SynthParamFacts::ToNormalized(int param, double plain) const {
  return GetParamInfo(ToId(param)).ToNormalized(plain);
}

int SynthLiveValues::ModDestFor(int param) const { return Index(ModDestForParam(param)); }

editor::ModReadout SynthLiveValues::Modulation(int destination) const {
  const auto& destinations = plugin_.Engine().Readouts().destinations;
  // Destination 0 counts as none, like one past the end, and gets an empty readout.
  if (destination <= 0 || destination >= static_cast<int>(destinations.size())) return {};
  const ModDestReadout& readout = destinations[static_cast<size_t>(destination)];
  return {.offset = readout.offset, .depth = readout.range, .low = readout.low, .high = readout.high};
}

// Notices new blocks only when called, and stamps them with the time of that call. Stamped at 1000
// ms, the engine still counts as audible at 1400 and no longer at 1401.
bool SynthLiveValues::EngineAudible() {
  const EngineReadouts& readouts = plugin_.Engine().Readouts();
  const int64_t now = scene_.NowMs();
  if (const uint64_t blocks = readouts.renderedBlockCount; blocks != blocksSeen_) {
    blocksSeen_ = blocks;
    lastBlockMs_ = now;
  }
  return readouts.active && now - lastBlockMs_ <= kAudibleWithinMs;
}

// Due once per time bucket, not a full period after the last tick: with a period of 50, ticks at
// 1049 (bucket 20) and 1050 (bucket 21) are both due.
bool ShellHooks::AnimTickDue(const ui::Control& control, int periodMs) {
  if (IsCoveredByOverlay(control)) return false;
  // Keys are addresses that are only compared, so entries may outlast their controls; clearing
  // makes each control due again at once.
  if (lastBuckets_.size() > kMostPacedControls) lastBuckets_.clear();
  const int64_t bucket = scene_.NowMs() / std::max(periodMs, 1);
  const auto [place, added] = lastBuckets_.try_emplace(&control, bucket);
  if (!added && place->second == bucket) return false;
  place->second = bucket;
  return true;
}

bool ShellHooks::IsCoveredByOverlay(const ui::Control& control) const { return overlays_.Covers(control); }
