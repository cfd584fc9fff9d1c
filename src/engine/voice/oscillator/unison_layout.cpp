/*
 * Works out the pitch ratio, channel gains, position offset and warp depth of each copy in a
 * unison stack. `StartNote` draws the random offsets from hashes rather than a running generator,
 * so equal identities give equal stacks. `Update` then takes the detune, pan and gain pattern,
 * places pitches and gains from it, and places positions last; it returns early when nothing has
 * changed. The free functions at the end give drift seeds and start phases without touching the
 * layout.
 */
#include "engine/voice/oscillator/unison_layout.h"

#include <algorithm>
#include <numeric>

#include "dsp/fast_math.h"
#include "dsp/float8.h"
#include "engine/core/settings/osc_settings.h"

namespace kvnode {
namespace {

/// The ratio of each pair of copies, for each "Unison Stack" choice.
constexpr float kChordStacks[][kMaxUnisonCopies / 2] = {
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 2, 4, 8, 1, 2, 4, 8},
    {1, 1.4983f, 2, 2.9966f, 1, 1.4983f, 2, 2.9966f},
    {1, 1.2599f, 1.4983f, 2, 1, 1.2599f, 1.4983f, 2},
    {1, 1.1892f, 1.4983f, 2, 1, 1.1892f, 1.4983f, 2},
    {1, 2, 3, 4, 5, 6, 7, 8},
    {1, 1.18921f, 1.33484f, 1.5874f, 2.11893f, 1, 1.18921f, 1.33484f},
    {1, 1.61803f, 2.61803f, 4.23607f, 1, 1.61803f, 2.61803f, 4.23607f},
    {1, 1.5708f, 3.14159f, 4.71239f, 1, 1.5708f, 3.14159f, 4.71239f},
    {1, 1.18921f, 1.41421f, 1.68179f, 1, 1.18921f, 1.41421f, 1.68179f},
};

constexpr UnisonLayout::PerCopy kScatteredPhases = {0,         0.256701f, 0.923271f, 0.835892f, 0.678581f, 0.607404f,
                                                    0.582931f, 0.524143f, 0.733031f, 0.28223f,  0.470271f, 0.562335f,
                                                    0.366951f, 0.202171f, 0.387818f, 0.654122f};
constexpr UnisonLayout::PerCopy kFibonacci = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987};

constexpr float kLevelScatterDepth = 0.5f, kPositionScatterDepth = 0.4f;

std::uint32_t CopyKey(int lane, int oscillator, int copy) {
  return static_cast<std::uint32_t>(lane * 40503 + copy * 4793 + oscillator * 27149) ^ 0xBA55;
}

// The remainder is 0..2000, so the result runs from -1 to 1 in steps of 0.001.
float BipolarFromKey(std::uint32_t key) { return static_cast<float>(static_cast<int>(key % 2001) - 1000) * 0.001f; }

/// Gaps that grow as the Fibonacci numbers do, from 0 for the first copy to 1 for the last.
float FibonacciSpreadPosition(int copy, int count) {
  // Each copy sits in the middle of its own Fibonacci-sized stretch. Three copies have stretches
  // 1, 1 and 2 with centres 0.5, 1.5 and 3, which scale to 0, 0.4 and 1. A count of 1 would divide
  // 0 by 0; `PlacePositions` returns before that.
  const auto centre = [](int index) {
    return std::accumulate(kFibonacci.begin(), kFibonacci.begin() + index, kFibonacci[index] / 2);
  };
  return (centre(copy) - centre(0)) / (centre(count - 1) - centre(0));
}

}  // namespace

// Four copies use pairs 0, 0, 1, 1, and five use 0, 1, 1, 2, 2. A stack outside the table takes
// the nearest row.
float UnisonStackRatio(int stack, int copy, int count) {
  // The lone centre of an odd stack has the first ratio to itself.
  const int pair = std::min(copy + count % 2, kMaxUnisonCopies - 1) / 2;
  return kChordStacks[std::clamp<int>(stack, 0, std::size(kChordStacks) - 1)][pair];
}

void UnisonLayout::StartNote(const StackIdentity& identity) {
  for (int copy = 0; copy < kMaxUnisonCopies; ++copy) {
    const std::uint32_t key = CopyKey(identity.lane, identity.oscillator, copy) ^ (identity.note * 49842u);
    // Only the position draw includes the note's serial number. The detune repeats when the same
    // note comes back in the same lane, while the position can differ.
    const std::uint32_t place =
        (key * 739982445u) ^ (identity.noteSerial * 2135587861u) ^ (copy * 695872825u) ^ 0x51ED27;
    // Lane 0 is passed for every lane, so a copy's scatter is alike in all voices.
    scatter_[copy] = BipolarFromKey(CopyKey(0, identity.oscillator, copy));
    noteDetune_[copy] = BipolarFromKey(key);
    notePosition_[copy] = static_cast<float>(place % 10001) * 0.0001f;
  }
  // The inputs may equal those of the last note, and `Update` would then return early and leave
  // the old random offsets in the results.
  placed_ = false;
}

void UnisonLayout::Update(const UnisonInputs& inputs, const CustomUnisonTable& drawn, UnisonPatternMemo& patterns) {
  if (placed_ && inputs == inputs_) return;
  // This must be judged before `inputs_` is overwritten. The contents of `drawn` are not compared,
  // so an edited drawing is taken up only when its version or the shape changes.
  const bool newPattern = !placed_ || inputs.shape != inputs_.shape || inputs.drawnVersion != inputs_.drawnVersion;
  inputs_ = inputs;
  placed_ = true;
  if (newPattern) TakePattern(drawn, patterns);
  PlacePitchesAndGains();
  PlacePositions();
}

float UnisonLayout::StackGain() const {
  // Eight drawn copies get Sqrt(2 / 8) = 0.5, two get 1.
  return inputs_.shape.mode == DetuneMode::Custom ? Sqrt(2 / static_cast<float>(Count())) : 1;
}

void UnisonLayout::TakePattern(const CustomUnisonTable& drawn, UnisonPatternMemo& patterns) {
  if (inputs_.shape.mode == DetuneMode::Custom) {
    // Entries from the count upwards keep what an earlier, larger stack left there.
    for (int copy = 0; copy < Count(); ++copy) {
      detune_[copy] = Clamp(drawn.pitch[copy], -1, 1);
      pan_[copy] = Clamp(drawn.pan[copy], -1, 1);
      gain_[copy] = Clamp01(drawn.gain[copy]);
    }
    return;
  }
  const UnisonPattern& pattern = patterns.Of(inputs_.shape);
  for (int copy = 0; copy < Count(); ++copy) {
    detune_[copy] = pattern[copy].detune;
    pan_[copy] = pattern[copy].pan;
    gain_[copy] = pattern[copy].gain;
  }
}

void UnisonLayout::PlacePitchesAndGains() {
  const float levelScatter = Count() > 1 ? inputs_.levelScatter * kLevelScatterDepth : 0;
  // Drawn pans stand as the unison editor shows them; the spread knob scales computed layouts only, and then narrows
  // every stack's image alike.
  const float panScale = inputs_.shape.mode == DetuneMode::Custom ? 1 : inputs_.panSpread;
  // Copies go through in whole groups of `kLanes`, so results beyond the count are written too and
  // carry no meaning.
  for (int first = 0; first < Count(); first += kLanes) {
    const auto load = [first](const PerCopy& values) { return Float8::Load(&values[first]); };
    const Float8 cents = load(detune_) * inputs_.detuneCents + load(noteDetune_) * inputs_.randomCents;
    Exp2<Float8>(cents / 1200.0f).Store(&ratio_[first]);

    // The two angles add up to a quarter cycle, so the squares of both gains sum to the square of
    // `gain`. Pan 0 gives 0.707 on each side; pan -1 gives 1 left and 0 right. The clamp keeps a
    // drawn pan plus the oscillator's pan within that quarter.
    const Float8 pan = Clamp(load(pan_) * panScale + inputs_.drawnPan, -1.0f, 1.0f);
    // At full scatter a copy's gain varies by up to half, from 0.5 to 1.5 times; a lone copy is
    // left as it is.
    const Float8 gain = load(gain_) * (1.0f + load(scatter_) * levelScatter);
    (gain * SinCycles<Float8>((1.0f - pan) / 8.0f)).Store(&leftGain_[first]);
    (gain * SinCycles<Float8>((1.0f + pan) / 8.0f)).Store(&rightGain_[first]);
    (1.0f + load(scatter_) * inputs_.warpSpread).Store(&warpDepth_[first]);
  }
  // This has to follow the loop above, which sets `ratio_` afresh; run twice, it would apply the
  // chord twice.
  for (int copy = 0; copy < Count(); ++copy) ratio_[copy] *= UnisonStackRatio(inputs_.chordStack, copy, Count());
}

void UnisonLayout::PlacePositions() {
  positionOffset_ = {};
  // Returning for fewer than two copies also keeps `SpreadPlace` from dividing by a count of 0.
  if (Count() < 2 || (inputs_.positionSpread == 0 && inputs_.positionScatter == 0)) return;
  for (int copy = 0; copy < Count(); ++copy) {
    positionOffset_[copy] =
        SpreadPlace(copy) * inputs_.positionSpread + scatter_[copy] * inputs_.positionScatter * kPositionScatterDepth;
  }
}

/// In -0.5..0.5.
float UnisonLayout::SpreadPlace(int copy) const {
  const int count = Count();
  if (inputs_.positionMode == PositionSpread::Fibonacci) return FibonacciSpreadPosition(copy, count) - 0.5f;
  if (inputs_.positionMode == PositionSpread::Linear)
    return static_cast<float>(copy) / static_cast<float>(count - 1) - 0.5f;
  // Subtracting the mean keeps the stack centred on the set position: draws of 0.2 and 0.6 become
  // -0.1 and 0.1.
  const float sum = std::accumulate(notePosition_.begin(), notePosition_.begin() + count, 0.0f);
  return (notePosition_[copy] - sum / static_cast<float>(count)) / 2;
}

float UnisonDriftSeed(const StackIdentity& identity, int copy) {
  // The note plays no part, so a copy drifts at the same rate in every note of its lane.
  return BipolarFromKey(CopyKey(identity.lane, identity.oscillator, copy)) / 2 + 0.5f;
}

float UnisonPhaseHash(const StackIdentity& identity, int copy) {
  std::uint32_t hash = identity.note * 668265263u - copy * 1028477379u - identity.lane * 1640531535u -
                       identity.oscillator * 2048144777u + 1383181881u;
  hash = (hash ^ (hash >> 15)) * 739982445u;
  hash = (hash ^ (hash >> 12)) * 695872825u;
  // Dropping 8 bits leaves 24, which a float holds exactly, so the phase stays below 1 and is not
  // rounded up to it.
  return static_cast<float>((hash ^ (hash >> 15)) >> 8) * 0x1p-24f;
}

float UnisonEvenPhase(float spread, int copy, int count) {
  // Four copies at a spread of 1 start at 0, 0.125, 0.25 and 0.375.
  return spread * 0.5f * static_cast<float>(copy) / static_cast<float>(count);
}

float UnisonPhaseFan(float spread, int copy, int count) {
  constexpr float kFullFanSpread = 0.1f;
  // At a spread of 0.05 the two are mixed half and half: copy 1 of 4 lies between 0.2567 and
  // 0.00625, at about 0.131.
  return Lerp(kScatteredPhases[copy], UnisonEvenPhase(spread, copy, count), Min(Abs(spread) / kFullFanSpread, 1));
}

}  // namespace kvnode
