#pragma once

#include <array>
#include <cstdint>

#include "engine/voice/lane_mod_sums.h"
#include "engine/voice/lanes.h"

// What a voice group hands to its oscillator bank, its noise generator and its filter slots. Each of the three reads
// its own settings from `params` and its own slots from `mod`. The group calls them in this order:
//
//   every chunk:  UpdateParams(context); UpdateLane(context, lane, note) for each sounding lane; Render(chunk, ...)
//   a note-on:    UpdateParams(context) if no other lane sounds; StartNote(context, lane, note, start)
//   a lane's end: StopLane(lane)
//
// A legato change of note has no call of its own: it shows in the next `UpdateLane`.
namespace kvnode {

struct TestParams;

/// The state of the group at a parameter update, a lane update or a note start.
struct GroupContext {
  const TestParams& params;
  const LaneModSums& mod;
  /// The lanes that sound. In `StartNote` it includes the starting lane; in the `UpdateParams` of a note-on it does
  /// not, so it is empty when a silent group wakes up and changes need no fade.
  LaneSet active;
  /// The group has just woken up: values smoothed from chunk to chunk start at their targets.
  bool snap = false;
  /// Length of the chunk about to be rendered; the nominal chunk length at a note-on.
  int frames = kMaxVoiceChunk;
  /// Share of the gap that a value smoothed once per chunk closes, for a response of 0.3 (lane values) and of 0.2
  /// (group values) per nominal chunk. Both are 1 while `snap` is set.
  float laneSmoothing = 1.0f;
  float groupSmoothing = 1.0f;
  /// The smoothed pitch wheel, and the oscillators it bends (bit 0 is oscillator 1). It always bends the noise sample.
  float bendSemitones = 0.0f;
  float bendRatio = 1.0f;
  unsigned bendMask = 7;
  /// The group has no routes, so every slot of `mod` holds exactly 0.
  bool unrouted = false;
};

/// What the voice decides for one of its oscillators.
struct LaneOscillator {
  /// Offset from `LaneNote::frequencyHz`, -12200 to 12200: fine, semitone and step settings with their modulation,
  /// keytrack, glide, master tune, pitch modulation and per-note bend. The pitch wheel is not in it. Changes of
  /// 0.01 cents or less are held back, so it can be compared exactly.
  float pitchCents = 0.0f;
  /// Slow analogue drift and the voice's own tolerance, as a factor on the frequency of the oscillator and its sub.
  float driftRatio = 1.0f;
  /// Factor on the sub oscillator's frequency alone: its pitch modulation, and a glide that only one of the two takes.
  float subRatio = 1.0f;
  /// Factor on the oscillator's level: 0 when this note must not sound on it (switched off, muted by a solo, outside
  /// its key range, kept from the arpeggiator, played by another voice role), else the voice's tolerance around 1.
  float levelFactor = 1.0f;
  /// False for the oscillators that a fixed tone leaves out.
  bool enabled = true;
};

/// The note that a lane plays, as its voice sees it in this chunk.
struct LaneNote {
  int note = -1;
  float velocity = 0.0f;
  /// The note's target frequency, from the tuning in force.
  float frequencyHz = 0.0f;
  /// Distance of the tuned note from equal temperament, for sources that are pitched by note number (samples, grains,
  /// the noise sample); and the same for middle C.
  float tuningCents = 0.0f;
  float middleCTuningCents = 0.0f;
  /// The "Octave" shift. `frequencyHz` has it already; sources pitched by note number add it. 0 for a fixed tone.
  float octaveCents = 0.0f;
  /// "Master Tune", which `pitchCents` has already. 0 for a fixed tone.
  float masterTuneCents = 0.0f;
  /// Where the glide of oscillator 1 stands, relative to the target. The noise sample follows it.
  float glideCents = 0.0f;
  /// The gliding note's height above middle C, for key tracking.
  float octavesAboveRoot = 0.0f;
  /// The voice's tolerance, as a factor on every filter cutoff.
  float cutoffFactor = 1.0f;
  /// The pitch in semitones that envelope times track, and the voice's tolerance as a factor on their speed.
  float envelopePitch = 60.0f;
  float envelopeSpeedFactor = 1.0f;
  /// A fixed tone (a tone pad), which has no noise.
  bool fixedTone = false;
  std::array<LaneOscillator, kVoiceOscillators> osc;
};

/// How a note begins. `GroupContext::mod` already holds the routes' sums for the new note.
struct NoteStartInfo {
  /// The lane was silent, so everything in it starts from scratch.
  bool fresh = true;
  /// A mono, legato or layer note played into a sounding lane, which keeps its running state.
  bool connected = false;
  /// No other lane sounds and this one is fresh: deferred changes can be applied without a fade.
  bool firstInGroup = false;
  /// The voice was idle or finished, so retriggered unison phases start anew.
  bool voiceWasIdle = true;
  /// Counts the engine's notes; seeds what is drawn anew for each note.
  std::uint64_t noteSerial = 0;

  /// Smoothed lane values take their targets at once.
  bool Restarts() const { return !connected; }
};

/// What changes from sample to sample within one chunk. The modulators run first, so these are complete.
struct VoiceChunk {
  int frames = 0;  // 1 to kMaxVoiceChunk
  LaneSet active;
  /// The effective velocity, 0 to 1; it glides after a connected note.
  LaneSignal velocity;
  /// The sums of `slot::kOscShapeAmount`.
  std::array<LaneSignal, kVoiceOscillators> shapeAmountMod;
  /// The sums of `slot::kFilterCutoff`. The right ones are written only while `stereoMod` is set.
  std::array<LaneSignal, kVoiceFilters> cutoffModLeft, cutoffModRight;
  /// A stereo LFO or an inverted route makes the two channels' modulation differ.
  bool stereoMod = false;
  /// The three filter envelopes, 0 to 1. One that no amount and no route uses moves only from chunk to chunk.
  std::array<LaneSignal, kVoiceFilters> filterEnvelope;
};

}  // namespace kvnode
