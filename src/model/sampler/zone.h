#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/fixed_vector.h"
#include "model/sampler/sample_block.h"
#include "model/sampler/streamed_sample.h"
#include "model/sampler/zone_modulation.h"

namespace kvnode {

enum class ZoneTrigger : std::uint8_t {
  Attack,
  Release,
  First,   ///< Only while no other note is playing.
  Legato,  ///< Only while one is.
};

/// Bit n of an articulation mask stands for articulation n.
enum class Articulation : std::uint8_t { Long, Staccato, Pizzicato, Tremolo, Accent };
inline constexpr int kNumArticulations = 5;
inline constexpr std::uint8_t kAllArticulations = 255;

enum class MicPosition : std::uint8_t { Close, Tree, Ambient, Wide };

/// One sample, with when and how the sampler plays it. Unless said otherwise -1 means "not given", and the sampler's
/// own setting holds. Quoted names are the SFZ opcodes.
struct Zone {
  static constexpr int kMaxLfos = 7;
  static constexpr int kEqBands = 3;
  static constexpr float kNoVelocityTracking = -999;

  // The sample. A streamed zone has `sample == streamSample->Head()`.
  SampleBlockRef sample;
  StreamedSampleRef streamSample;
  double sampleRate = 44100;
  std::string name;  ///< The sample's file; empty for a zone made from the loaded sample or a piece of it.

  // Where it came from.
  /// Lets a sounding voice find its zone again after an edit. `SamplerContent` numbers the zones that have 0.
  std::uint32_t id = 0;
  int regionIndex = -1;      ///< Its place in the instrument file.
  bool ownSample = false;    ///< Added by the user, not by an instrument file.
  bool ownSoundSet = false;  ///< The user has set its envelope, filter or choke group.
  bool solo = false;         ///< While any zone has this, the others are silent.

  // When it plays.
  int lowKey = 0, highKey = 127;  ///< Both inclusive.
  float velLow = 0, velHigh = 1;  ///< 0..1; the top is exclusive unless it is 1.
  bool noExtend = false;          ///< Never stands in for a key outside its range.
  ZoneTrigger trigger = ZoneTrigger::Attack;
  int section = -1;  ///< Of the orchestra; -1 for every section.
  std::uint8_t articulationMask = kAllArticulations;
  int previousKey = -1;                       ///< "sw_previous".
  int keySwitchLow = -1, keySwitchHigh = -1;  ///< "sw_lokey", "sw_hikey": the keys that are switches.
  int keySwitch = -1;                         ///< "sw_last".
  FixedVector<ControllerCondition, 8> controllerConditions;

  // Alternation. A note plays one zone of each round-robin group, group 0 included, so zones that are to sound
  // together need different groups. Groups are told apart by their whole number; at most 16 sound on one note.
  int rrGroup = 0;
  bool randomPick = false;                       ///< Its group plays in random order.
  int sequenceLength = 1, sequencePosition = 1;  ///< "seq_length", "seq_position"; counted per round-robin group.
  float randomLow = 0, randomHigh = 1;           ///< "lorand", "hirand".

  // Choking and polyphony. 0 is none or no limit.
  int chokeGroup = 0, offBy = 0;  ///< "group", "off_by".
  bool offFast = false;           ///< "off_mode".
  float offTimeMs = 0;
  int polyphony = 0;
  int polyphonyGroup = -1;  ///< Within which `polyphony` counts; -1 for any.
  int groupPolyphony = 0, notePolyphony = 0;

  // What it plays, in frames. Ends are exclusive.
  int sampleStart = -1, sampleEnd = -1;
  int loopStart = -1, loopEnd = -1;
  int loopMode = -1;  ///< 0 none, 1 forward, 2 back and forth.
  int loopCrossfadeFrames = 0;
  bool reverse = false;  ///< Backwards, and without a loop.
  bool oneShot = false;  ///< To its end, whenever the key is released.
  int delayMs = 0;       ///< "delay".
  int offsetRandomFrames = 0;

  // Pitch.
  int rootKey = 60;
  float tuneCents = 0;
  float pitchKeyTrackCents = 100;  ///< Per key.
  float pitchRandomCents = 0;
  bool ownBendRange = false;
  int bendUpCents = 200, bendDownCents = 200;  ///< Both positive for a wheel that works the usual way.
  ZoneEnvelope pitchEnvelope;

  // Level and position.
  float gain = 1;  ///< Linear, 0..8.
  float pan = 0;   ///< -1..1.
  float widthPercent = 100;
  float ampRandomDb = 0, panRandomPercent = 0;
  float ampKeyTrackDb = 0;  ///< Per key.
  int ampKeyCentre = 60;
  float ampVelocityTrackPercent = kNoVelocityTracking;
  int velocityCurve = -1;                        ///< One of the instrument's curves.
  FixedVector<VelocityPoint, 8> velocityPoints;  ///< In rising order; they go before the tracking.
  float modWheelVolumeDb = 0;
  float releaseDecayDbPerSecond = 0;  ///< "rt_decay".
  ZoneCrossfade velocityCrossfade, keyCrossfade;
  MicPosition micPosition = MicPosition::Close;

  // Its own amplitude envelope.
  float envDelayMs = -1, attackMs = -1, holdMs = -1, decayMs = -1;
  float sustain = -1;  ///< 0..1.
  float releaseMs = -1;
  float velocityToAttackMs = 0, velocityToDecayMs = 0, velocityToReleaseMs = 0;
  float delayRandomMs = 0, attackRandomMs = 0, decayRandomMs = 0, releaseRandomMs = 0;
  int attackController = 1;
  float attackByControllerMs = 0;
  bool velocityShapesEnvelope = false;

  // Filter.
  int filterType = -1;  ///< 0 off, 1 low-pass, 2 high-pass, 3 band-pass.
  /// The ladder is for a zone that asks for it; no instrument format read here has a type for it yet.
  bool ladderFilter = false, twoStageFilter = false;
  float cutoffHz = -1;
  float resonance = -1;  ///< 0..1.
  float driveDb = 0;
  float filterKeyTrackCents = 0;  ///< Per key.
  int filterKeyCentre = 60;
  float filterVelocityCents = 0, filterRandomCents = 0;
  ZoneEnvelope filterEnvelope;
  std::array<ZoneEqBand, kEqBands> eq;

  // Modulation.
  std::array<ZoneLfo, kMaxLfos> lfos;
  FixedVector<ControllerModulation, 12> controllerModulations;
  FixedVector<ControllerCrossfade, 8> controllerCrossfades;

  bool IsStreamed() const { return streamSample && streamSample->IsUsable(); }
  /// Of the whole sample, streamed or not.
  std::int64_t FrameCount() const {
    if (IsStreamed()) return streamSample->FrameCount();
    return sample ? sample->FrameCount() : 0;
  }
  bool HoldsKey(int key) const { return key >= lowKey && key <= highKey; }
  bool HoldsVelocity(float velocity) const { return velocity >= velLow && (velocity < velHigh || velHigh >= 1); }
  bool DefinesEnvelope() const { return attackMs > 0 || decayMs > 0 || releaseMs > 0 || sustain >= 0; }

  bool operator==(const Zone&) const = default;
};

/// For `Zone::gain`: the level is kept to -96..24 dB, and the factor to 8.
float ZoneGainFromDb(float gainDb);

/// A stretch of a sample, in frames; the end is exclusive.
struct FrameRange {
  double start = 0, end = 0;
};

/// What the zone plays of its sample, narrowed to the sampler's start and end (0..1).
FrameRange PlayRange(const Zone& zone, float startFraction, float endFraction);

}  // namespace kvnode
