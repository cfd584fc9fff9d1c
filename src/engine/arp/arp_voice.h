#pragma once

#include <limits>

#include "base/fixed_vector.h"
#include "engine/arp/arp_output.h"
#include "engine/arp/arp_settings.h"

namespace kvnode {

inline constexpr double kArpNever = std::numeric_limits<double>::infinity();

/// What a step sounds: its note with the chord on it, their gate and their ratchet. Moments and lengths are shares of
/// the running step, so they stretch with it.
class ArpVoice {
 public:
  struct Articulation {
    double start = 0;
    double gate = 1;  ///< Of each repeat's share of the step.
    int repeats = 1;
    bool tiedToNext = false;  ///< The last repeat does not end by itself.
  };

  explicit ArpVoice(ArpOutput& output) : output_(output) {}

  /// `chordShape` is a value of "Arp Chord Shape".
  void Play(const ArpNote& root, int chordShape, const ChordCents& myChord, const Articulation& articulation);
  /// Lets what sounds go on until the next step ends it.
  void Hold();
  /// The grid has moved and now stands at `progress`: the repeats are dropped, and the gate counts from here.
  void Rebase(double progress);
  void Stop();

  bool IsSounding() const { return !sounding_.empty(); }
  /// The moment of the next gate end or repeat, or `kArpNever`.
  double NextEvent() const { return std::min(gateEnd_, nextRepeat_); }
  void PlayEvent();

 private:
  static constexpr int kMaxNotes = 1 + kMaxChordNotes;

  void Strike(double moment);
  void ReleaseNotes();

  ArpOutput& output_;
  FixedVector<ArpNote, kMaxNotes> notes_;
  FixedVector<int, kMaxNotes> sounding_;
  Articulation articulation_;
  int repeatsLeft_ = 0;
  double gateEnd_ = kArpNever;
  double nextRepeat_ = kArpNever;
};

}  // namespace kvnode
