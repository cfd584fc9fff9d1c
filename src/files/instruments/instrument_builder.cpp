#include "files/instruments/instrument_builder.h"

#include <algorithm>
#include <climits>

#include "base/text.h"
#include "dsp/scalar.h"
#include "files/instruments/stored_path.h"

const LoadedSample* InstrumentBuilder::FindSample(const std::string& stored) {
  auto found = samples_.find(stored);
  if (found == samples_.end()) {
    if (sources_.cancelled()) return nullptr;
    found = samples_.emplace(stored, sources_.loadSample(ResolveStoredPath(sources_.folder, stored))).first;
    if (!found->second) result_.warnings.push_back(found->second.GetError().message);
    ReportProgress();
  }
  return found->second ? &*found->second : &missing_;
}

void InstrumentBuilder::ExpectSamples(int total) {
  expected_ = std::max(total, 0);
  ReportProgress();
}

void InstrumentBuilder::CountOwnSample() {
  ++ownSamples_;
  ReportProgress();
}

void InstrumentBuilder::ReportProgress() const {
  const int done = static_cast<int>(samples_.size()) + ownSamples_;
  if (sources_.progress) sources_.progress(done, std::max(expected_, done));
}

void InstrumentBuilder::AddZone(kvnode::Zone zone, int region) {
  zone.regionIndex = region;
  zone.rrGroup = region + 1;
  if (!zone.sample && !zone.streamSample)
    result_.missingZones.push_back(std::move(zone));
  else
    result_.instrument.AddZone(std::move(zone));
}

void InstrumentBuilder::NoteIgnored(const std::string& opcode) {
  if (std::ranges::find(result_.ignoredOpcodes, opcode) == result_.ignoredOpcodes.end())
    result_.ignoredOpcodes.push_back(opcode);
}

Result<LoadedInstrument> InstrumentBuilder::Finish() {
  if (sources_.cancelled()) return Error{"The load was cancelled."};
  if (!result_.instrument.zones.empty()) return std::move(result_);
  if (result_.warnings.empty() && !result_.ignoredOpcodes.empty())
    return Error{"The instrument has nothing that the sampler can play. It asks for " +
                 Join(result_.ignoredOpcodes, ", ") + "."};
  if (result_.warnings.empty()) return Error{"The instrument has nothing to play."};
  return Error{"None of the instrument's samples could be loaded. " + result_.warnings.front()};
}

void SetVelocityRange(kvnode::Zone& zone, int low, int high) {
  constexpr float kTop = 127;
  zone.velLow = low <= 1 ? 0 : low / kTop;
  // A top of exactly 1 would take in 127.
  zone.velHigh = high >= 127 ? 1 : std::min((high + 1) / kTop, std::nextafter(1.0f, 0.0f));
}

float ResonanceFromDb(float peakDb) {
  constexpr float kFlatQ = 0.7071f, kLowestQ = 0.5f, kQRange = 6.5f;
  return kvnode::Clamp01((kFlatQ * kvnode::DbToGain(peakDb) - kLowestQ) / kQRange);
}

void EnableLoop(kvnode::Zone& zone, const SampleTags& tags, bool backAndForth) {
  const auto frames = static_cast<int>(std::min<std::int64_t>(zone.FrameCount(), INT_MAX));
  const SampleLoop fallback = tags.loop.value_or(SampleLoop{0, frames});
  zone.loopStart = zone.loopStart >= 0 ? zone.loopStart : fallback.start;
  zone.loopEnd = std::min(zone.loopEnd > 0 ? zone.loopEnd : fallback.end, frames);
  zone.loopMode = zone.loopStart >= zone.loopEnd ? 0 : backAndForth ? 2 : 1;
}
