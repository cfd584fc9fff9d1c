/*
 * Turns settings, notes and modulation into a filter's shape and cutoff in two stages: targets for
 * each lane first, then glides that move towards them. `UpdateParams` has to come before the
 * lanes' updates, because it settles the model and clears the marks of lanes that no longer fit
 * the settings. `UpdateLane` sets the targets, and on a jump the values too; `NextShape` and
 * `NextCutoff` then move the values on. Cutoffs are summed in octaves and become Hz at the end.
 * Bitwise copies of the inputs let unchanged settings and lanes skip their work.
 */
#include "engine/voice/filter_controls.h"

#include <algorithm>
#include <bit>

#include "engine/core/test_params.h"
#include "engine/filters/filter_laws.h"
#include "engine/filters/filter_unit.h"
#include "engine/voice/lane_smoothing.h"

namespace kvnode {
namespace {

/// The highest cutoff is far above hearing, so that at high sample rates key tracking and modulation open a filter
/// up to its model's own limit of 0.45 times the rate.
constexpr float kLowestCutoffHz = 20, kHighestCutoffHz = 200000;
/// A modulation of 1 spans the cutoff's whole range, and no sum of modulations moves it further.
constexpr float kOctavesPerModulation = 9.965784f, kFarthestOctaves = 10;
constexpr float kEnvelopeOctaves = 4;
constexpr double kCutoffGlideSeconds = 0.005, kResonanceGlideSeconds = 0.02, kDriveGlideSeconds = 0.017;
constexpr float kLeastVowelMorph = 1e-4f;

constexpr float FilterShape::*kSmoothedValues[] = {&FilterShape::bankMix,      &FilterShape::svfMorph,
                                                   &FilterShape::combFeedback, &FilterShape::combDamp,
                                                   &FilterShape::combCross,    &FilterShape::formantY};

}  // namespace

void FilterControls::Gliding::Set(int lane, float wanted, bool jump) {
  target[lane] = wanted;
  if (jump) value[lane] = wanted;
}

void FilterControls::Prepare(double sampleRate, int filter) {
  *this = {};
  sampleRate_ = sampleRate;
  filter_ = filter;
  cutoffGlide_ = OnePoleCoefficient(kCutoffGlideSeconds, sampleRate);
}

void FilterControls::UpdateParams(const GroupContext& context) {
  const VoiceFilterSettings& settings = context.params.filter[filter_];
  // Settled on these very settings, the shape would be worked out again as it stands.
  if (!shapeSettled_ || std::memcmp(&settings, &settledOn_, sizeof settings) != 0) UpdateShape(context, settings);

  // In the order of the first six values in `InputsOf`, since `Settles` compares the two one by
  // one. The model is read from `shape_`, so `UpdateShape` has to run first.
  const GroupInputs group{std::bit_cast<std::uint32_t>(settings.cutoffHz),
                          std::bit_cast<std::uint32_t>(settings.keyTrackRaw),
                          std::bit_cast<std::uint32_t>(settings.envAmountRaw),
                          std::bit_cast<std::uint32_t>(settings.resonance),
                          std::bit_cast<std::uint32_t>(settings.driveRaw),
                          std::bit_cast<std::uint32_t>(settings.crossFm),
                          static_cast<std::uint32_t>(shape_.model)};
  if (group != groupInputs_) {
    groupInputs_ = group;
    // No lane is settled on the new settings yet, so `FollowLane` sends each one through
    // `UpdateLane`, which may set its bit again.
    settledLanes_ = 0;
  }
  const auto& routed = context.mod.routed;
  // With a route on any of these slots, `FollowLane` gathers a lane's inputs every time, as
  // modulation can change while the settings and the note stand still.
  modulated_ = routed[slot::kFilterKeytrack + filter_] || routed[slot::kFilterEnvAmount + filter_] ||
               routed[slot::kFilterResonance[filter_]] || routed[slot::kFilterDrive + filter_] ||
               routed[slot::kFilterCutoff[filter_]];
}

void FilterControls::UpdateShape(const GroupContext& context, const VoiceFilterSettings& settings) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  FilterShape wanted = ShapeOf(settings);
  wanted.bankMix = Clamp01(settings.mix);
  shapeSettled_ = true;
  for (const auto value : kSmoothedValues) {
    const float target = wanted.*value;
    wanted.*value = Approach(shape_.*value, target, context.groupSmoothing);
    // A single value still on its way keeps the shape unsettled, so that `UpdateParams` comes back
    // here for the next step although the settings are the same.
    shapeSettled_ &= bits(wanted.*value) == bits(target);
  }
  vowelMorph_ = Approach(vowelMorph_, settings.vowelMorph, context.groupSmoothing);
  shapeSettled_ &= bits(vowelMorph_) == bits(settings.vowelMorph);
  if (vowelMorph_ > kLeastVowelMorph) wanted.vowel = vowelMorph_;
  // Resonance and drive belong to `NextShape`. It writes the resonance only when some lane's Q has
  // moved, so without this copy a new shape would lose it until then.
  wanted.resonance = shape_.resonance;
  wanted.drive = shape_.drive;
  shape_ = wanted;
  // Copied whole, any padding included, because `UpdateParams` compares the bytes with `memcmp`.
  std::memcpy(&settledOn_, &settings, sizeof settings);
}

bool FilterControls::Settles(const LaneInputs& inputs) const {
  const auto& bits = inputs.bits;
  return std::equal(groupInputs_.begin(), groupInputs_.begin() + kSettingInputs, bits.begin()) &&
         groupInputs_[kSettingInputs] == bits[kModelInput] &&
         std::all_of(bits.begin() + kModInput, bits.begin() + kModInput + kModInputs, [](auto b) { return b == 0; });
}

FilterControls::LaneInputs FilterControls::InputsOf(const GroupContext& context, int lane, const LaneNote& note) const {
  const VoiceFilterSettings& settings = context.params.filter[filter_];
  const auto modulation = [&](int slot) { return context.mod.At(slot, lane); };
  const float values[] = {settings.cutoffHz,
                          settings.keyTrackRaw,
                          settings.envAmountRaw,
                          settings.resonance,
                          settings.driveRaw,
                          settings.crossFm,
                          modulation(slot::kFilterKeytrack + filter_),
                          modulation(slot::kFilterEnvAmount + filter_),
                          modulation(slot::kFilterResonance[filter_]),
                          modulation(slot::kFilterDrive + filter_),
                          modulation(slot::kFilterCutoff[filter_]),
                          note.octavesAboveRoot,
                          note.cutoffFactor};
  // The values fill entries 0 to 12 and the model takes 13. Entries 14 and 15 stay zero, so whole
  // arrays can be compared.
  static_assert(sizeof values / sizeof *values == kModelInput);
  LaneInputs inputs;
  std::ranges::transform(values, inputs.bits.begin(), [](float value) { return std::bit_cast<std::uint32_t>(value); });
  inputs.bits[std::size(values)] = static_cast<std::uint32_t>(shape_.model);
  return inputs;
}

// Values that glide are only given new targets here, so the same inputs leave a lane as it is.
void FilterControls::UpdateLane(const GroupContext& context, int lane, const LaneNote& note, bool jump) {
  const LaneInputs inputs = InputsOf(context, lane, note);
  const unsigned bit = 1u << lane;
  // Done before the early return, because `UpdateParams` may have cleared the bit of a lane whose
  // inputs turn out to be the same as before.
  settledLanes_ = Settles(inputs) ? settledLanes_ | bit : settledLanes_ & ~bit;
  // A jump goes on even with the same inputs, since a lane that is still gliding has to be put on
  // its target.
  if (!jump && (knownLanes_ & bit) && inputs == lastInputs_[lane]) return;
  lastInputs_[lane] = inputs;
  knownLanes_ |= bit;

  const VoiceFilterSettings& settings = context.params.filter[filter_];
  const auto modulation = [&](int slot) { return context.mod.At(slot, lane); };
  // Doubled, a modulation of 1 can carry the amount across its whole range, from -1 to 1.
  const float keyTrack = Clamp(settings.keyTrackRaw + 2 * modulation(slot::kFilterKeytrack + filter_), -1, 1);
  const float envelope = Clamp(settings.envAmountRaw + 2 * modulation(slot::kFilterEnvAmount + filter_), -1, 1);
  const float resonance = Clamp01(settings.resonance + modulation(slot::kFilterResonance[filter_]));
  const float drive = Clamp01(settings.driveRaw + modulation(slot::kFilterDrive + filter_));
  // At 1000 Hz with a key tracking of 0.5, a note two octaves above the root adds one octave,
  // which gives 2000 Hz.
  const float tracked = cutoffOctaves_.Of(settings.cutoffHz) + keyTrack * note.octavesAboveRoot;
  const float octaves = tracked + toleranceOctaves_[lane].Of(note.cutoffFactor);
  displayOctaves_[lane] = tracked + FiniteOrZero(modulation(slot::kFilterCutoff[filter_])) * kOctavesPerModulation;

  octaves_.Set(lane, Clamp(octaves, std::log2(kLowestCutoffHz), std::log2(kHighestCutoffHz)), jump);
  envelopeOctaves_.Set(lane, kEnvelopeOctaves * envelope, jump);
  crossOctaves_.Set(lane, kEnvelopeOctaves * settings.crossFm, jump);
  q_.Set(lane, CurveToQ(resonance), jump);
  // Each lane's drive is made up for by its own resonance, modulation and all, so no drive for the whole group is
  // worked out from the largest of the lanes' resonances: every lane that sounds would override it.
  drive_.Set(lane, FilterDriveCompensation(shape_.model, drive, resonance), jump);
  if (jump) newestLane_ = lane;
}

FilterDisplay FilterControls::Display(int lane, const std::array<Float8, kVoiceFilters>& envelope) const {
  const float moved = envelopeOctaves_.target[lane] * envelope[filter_][lane] +
                      crossOctaves_.target[lane] * envelope[kCrossEnvelopeOf[filter_]][lane];
  const float octaves = displayOctaves_[lane] + Clamp(moved, -kFarthestOctaves, kFarthestOctaves);
  return {.cutoffHz = Clamp(std::exp2(octaves), kLowestCutoffHz, kHighestCutoffHz), .q = q_.target[lane]};
}

const FilterShape& FilterControls::NextShape(int frames) {
  // One step covers a whole chunk, so the coefficient is taken at the rate of chunks: 48000 Hz in
  // chunks of 64 frames makes 750 steps a second.
  const auto glide = [&](Gliding& gliding, double seconds) {
    if (Any(gliding.value != gliding.target))
      gliding.value = Approach(gliding.value, gliding.target, OnePoleCoefficient(seconds, sampleRate_ / frames));
  };
  glide(q_, kResonanceGlideSeconds);
  glide(drive_, kDriveGlideSeconds);
  // `shapedQ_` remembers the Q that the stored resonance was worked out from, so the conversion
  // runs only after a change, and `Rests` can tell whether the two still match.
  if (Any(q_.value != shapedQ_))
    EachLane(std::bit_cast<LaneValues>(shapedQ_ = q_.value), NormalizedResonance).Store(shape_.resonance.data());
  drive_.value.Store(shape_.drive.data());
  return shape_;
}

StereoCutoff FilterControls::NextCutoff(const VoiceChunk& chunk) {
  // The glides move on once per chunk and before any rendering, because both sides read the same
  // courses.
  GlideLanes(octaves_.value, octaves_.target, cutoffGlide_, chunk.frames, octavesCourse_);
  GlideLanes(envelopeOctaves_.value, envelopeOctaves_.target, cutoffGlide_, chunk.frames, envelopeCourse_);
  GlideLanes(crossOctaves_.value, crossOctaves_.target, cutoffGlide_, chunk.frames, crossCourse_);
  RenderCutoff(chunk, chunk.cutoffModLeft[filter_], left_);
  // Without stereo modulation the left cutoff serves both sides, and `right_` keeps what it held.
  if (!chunk.stereoMod) return {left_, left_};
  RenderCutoff(chunk, chunk.cutoffModRight[filter_], right_);
  return {left_, right_};
}

[[gnu::always_inline]] inline Float8 FilterControls::CutoffAt(const VoiceChunk& chunk, const LaneSignal& modulation,
                                                              int frame) const {
  const LaneSignal &own = chunk.filterEnvelope[filter_], &cross = chunk.filterEnvelope[kCrossEnvelopeOf[filter_]];
  // Modulation and envelopes are limited as one sum, then added to the base. With the base at 10
  // octaves (1024 Hz), an amount of 4 and an envelope at 0.5 add 2 octaves and give 4096 Hz.
  const Float8 moved = modulation[frame] * kOctavesPerModulation + envelopeCourse_[frame] * own[frame] +
                       crossCourse_[frame] * cross[frame];
  return Clamp(Exp2(octavesCourse_[frame] + Clamp(moved, -kFarthestOctaves, kFarthestOctaves)), kLowestCutoffHz,
               kHighestCutoffHz);
}

void FilterControls::RenderCutoff(const VoiceChunk& chunk, const LaneSignal& modulation, LaneSignal& cutoff) const {
  const LaneSignal &own = chunk.filterEnvelope[filter_], &cross = chunk.filterEnvelope[kCrossEnvelopeOf[filter_]];
  // An amount of zero in every lane cancels its envelope, so a moving envelope then does not keep
  // the cutoff from being steady. An amount that still glides does.
  const auto rests = [](const LaneSignal& amount, const LaneSignal& envelope) {
    return amount.IsSteady() && (envelope.IsSteady() || All(amount[0] == 0.0f));
  };
  // Once every part is steady, frame 0 stands for the whole chunk and the exponential is taken
  // once instead of for each frame.
  if (octavesCourse_.IsSteady() && modulation.IsSteady() && rests(envelopeCourse_, own) && rests(crossCourse_, cross))
    return cutoff.SetSteady(CutoffAt(chunk, modulation, 0));
  Float8* values = cutoff.SetMoving();
  for (int i = 0; i < chunk.frames; ++i) values[i] = CutoffAt(chunk, modulation, i);
}

// Covers only what glides per lane; the values that `UpdateShape` smooths are tracked apart, in
// `shapeSettled_`.
bool FilterControls::Rests() const {
  const auto stands = [](const Gliding& gliding) { return All(gliding.value == gliding.target); };
  return stands(q_) && stands(drive_) && stands(octaves_) && stands(envelopeOctaves_) && stands(crossOctaves_) &&
         All(q_.value == shapedQ_) && std::memcmp(&drive_.value, shape_.drive.data(), sizeof(Float8)) == 0;
}

// At rest the glides set their courses steady on what they hold, and only the first frame of the left cutoff is read
// before the next chunk renders them all.
void FilterControls::RestCutoff(const VoiceChunk& chunk) {
  // `CutoffAt` reads these courses, so they have to be set before `left_` is.
  octavesCourse_.SetSteady(octaves_.value);
  envelopeCourse_.SetSteady(envelopeOctaves_.value);
  crossCourse_.SetSteady(crossOctaves_.value);
  left_.SetSteady(CutoffAt(chunk, chunk.cutoffModLeft[filter_], 0));
}

}  // namespace kvnode
