/*
 * Hands out the steps of a pattern, chain or song one at a time. A caller seeks to a place in the
 * run, then calls TakeStep, which moves to the next pattern once the current one is used up and
 * leaves the reading to ReadStep. StepIndex turns the count of steps taken into a step number, for
 * forward, reversed or random order. The score is read afresh on every call, so the bank can
 * change between steps, and Follow restarts a place that no longer fits it.
 */
#include "engine/arp/arp_cursor.h"

#include <cmath>

#include "dsp/xorshift.h"

namespace kvnode {
namespace {

int LengthOf(const ArpScore& score, int slot) { return score.bank.slots[slot].pattern.Length(); }

/// Holds each value of a step within its lane's window at `position` (0..1) along the pattern.
ArpStep WithinWindows(ArpStep step, const ArpSlot& slot, float position, bool fixedNotes) {
  const auto limitUnit = [&](int lane, float& value) {
    const auto [low, high] = slot.laneRanges[lane].Get().LimitsAt(position);
    value = std::clamp(value, low, high);
  };
  const auto limitWhole = [&](int lane, int& value, int bottom, int top) {
    const ArpLaneRange range = slot.laneRanges[lane];
    if (range.IsFull()) return;
    const auto [low, high] = range.LimitsAt(position);
    value =
        std::clamp<int>(value, std::lround(bottom + (top - bottom) * low), std::lround(bottom + (top - bottom) * high));
  };
  limitUnit(kArpRangeVelocity, step.level);
  for (int i = 0; i < kArpModLanes; ++i) limitUnit(kArpRangeMod1 + i, step.mod[i]);
  limitWhole(kArpRangeGate, step.gate, 0, kMaxArpStepGate);
  limitWhole(kArpRangeChance, step.chance, 0, 100);
  // With fixed notes the pattern editor shows the octave in the pitch lane's place, and its window is drawn over that.
  if (!fixedNotes) limitWhole(kArpRangePitch, step.pitch, -12, 12);
  limitWhole(kArpRangeDelay, step.delay, -kMaxArpStepDelayMs, kMaxArpStepDelayMs);
  // A gate window may reach down to 0, so the shortest gate is enforced after it.
  step.gate = std::max(step.gate, kMinArpStepGate);
  return step;
}

}  // namespace

void ArpCursor::Seek(int64_t step, const ArpScore& score) {
  *this = {};
  const std::optional<int> single = SinglePattern(score);
  if (!single) return SeekInSequence(step, score);
  pattern_ = *single;
  const int length = LengthOf(score, pattern_);
  stepsInPattern_ = step % length;
  // With length 8, step 12 is the fifth step of pass 12 / 8 = 1, an odd pass, which "Fwd/Rev"
  // plays backwards.
  oddPasses_[pattern_] = score.settings.forwardReverse && step / length % 2 != 0;
}

void ArpCursor::SeekInSequence(int64_t step, const ArpScore& score) {
  // The editor may change the list or a length meanwhile, so each is read once.
  const ArpSequence sequence = score.bank.PlayingSequence();
  std::array<int, kMaxArpSongLength> lengths{};
  int total = 0;
  for (int i = 0; i < sequence.Count(); ++i) total += lengths[i] = LengthOf(score, sequence[i]);
  if (total == 0) return;

  // With lengths 4 and 8, step 18 gives 18 % 12 = 6; taking off the first 4 leaves step 2 of chain
  // position 1.
  for (stepsInPattern_ = step % total; stepsInPattern_ >= lengths[chainPosition_]; ++chainPosition_)
    stepsInPattern_ -= lengths[chainPosition_];
  pattern_ = sequence[chainPosition_];
  if (!score.settings.forwardReverse) return;
  // Entries before the current position have been played once more than the rest. A pattern may
  // stand in the list several times, so the parities of its entries are combined by XOR.
  for (int i = 0; i < sequence.Count(); ++i) oddPasses_[sequence[i]] ^= (step / total + (i < chainPosition_)) % 2 != 0;
}

std::optional<ArpPlayedStep> ArpCursor::TakeStep(const ArpScore& score) {
  // ReadStep counts ahead, so a multiple of the length means that the last step has been given
  // out. The test for 0 keeps a fresh start from counting as an end.
  if (stepsInPattern_ > 0 && stepsInPattern_ % LengthOf(score, pattern_) == 0) {
    const Place next = NextPlace(score);
    // Position 0 comes next after a single pattern and after the last entry of a list. Nothing is
    // changed before returning, so asking again gives the same answer.
    if (!score.settings.loop && next.chainPosition == 0) return std::nullopt;
    oddPasses_[pattern_] ^= score.settings.forwardReverse;
    // A pattern that follows itself keeps counting, which gives random order new places to hash on
    // the next pass. This must be compared before `pattern_` is overwritten.
    if (next.pattern != pattern_) stepsInPattern_ = 0;
    pattern_ = next.pattern;
    chainPosition_ = next.chainPosition;
  }
  return ReadStep(score);
}

ArpPlayedStep ArpCursor::TakeStepAt(int step, const ArpScore& score) {
  stepsInPattern_ = step;
  return ReadStep(score);
}

void ArpCursor::Follow(const ArpScore& score) {
  const std::optional<int> single = SinglePattern(score);
  if (single ? *single != pattern_ : !IsInSequence(score.bank.PlayingSequence())) Seek(0, score);
}

void ArpCursor::FollowMove(ArpSlotMove move) {
  if (move.from < 0) return;
  // The pass parities are indexed by slot, so they move along with the pattern; the chain position
  // counts list entries and stays.
  pattern_ = RemapMovedPattern(pattern_, move.from, move.to);
  MoveSlotItem(oddPasses_, move.from, move.to);
}

/// The one pattern that repeats; nothing while a chain or song plays.
std::optional<int> ArpCursor::SinglePattern(const ArpScore& score) {
  if (score.morph.forcedPattern) return score.morph.forcedPattern;
  if (const int solo = score.bank.soloPattern; solo >= 0 && solo < kNumArpPatterns) return solo;
  if (score.bank.PlayingSequence().IsEmpty()) return score.bank.ArpPatternIndex();
  return std::nullopt;
}

ArpCursor::Place ArpCursor::NextPlace(const ArpScore& score) const {
  if (const std::optional<int> single = SinglePattern(score)) return {*single};
  const ArpSequence& sequence = score.bank.PlayingSequence();
  // Wraps to the start after the last entry, and also when the list no longer has the current
  // pattern at this position.
  const int position = IsInSequence(sequence) && chainPosition_ + 1 < sequence.Count() ? chainPosition_ + 1 : 0;
  return {sequence[position], position};
}

bool ArpCursor::IsInSequence(const ArpSequence& sequence) const {
  return chainPosition_ < sequence.Count() && sequence[chainPosition_] == pattern_;
}

int ArpCursor::StepIndex(int length, const ArpScore& score) const {
  const ArpSettings& settings = score.settings;
  if (settings.randomOrder) {
    // A hash and not a stream, so that the same place always gives the same step.
    const uint32_t place = chainPosition_ * 0x85EBCA6Bu ^ static_cast<uint32_t>(stepsInPattern_) * 0x9E3779B9u;
    return static_cast<int>(MixBits(MixBits(place) ^ score.randomOrderSeed) % length);
  }
  const int forward = static_cast<int>(stepsInPattern_ % length);
  // Two reversals cancel out: with `reverse` set, the odd passes of "Fwd/Rev" run forwards.
  // Backwards, place 2 of 8 reads step 5.
  const bool backwards = settings.reverse != (settings.forwardReverse && oddPasses_[pattern_]);
  return backwards ? length - 1 - forward : forward;
}

ArpPlayedStep ArpCursor::ReadStep(const ArpScore& score) {
  const ArpSlot& slot = score.bank.slots[pattern_];
  const ArpPattern* source = &slot.pattern;
  int length = source->Length();
  int index = StepIndex(length, score);
  ++stepsInPattern_;
  // The morph source replaces the step's content, while the windows and the mute still come from
  // the slot. Its pattern may be shorter, hence the wrap of the index.
  if (score.morph.stepSource && StepInDensity(index, length, score.morph.fader)) {
    source = score.morph.stepSource;
    length = source->Length();
    index %= length;
  }
  const float position = static_cast<float>(index) / std::max(length - 1, 1);
  ArpStep step = WithinWindows(source->Step(index), slot, position, score.settings.fixedNotes);
  step.on = step.on && !slot.muted;
  return {step, index};
}

}  // namespace kvnode
