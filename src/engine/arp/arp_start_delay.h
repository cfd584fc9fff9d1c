#pragma once

#include "engine/arp/arp_keys.h"
#include "engine/arp/arp_output.h"

namespace kvnode {

/// The wait between the first key and the first step, during which the held chord can sound as it is.
class ArpStartDelay {
 public:
  explicit ArpStartDelay(ArpOutput& output) : output_(output) {}

  void Start(double samples);
  /// Brings the sounding notes into line with the keys.
  void Sound(const ArpHeldNotes& held, int transpose);
  void EndSlice(int samples) { samplesLeft_ -= samples; }
  /// Ends the wait and its notes.
  void Stop();

  bool IsWaiting() const { return waiting_; }
  /// From the start of the slice.
  double SamplesLeft() const { return samplesLeft_; }

 private:
  static constexpr int kMaxNotes = 16;

  ArpOutput& output_;
  bool waiting_ = false;
  double samplesLeft_ = 0;
  FixedVector<int, kMaxNotes> sounding_;
};

}  // namespace kvnode
