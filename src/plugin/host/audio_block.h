#pragma once

#include <span>

#include "base/fixed_vector.h"
#include "dsp/stereo_span.h"
#include "model/time_info.h"
#include "plugin/host/midi_message.h"

inline constexpr int kMaxBlockFrames = 8192;

/// What the host has promised for the blocks to come.
struct ProcessSetup {
  double sampleRate = 44100;  ///< Finite and at least 1000.
  int maxBlockFrames = 512;   ///< 1..kMaxBlockFrames. Only a hint: hosts do break this promise.
  bool inputConnected = false;
};

/// The messages that the plug-in sends during one block, in any order.
using MidiOutput = FixedVector<MidiMessage, 2304>;

/// One call of the audio thread, the same whatever the host or device.
struct AudioBlock {
  /// Both null when there is no input. They never overlap the output, and may hold non-finite samples.
  const float* inputLeft = nullptr;
  const float* inputRight = nullptr;
  /// Never null, and 0..kMaxBlockFrames long. The plug-in writes every sample.
  kvnode::StereoSpan output;
  /// In time order, with offsets inside the block (0 in an empty one).
  std::span<const MidiMessage> midiIn;
  /// Never null; empty on entry.
  MidiOutput* midiOut = nullptr;
  TimeInfo time;
  /// The host renders to a file, and waits for as long as a block takes.
  bool offline = false;
};
