/*
 * Turns the song position into a phase and a whole cycle count for each LFO. Update checks whether
 * the position follows on from the previous sub-block, stores it, then places each LFO by its sync
 * division, its own advance or its rate.
 */
#include "engine/mapping/transport_lock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/params/param_families.h"
#include "model/routes/param_dests.h"

namespace kvnode {
namespace {

constexpr double kBeatTolerance = 1e-9;

double SyncedCycles(const TimeInfo& time, int division) {
  const double bar = BeatsPerBar(time.numerator, time.denominator);
  const double length = TempoDivisionBeats(division, bar);
  // A cycle of one bar keeps to the host's bar lines, which a change of time signature moves off the even grid.
  const bool followsBars = std::abs(length - bar) < kBeatTolerance && time.lastBar >= 0;
  if (!followsBars || time.ppqPos < time.lastBar) return time.ppqPos / length;
  // Whole bars up to the last bar line, plus the part since then. In 4/4, a bar line at beat 8 and
  // a position of 9 give 2 + 0.25.
  return std::floor(time.lastBar / bar) + std::fmod((time.ppqPos - time.lastBar) / bar, 1);
}

// A free LFO is placed at its own rate, its modulation included: nothing else gives the lock a rate.
double FreeCycles(const TimeInfo& time, int index, const TestParams& params) {
  const float offset = params.modOffset[ModDestForParam(kLfoIds.rate[index])];
  return ModulatedLfoRate(params.lfo[index].plain.rateHz, offset) * time.ppqPos * 60 / TempoOrDefault(time.tempo);
}

void SetLock(LfoSettings& lfo, double cycles) {
  // Rounding down keeps the phase from going negative: -0.25 cycles become phase 0.75 in cycle -1.
  const double whole = std::floor(cycles);
  lfo.lockPhase = static_cast<float>(cycles - whole);
  lfo.lockCycles = static_cast<int>(std::min<double>(whole, std::numeric_limits<int>::max()));
}

}  // namespace

bool LfoTransportLock::IsContinuous(const TimeInfo& time) const {
  const double error = std::abs(time.ppqPos - (lastPosition_ + lastBlockBeats_));
  return lastPosition_ >= 0 && error <= std::max(lastBlockBeats_ / 2, kBeatTolerance);
}

void LfoTransportLock::Update(const TimeInfo& time, double sampleRate, int frames, TestParams& params) {
  const bool hasPosition = time.HasSongPosition();
  // Must run before the next two assignments, which overwrite the values it compares with.
  const bool continuous = IsContinuous(time);
  lastPosition_ = hasPosition ? time.ppqPos : -1;
  lastBlockBeats_ = frames * TempoOrDefault(time.tempo) / (60 * std::max(sampleRate, 1.0));

  for (int i = 0; i < kNumLfos; ++i) {
    LfoSettings& lfo = params.lfo[i];
    if (!hasPosition) {
      lfo.lockPhase = -1;
      lfo.lockCycles = 0;
    } else if (lfo.sync > 0) {
      SetLock(lfo, SyncedCycles(time, lfo.sync));
    } else {
      // `ranFree_` still describes the previous sub-block here, so an LFO just switched from
      // synced to free is placed anew.
      freeCycles_[i] = continuous && ranFree_[i] ? freeCycles_[i] + lfo.cyclesAdvanced : FreeCycles(time, i, params);
      SetLock(lfo, freeCycles_[i]);
    }
    ranFree_[i] = hasPosition && lfo.sync == 0;
  }
}

}  // namespace kvnode
