/*
 * Turns the knobs of one oscillator and the modulation of one lane into the values that its stack,
 * output and equaliser take. `Update` reads them through one `Reader` and fills `settings_` in
 * steps whose order matters: the spreads use the unison mode and the table range, and the output
 * uses the mode and the count, so those must be set first. Values are set outright, smoothed by a
 * share of the distance, or glided. `LatchUnisonCount` comes before a note's first `Update`, which
 * takes the count's modulation from it.
 */
#include "engine/voice/oscillator/lane_settings.h"

#include "dsp/fast_math.h"
#include "dsp/smoothed.h"
#include "engine/core/test_params.h"
#include "engine/voice/mod_combiners.h"

namespace kvnode {
namespace {

constexpr float kMostDetuneCents = 1200, kMostRandomCents = 100;
constexpr float kLevelKnobTravel = 10;

/// The steps that a value glides over: smaller ones are not heard, and larger ones are meant as jumps.
struct GlideRange {
  float smallest, largest;
};
// The limits are in the unit of each value. A detune going from 10 to 14 cents glides, since 4
// lies within 0.02 to 5, while one going from 10 to 20 jumps.
constexpr GlideRange kShareGlide{0.001f, 0.25f}, kCentsGlide{0.02f, 5}, kPowerGlide{0.002f, 0.25f};
constexpr GlideRange kWidthGlide{0.001f, 0.5f};

}  // namespace

/// One update's view of the knobs and the modulation.
class OscLaneControls::Reader {
 public:
  Reader(const Place& place, bool atOnce)
      : context(place.context),
        osc(context.params.osc[place.oscillator]),
        voice(context.params.voice),
        step(place.rates.For(context.frames)),
        sampleRate(place.rates.sampleRate),
        oscillator(place.oscillator),
        lane_(place.lane),
        atOnce_(atOnce) {}

  /// The modulation of this oscillator's slot in a run of three.
  float Own(int firstSlot) const { return context.mod.At(firstSlot + oscillator, lane_); }
  float Shared(int slot) const { return context.mod.At(slot, lane_); }

  void Smooth(float& value, float target, float share) const {
    value = atOnce_ ? target : Approach(value, target, share);
  }

  void Glide(float& value, float target, GlideRange range) const {
    const float distance = Abs(target - value);
    // A rest smaller than `smallest` is closed in one step, so a glide ends exactly on its target
    // instead of creeping toward it.
    const bool glides = !atOnce_ && distance >= range.smallest && distance <= range.largest;
    value = glides ? Lerp(value, target, context.laneSmoothing) : target;
  }

  const GroupContext& context;
  const OscSettings& osc;
  const VoiceSettings& voice;
  const OscillatorRates::Step& step;
  const float sampleRate;
  const int oscillator;

 private:
  const int lane_;
  const bool atOnce_;
};

// Later updates use this stored value and not the current modulation, so during a note only the
// knob and its cap can change the count.
void OscLaneControls::LatchUnisonCount(const Place& place) { countMod_ = Reader(place, true).Own(slot::kUnisonCount); }

void OscLaneControls::Update(const Place& place, const LaneNote& note, bool atOnce) {
  const Reader in(place, atOnce);
  UpdatePitch(in, note, place.pitchFactor);
  UpdateUnisonShape(in);
  UpdatePosition(in);
  UpdateUnisonSpreads(in);
  UpdateOutput(in, note.osc[place.oscillator]);
  UpdateEq(in);
}

void OscLaneControls::UpdatePitch(const Reader& in, const LaneNote& note, float pitchFactor) {
  const LaneOscillator& voice = note.osc[in.oscillator];
  // The power is worked out only when the cents change. The starting pair, 0 cents and a ratio of
  // 1, already agree; 1200 cents give a ratio of 2.
  if (voice.pitchCents != pitchCents_) {
    pitchCents_ = voice.pitchCents;
    centsRatio_ = Exp2(pitchCents_ / 1200);
  }
  // The mask holds one bit for each oscillator, and one whose bit is clear ignores the pitch
  // wheel.
  const bool bends = (in.context.bendMask >> in.oscillator) & 1;
  settings_.increment = note.frequencyHz * centsRatio_ * pitchFactor / in.sampleRate;
  settings_.pitchRatio = voice.driftRatio * (bends ? in.context.bendRatio : 1);
  settings_.subRatio = voice.subRatio;

  const OscUnisonSettings& knobs = in.osc.unison;
  // The voice-wide drift is added after the oscillator's own, so the sum can pass 100 cents; the
  // clamp below holds it within 0 to 1200.
  const float drift = ModAddRange(knobs.driftRaw, in.Own(slot::kUnisonDrift), kMostRandomCents) +
                      in.voice.globalUniDriftRaw + kMostRandomCents * in.Shared(slot::kAllUnisonDrift);
  in.Glide(settings_.driftCents, Clamp(drift, 0, kMostDetuneCents), kCentsGlide);
  settings_.jitterCents = ModAddRange(knobs.jitterRaw, in.Own(slot::kUnisonJitter), kMostRandomCents);
}

void OscLaneControls::UpdateUnisonShape(const Reader& in) {
  const OscUnisonSettings& knobs = in.osc.unison;
  UnisonShape& shape = settings_.unison.shape;
  const float count = Clamp(ModAddClamped(knobs.countRaw, countMod_, 1, kMaxUnisonCopies), 1, kMaxUnisonCopies);
  // Adding a half before the cast rounds to the nearest count: 3.6 becomes 4.1 and then 4. A cap
  // of 0 or less still leaves one copy.
  shape.count = std::min(static_cast<int>(count + 0.5f), std::max(knobs.cap, 1));
  // The number is clamped before the cast, so a setting out of range cannot name a mode that does
  // not exist.
  shape.mode = static_cast<DetuneMode>(std::clamp(knobs.detuneMode, 0, static_cast<int>(DetuneMode::DetHarm)));
  shape.alternatePan = in.voice.uniPanAlternate;

  const float power = ModAddBipolar(knobs.detunePowerRaw, in.Own(slot::kDetunePower));
  // The sum is an exponent of two: 0 gives a power of about 1, and 1 gives about 2. A sum of 3
  // would give 8 and is held at 4.
  in.Glide(shape.power, Clamp(FastExp2(power + 2 * in.Shared(slot::kAllDetunePower)), 0.1f, 4), kPowerGlide);
  in.Glide(shape.blend, Clamp01(knobs.blendRaw + in.Own(slot::kUnisonBlend) + in.Shared(slot::kAllUnisonBlend)),
           kShareGlide);
}

void OscLaneControls::UpdatePosition(const Reader& in) {
  const float start = Clamp01(in.osc.wtStart), end = Clamp01(in.osc.wtEnd);
  // The start may lie after the end, and the position then runs backwards: from 0.75 to 0.25, a
  // knob at 0.2 gives 0.65. The low and high limits below are sorted, so that the range taken from
  // them is not negative.
  settings_.position = Lerp(start, end, Clamp01(in.osc.wtPosRaw + in.Own(slot::kOscWavePosition)));
  settings_.positionLow = Min(start, end);
  settings_.positionHigh = Max(start, end);

  // The routes' sums move from chunk to chunk, and a step in phase is a click: a new note takes the offset at once, a
  // sounding one glides to it.
  in.Smooth(settings_.phaseOffset, in.Own(slot::kOscPhase), in.step.slow);
  settings_.stackPhase = Clamp01(in.voice.stackPhaseRaw + in.Shared(slot::kAllStackPhase));
  settings_.trueStereo = in.osc.trueStereo;
}

void OscLaneControls::UpdateUnisonSpreads(const Reader& in) {
  const OscUnisonSettings& knobs = in.osc.unison;
  UnisonInputs& unison = settings_.unison;
  unison.chordStack = knobs.stack;

  const float detuneMod = in.Own(slot::kUnisonDetune) + in.Shared(slot::kAllUnisonDetune);
  const float random = ModAddRange(knobs.randomRaw, in.Own(slot::kUnisonRandom), kMostRandomCents) +
                       kMostRandomCents * in.Shared(slot::kAllUnisonRandom);
  in.Glide(unison.detuneCents, Max(ModAddCurved(knobs.detuneRaw, detuneMod, 0, kMostDetuneCents, 2), 0), kCentsGlide);
  in.Glide(unison.randomCents, Max(random, 0), kCentsGlide);

  const float spread = Clamp01(knobs.spreadRaw + in.Own(slot::kUnisonSpread) + in.Shared(slot::kAllUnisonSpread));
  in.Glide(unison.panSpread, spread, kShareGlide);
  // The same spread feeds two values that move at different rates: the copies' pans glide, while
  // this one is smoothed by a share of its own.
  in.Smooth(settings_.stereoSpread, spread, in.step.stereoSpread);
  in.Smooth(unison.warpSpread, Clamp01(knobs.warpSpreadRaw + in.Own(slot::kWarpSpread)), in.step.stereoSpread);
  in.Glide(unison.levelScatter, Clamp01(knobs.distSpreadRaw + in.Own(slot::kDistortionSpread)), kShareGlide);

  in.Glide(waveSpread_, Clamp01(knobs.wtSpreadRaw + in.Own(slot::kWaveSpread)), kShareGlide);
  in.Glide(waveScatter_, Clamp01(in.Own(slot::kSpectralSpread)), kShareGlide);
  // The shares glide before they are scaled, so a change of the table range acts at once. A share
  // of 0.5 in a range from 0.25 to 0.75 gives 0.25, and an empty range gives no spread.
  const float range = settings_.positionHigh - settings_.positionLow;
  unison.positionSpread = waveSpread_ * range;
  unison.positionScatter = waveScatter_ * range;
  unison.positionMode = static_cast<PositionSpread>(std::clamp(knobs.wtSpreadMode, 0, 2));

  // A drawn layout takes the pan along with its own inputs, and `UpdateOutput` then aims the
  // common pan at 0, so that it is not applied twice.
  const bool drawn = unison.shape.mode == DetuneMode::Custom;
  unison.drawnVersion = drawn ? knobs.custom.version : 0;
  unison.drawnPan = drawn ? ModAddBipolar(in.osc.panRaw, in.Own(slot::kOscPan)) : 0;
}

void OscLaneControls::UpdateOutput(const Reader& in, const LaneOscillator& voice) {
  // Modulation is added to the square root of the level, and the sum is squared again. A raw level
  // of 2.5 gives 0.5; modulation of 0.25 makes that 0.75, and the level 0.5625.
  const float travel = Clamp01(Sqrt(Abs(in.osc.levelRaw) / kLevelKnobTravel) + in.Own(slot::kOscLevel));
  const float level = voice.enabled ? CopySign(travel * travel, in.osc.levelRaw) * voice.levelFactor : 0;
  // Smoothing starts from the last value, so a level that is not finite would stay in it for good.
  in.Smooth(settings_.level, FiniteOrZero(level), in.step.quick);

  const UnisonShape& shape = settings_.unison.shape;
  const float pan = shape.mode == DetuneMode::Custom ? 0 : ModAddBipolar(in.osc.panRaw, in.Own(slot::kOscPan));
  in.Smooth(settings_.pan, pan, in.step.pan);
  in.Smooth(settings_.stackMatrix, shape.count > 1 ? 1 : 0, in.step.quick);
  in.Glide(settings_.width, Clamp(ModAddRange(in.osc.unison.widthRaw, in.Own(slot::kUnisonWidth), 2), 0, 2),
           kWidthGlide);
  in.Smooth(settings_.stereo, Clamp01(in.osc.stereoRaw + in.Own(slot::kOscStereo)), in.context.groupSmoothing);

  in.Smooth(ownVelocitySens_, Clamp01(in.osc.velSensRaw + in.Own(slot::kOscVelocitySens)), in.context.groupSmoothing);
  // The voice-wide factor is applied after the smoothing. Smoothing the product itself would feed
  // the factor back into the next step, which is why the own part has a field to itself.
  settings_.velocitySens = ownVelocitySens_ * ModAddBipolar(in.voice.velSensRaw, in.Shared(slot::kAllVelocitySens));
}

void OscLaneControls::UpdateEq(const Reader& in) {
  const OscEqSettings& knobs = in.osc.eq;
  // Nothing glides here, and `OscEq` designs its filters anew whenever one of these values
  // differs.
  settings_.eq = {.lowDb = ModAddDb(knobs.lowDb, in.Own(slot::kOscEqLow)),
                  .midDb = ModAddDb(knobs.midDb, in.Own(slot::kOscEqMid)),
                  .highDb = ModAddDb(knobs.highDb, in.Own(slot::kOscEqHigh)),
                  .lowMidHz = ModAddLog(knobs.lowMidHz, in.Own(slot::kOscEqLowMid), 40, 1000),
                  .midHighHz = ModAddLog(knobs.midHighHz, in.Own(slot::kOscEqMidHigh), 1000, 16000)};
}

float RandomPhaseAmount(const OscLaneControls::Place& place) {
  const TestParams& params = place.context.params;
  const LaneModSums& mod = place.context.mod;
  const float ownMod = mod.At(slot::kOscRandomPhase + place.oscillator, place.lane);
  const float own = Clamp01(params.osc[place.oscillator].randomPhaseRaw + ownMod);
  const float shared = Clamp01(params.voice.globalRandomPhaseRaw + mod.At(slot::kAllRandomPhase, place.lane));
  // The oscillator's own amount covers what the shared one leaves: 0.5 and 0.5 give 0.75, and an
  // own amount of 0 leaves the shared one as it is.
  return Lerp(shared, 1, own);
}

}  // namespace kvnode
