/*
 * Keeps the X-Morph fader and translates it into what an arpeggiator should do. Update advances
 * the sweep and sets position_, which MorphFor and SelectSong then read, so it has to run before
 * them in a sub-block.
 */
#include "engine/arp/arp_x_morph.h"

#include <bit>
#include <cmath>

#include "base/fixed_vector.h"

namespace kvnode {
namespace {

constexpr double kBeatsPerSweepBar = 4;

double MotionPosition(const ArpXMorphSettings& settings, double sweeps) {
  const double looped = sweeps - std::floor(sweeps), once = std::min(sweeps, 1.0);
  switch (settings.motion) {
    case ArpXMorphMotion::Manual: return settings.amount;
    case ArpXMorphMotion::Loop: return looped;
    case ArpXMorphMotion::OneShot: return once;
    case ArpXMorphMotion::Reverse: return 1 - once;
    case ArpXMorphMotion::LoopReverse: return 1 - looped;
    // Forward and back over two sweeps: 0.25 gives 0.25, 1 gives 1, and 1.5 gives 0.5.
    default: return 1 - std::abs(std::fmod(sweeps, 2) - 1);
  }
}

int BitReverse(int width, int value) {
  int reversed = 0;
  for (int bit = 0; bit < width; ++bit) reversed = reversed << 1 | (value >> bit & 1);
  return reversed;
}

int Share(int count, float fader) { return static_cast<int>(std::lround(count * fader)); }

}  // namespace

void ArpXMorph::Update(const ArpXMorphSettings& settings, bool running, double seconds, double tempoBpm) {
  // Compares with the previous settings, so it must stand before they are replaced.
  if ((running && !running_) || settings.motion != settings_.motion || settings.target != settings_.target) sweeps_ = 0;
  settings_ = settings;
  running_ = running;
  // At 120 BPM a synced bar lasts 4 * 60 / 120 = 2 seconds, so a length of 2 takes 4 seconds a
  // sweep.
  if (running) sweeps_ += seconds / (settings.length * (settings.sync ? kBeatsPerSweepBar * 60 / tempoBpm : 1));
  position_ = settings.target == ArpXMorphTarget::Off ? -1 : static_cast<float>(MotionPosition(settings, sweeps_));
}

ArpMorph ArpXMorph::MorphFor(int arp, const ArpPatternBank& bank, const ArpPattern& otherPattern) const {
  // Every target, the exchange of steps between the two included, acts on the arpeggiators that the selector names.
  if (!settings_.appliesTo[arp]) return {};
  const int a = settings_.patternA, b = settings_.patternB;
  switch (settings_.target) {
    case ArpXMorphTarget::OtherArpSteps: return {.fader = position_, .stepSource = &otherPattern};
    case ArpXMorphTarget::PatternSteps: return {position_, a, &bank.slots[b].pattern};
    // From pattern 2 to 6 a fader at 0.5 forces pattern 4; it works downwards as well.
    case ArpXMorphTarget::PatternSelect: return {position_, a + Share(b - a, position_)};
    case ArpXMorphTarget::StepStrum: return {.fader = position_, .strums = true};
    default: return {};
  }
}

void ArpXMorph::SelectSong(int arp, ArpPatternBank& bank) const {
  if (settings_.target != ArpXMorphTarget::SongSelect || !settings_.appliesTo[arp]) return;
  FixedVector<int, kNumArpSongs> filled;
  for (int song = 0; song < kNumArpSongs; ++song)
    if (!bank.songs[song].IsEmpty()) filled.Add(song);
  // Empty songs take no room on the fader: with three filled ones, 0.5 selects the second. With
  // none the current song stays.
  if (!filled.empty()) bank.currentSong = filled[Share(filled.size() - 1, position_)];
}

bool StepInDensity(int step, int length, float fader) {
  // Steps are ranked by their bit-reversed number. For length 8 the order is 0, 4, 2, 6, 1, 5, 3,
  // 7, so a fader at 0.25 lets in steps 0 and 4. Counting the smaller keys gives the rank even
  // when the length is no power of two.
  const int width = std::bit_width(static_cast<unsigned>(length - 1));
  const int key = BitReverse(width, step);
  int earlier = 0;
  for (int i = 0; i < length; ++i) earlier += BitReverse(width, i) < key;
  return earlier < Share(length, fader);
}

}  // namespace kvnode
