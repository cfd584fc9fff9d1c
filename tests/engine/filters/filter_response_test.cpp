/*
 * Measures what the filters do to sound, at two levels. The `FilterResponse` tests run settings
 * through the filter stage and read levels in dB at chosen frequencies. The later tests either
 * drive a `StereoFilterStage` directly, to time how its tail ends, or play notes through a whole
 * engine, to check stability, modulation, clicks and ringing. Limits are mostly loose or relative,
 * so that they pin a filter's character and not its exact coefficients.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "stage_rig.h"

namespace kvnode {
namespace {

using namespace test;
using enum FilterModel;
using enum FilterResponse;

template <class Choice>
double Value(Choice choice) {
  return static_cast<int>(choice);
}

Signal Response(EngineRig::Settings settings, double rate = kRate) {
  return RunFilterStage(settings, rate, 16384).response;
}

// The cutoff is fixed at 500 Hz, and the frequencies in the tests that call this overload are
// chosen around it.
Signal Response(FilterModel model, FilterResponse type, bool slope24, double resonance = 0, double rate = kRate) {
  return Response({{kFilterModel, Value(model)},
                   {kFilterType, Value(type)},
                   {kFilterSlope, slope24},
                   {kFilterCutoff, 500},
                   {kFilterRes, resonance}},
                  rate);
}

// "SVF2x" is always two sections deep, whatever the slope switch says.
TEST(FilterResponse, LowPassesKeepTheirSlopeAtEveryRate) {
  const struct {
    FilterModel model;
    bool slope24;
    double dbPerOctave;
  } cases[] = {{Svf, false, 12},    {Svf, true, 24},    {Svf2x, true, 24}, {Svf2x, false, 24},
               {Smooth, false, 12}, {Morph, false, 12}, {Ladder, true, 24}};
  for (const auto& [model, slope24, dbPerOctave] : cases) {
    for (const double rate : {44100.0, 192000.0}) {
      const Signal response = Response(model, LowPass, slope24, 0, rate);
      // Two and three octaves above the cutoff the slope has nearly settled. Two poles with a Q of
      // 0.5 give 20 log10(65 / 17) = 11.65 dB between these points, within the 1.5 dB allowed
      // around 12.
      EXPECT_NEAR(ResponseDb(response, 2000, rate) - ResponseDb(response, 4000, rate), dbPerOctave, 1.5)
          << Value(model) << ' ' << rate;
      // The slope is a difference of two levels and would not show a wrong overall gain; this pins
      // the passband at unity.
      EXPECT_NEAR(ResponseDb(response, 30, rate), 0, 1.5) << Value(model) << ' ' << rate;
    }
  }
}

TEST(FilterResponse, EachTypePassesWhatItsNameSays) {
  // As a lower bound, -99 dB stands for no limit. The notch has -300 at the cutoff instead, since
  // its null may fall deeper than that.
  constexpr double kAny = 99;
  const struct {
    FilterResponse type;
    std::array<double, 3> least, most;  // At a tenth of the cutoff, at it, and at ten times it.
  } cases[] = {{LowPass, {-2, -6, -kAny}, {1, 9, -35}},
               {HighPass, {-kAny, -6, -2}, {-35, 9, 1}},
               {BandPass, {-kAny, -6, -kAny}, {-15, 9, -15}},
               {Notch, {-2, -300, -2}, {1, -30, 1}},
               {AllPass, {-2, -2, -2}, {1, 1, 1}}};
  for (const auto& [type, least, most] : cases) {
    const Signal response = Response(Svf, type, false, 0.3);
    for (int i = 0; i < 3; ++i) {
      const double db = ResponseDb(response, 50 * std::pow(10, i));
      EXPECT_TRUE(db >= least[i] && db <= most[i]) << Value(type) << ' ' << i << ": " << db;
    }
  }
}

TEST(FilterResponse, ACombsTeethStandOnTheHarmonicsOrBetweenThem) {
  for (const int negative : {0, 1}) {
    const Signal response =
        Response({{kFilterModel, Value(Comb)}, {kFilterCutoff, 500}, {kCombPolarity, negative}, {kCombDamp, 0}});
    // With the cutoff at 500 Hz, 1000 Hz is a harmonic and 750 Hz lies midway between two.
    // Negative polarity swaps tooth and gap, so the sign is flipped and both cases must clear the
    // same 6 dB.
    EXPECT_GT((ResponseDb(response, 1000) - ResponseDb(response, 750)) * (negative ? -1 : 1), 6) << negative;
  }
}

TEST(FilterResponse, EachModelResonatesWhereItShouldAndNotBeside) {
  // The peak need not be at the 500 Hz cutoff: some models are checked at twice that, others at
  // 809 Hz, 1.618 times it. A `besideHz` of 707 is half an octave up. Comb and Formant have tests
  // of their own.
  const struct {
    FilterModel model;
    double peakHz, besideHz;
  } cases[] = {{Svf, 500, 707},     {Ladder, 480, 707}, {Diode, 500, 707},   {Svf2x, 500, 707},  {Smooth, 500, 707},
               {Acid, 480, 707},    {Scream, 480, 707}, {Morph, 500, 707},   {Fib, 1000, 750},   {FibPlus, 809, 1000},
               {FibInv, 750, 1000}, {Phi, 809, 2000},   {PhiPow, 809, 2000}, {Pi, 500, 750},     {PiDig, 1000, 2000},
               {Rt2, 500, 750},     {Rt3, 500, 750},    {Rt5, 500, 809},     {Lucas, 1000, 750}, {Prime, 1000, 2000},
               {Phaser, 500, 1000}};
  for (const auto& [model, peakHz, besideHz] : cases) {
    const Signal response = Response(model, LowPass, false, 0.7);
    // Comparing two points of one response keeps a model's overall gain out of the result.
    EXPECT_GT(ResponseDb(response, peakHz), ResponseDb(response, besideHz) + 6) << Value(model);
  }
}

TEST(FilterResponse, TheFormantFilterSpeaksItsVowel) {
  const auto vowel = [](int index) {
    return Response({{kFilterModel, Value(Formant)}, {kFilterCutoff, 2000}, {kFilterRes, 0.5}, {kFormantVowel, index}});
  };
  const Signal a = vowel(0), i = vowel(2);
  // Each vowel is checked at its own low formant and at the other's, so a filter that ignored the
  // vowel setting would fail one of the two lines.
  EXPECT_GT(ResponseDb(a, 730), ResponseDb(a, 270) + 15);
  EXPECT_GT(ResponseDb(i, 270), ResponseDb(i, 730) + 15);
  EXPECT_NEAR(ResponseDb(a, 730), 0, 3);
}

TEST(FilterResponse, SerialFiltersNarrowABandThatParallelOnesLeaveOut) {
  const auto response = [](FilterRouting routing) {
    return Response({{kFilterRouting, Value(routing)},
                     {kFilterCutoff, 200},
                     {kSampToF2, 1},
                     {kF2Type, Value(HighPass)},
                     {kF2Cutoff, 5000}});
  };
  const Signal serial = response(FilterRouting::Serial), parallel = response(FilterRouting::Parallel);
  // In series, each of these frequencies is stopped by one of the two filters. In parallel, each
  // gets through one branch, so only the loss from summing remains.
  for (const double hz : {50, 15000}) {
    EXPECT_LT(ResponseDb(serial, hz), -50);
    EXPECT_GT(ResponseDb(parallel, hz), -8);
  }
  // 1 kHz lies five times above the one cutoff and five times below the other: two poles leave
  // about -28 dB in each branch, so even their sum stays under the limit.
  EXPECT_LT(ResponseDb(parallel, 1000), -20);
}

TEST(FilterResponse, ParallelBranchesAddAtEqualPowerAndShareTheDrySignal) {
  // Low-passes at the top pass 1 kHz untouched, so only the routing's sums are heard. With wet shares w_i and gate
  // weights g_i (1 from a share of 0.1 up): sum(w_i) / sqrt(sum(g_i)) + sum(g_i (1 - w_i)) / sum(g_i).
  const struct {
    FilterRouting routing;
    int filters;
    // At 0.05 the second gate weight is 0.5, so the weights add up to 1.5: the wet part is 1.05 /
    // sqrt(1.5) = 0.857, the dry part 0.5 * 0.95 / 1.5 = 0.317, together 1.174 or 1.4 dB.
    double secondMix;
    // Three filters in Split give the gain of two parallel branches, not of three.
    double gain;
  } cases[] = {
      {FilterRouting::Serial, 3, 1, 1},
      {FilterRouting::Parallel, 1, 1, 1},
      {FilterRouting::Parallel, 2, 1, std::sqrt(2.0)},
      {FilterRouting::Parallel, 3, 1, std::sqrt(3.0)},
      {FilterRouting::Split, 3, 1, std::sqrt(2.0)},
      {FilterRouting::Parallel, 2, 0.5, 1.5 / std::sqrt(2.0) + 0.25},
      {FilterRouting::Parallel, 2, 0.05, 1.05 / std::sqrt(1.5) + 0.475 / 1.5},
  };
  for (const auto& c : cases) {
    const Signal response = Response({{kFilterRouting, Value(c.routing)},
                                      {kFilterCutoff, 20000},
                                      {kSampToF2, c.filters >= 2},
                                      {kF2Cutoff, 20000},
                                      {kF2Mix, c.secondMix},
                                      {kSampToF3, c.filters >= 3},
                                      {kF3Cutoff, 20000}});
    EXPECT_NEAR(ResponseDb(response, 1000), Db(c.gain), 0.1)
        << int(c.routing) << ' ' << c.filters << ' ' << c.secondMix;
  }
}

// A bus filter that rings on by itself once its input has stopped is faded out over 5 ms when half a second of that
// silence, after the first second, has kept its level; then it sleeps. One that decays is left to ring out.
TEST(FilterStage, ATailThatDoesNotDecayIsFadedOutAfterASecondOfSilence) {
  constexpr double kRate44 = 44100;
  const struct {
    FilterModel model;
    double silentSeconds;  ///< Of input, before the sound ends.
  } cases[] = {{Ladder, 1.0}, {Comb, 3.0}};
  for (const auto& c : cases) {
    const auto engine = std::make_unique<Engine>();
    ParamValues values;
    for (const auto& [id, value] : EngineRig::Settings{
             {kSampToF1, 1}, {kFilterModel, Value(c.model)}, {kFilterRes, 1}, {kCombFeedback, 1}, {kFilterCutoff, 500}})
      values.Set(id, value);
    // The engine only lends its parameter blocks here: the mapper fills them from the settings,
    // and the stage below reads them without the engine rendering anything.
    ParamMapper(values, engine->Params(), engine->EffectParams())
        .Update({.time = {}, .sampleRate = kRate44}, kMaxSubBlock);
    StereoFilterStage stage;
    stage.Prepare(kRate44);
    const int burst = 32 * kMaxVoiceChunk, frames = 3445 * kMaxVoiceChunk;
    Signal left = WhiteNoise(frames, 0.5), right = WhiteNoise(frames, 0.5, 7);
    std::fill(left.begin() + burst, left.end(), 0.0f);
    std::fill(right.begin() + burst, right.end(), 0.0f);
    // The stage works in place, so `left` and `right` hold its output afterwards. Both lengths are
    // whole chunks, which lets every call pass a full one.
    for (int at = 0; at < frames; at += kMaxVoiceChunk)
      stage.Process(engine->Params().samplerFilterUnit, 0, {&left[at], &right[at], kMaxVoiceChunk});
    int last = 0;
    // The comparison with zero is exact: the sound counts as ended only after the last nonzero
    // sample on either channel.
    for (int i = 0; i < frames; ++i)
      if (left[i] != 0 || right[i] != 0) last = i;
    const double silentSeconds = (last - burst) / kRate44;
    if (c.model == Ladder) {
      // Two windows of 22050 frames, each rounded up to whole chunks, then the 220 frames of the fade.
      const int window = (22050 + kMaxVoiceChunk - 1) / kMaxVoiceChunk * kMaxVoiceChunk;
      // The two windows make up the second of silence, and 220 frames are 5 ms at 44.1 kHz.
      EXPECT_NEAR(last - burst, 2 * window + 220, 2);
      // This span ends just before the fade begins. A level above 0.1 there shows that the fade
      // cut off a tail still ringing, not one that had died away.
      EXPECT_GT(test::Peak(Between(left, (last - 300) / kRate44, (last - 230) / kRate44, kRate44)), 0.1);
    } else {
      // The comb must sound well past the point where the ladder is cut, which shows that a
      // decaying tail is not faded.
      EXPECT_GT(silentSeconds, c.silentSeconds);
    }
  }
}

TEST(VoiceFilters, NoModelBlowsUpUnderFullResonanceAndAFastSweep) {
  for (const double rate : {8000.0, 44100.0, 384000.0}) {
    EngineRig rig({{kFilterRes, 1},
                   {kFilterDrive, 1},
                   {kFilterSlope, 1},
                   {kCombFeedback, 0.99},
                   {kFilterCutoff, 2000},
                   {kF1CrossFm, 1},
                   {kFilterEnvAmt, 1}},
                  rate);
    for (int model = 0; model < kNumFilterModels; ++model) {
      rig.Set({{kFilterModel, model}});
      // The reset keeps one model's ringing or broken state from reaching the next one's result.
      rig.engine->Reset();
      rig.engine->PostNoteOn(45, 1, 1);
      double peak = 0;
      for (int step = 0; step < 40; ++step) {
        // The cutoff jumps between its extremes every 4 ms, while the type moves on every seven
        // steps, from 0 to 5.
        rig.Set({{kFilterCutoff, step % 2 ? 20000 : 20}, {kFilterType, step / 7}});
        const Signal left = rig.Render(0.004).left;
        ASSERT_TRUE(AllFinite(left)) << model << ' ' << rate;
        peak = std::max(peak, test::Peak(left));
      }
      // Finite output alone would also be met by silence, so some sound must have come through.
      EXPECT_GT(peak, 1e-3) << model << ' ' << rate;
      // The engine empties a broken block, which would show as a gap.
      rig.Set({{kFilterCutoff, 1000}, {kFilterType, 0}});
      EXPECT_GT(test::Peak(Between(rig.Render(0.05).left, 0.045, 0.05, rate)), 1e-5) << model << ' ' << rate;
    }
  }
}

// The spectral centroid of filtered noise, with the oscillator off, so the note's pitch adds no
// tone of its own. `settings` are applied last and may override the defaults; `from` and `to`
// count in seconds from the note's start.
double Brightness(EngineRig::Settings settings, int note = 48, double from = 0.1, double to = 0.2) {
  EngineRig rig({{kOsc1Level, 0}, {kNoiseLevel, 0.5}, {kFilterCutoff, 400}, {kFilterSlope, 1}});
  rig.Set(settings);
  rig.engine->PostNoteOn(note, 1, 1);
  return CentroidHz(Between(rig.Render(to).left, from, to));
}

TEST(VoiceFilters, BindingKeyTrackingAndTheEnvelopeMoveTheSound) {
  const double plain = Brightness({});
  EXPECT_LT(plain, 500);
  EXPECT_GT(Brightness({{kMiniPlusNzToF1, 0}}), 5000);
  // Notes 60 and 84 are two octaves apart, so full key tracking should move the cutoff, and the
  // centroid with it, by a factor of 4.
  EXPECT_NEAR(Brightness({{kFilterKeytrack, 1}}, 84) / Brightness({{kFilterKeytrack, 1}}, 60), 4, 1.2);
  const EngineRig::Settings swept = {{kFilterEnvAmt, 0.7}, {kFilterEnvDec, 200}};
  // The first window catches the envelope while it still holds the cutoff up; the second comes
  // after it has decayed back towards the plain setting.
  EXPECT_GT(Brightness(swept, 48, 0.005, 0.03), 2 * plain);
  EXPECT_LT(Brightness(swept, 48, 0.4, 0.5), 1.5 * plain);
}

TEST(VoiceFilters, ChangingModelRoutingOrBindingDoesNotClick) {
  EngineRig rig({{kWaveform, 0}, {kFilterCutoff, 1500}});
  rig.engine->PostNoteOn(45, 1, 1);
  // The steady tone's own largest step between samples is the yardstick, so the limit follows the
  // level and waveform.
  const double usual = LargestStep(Between(rig.Render(0.2).left, 0.1, 0.2));
  const std::pair<ParamId, double> changes[] = {{kFilterModel, Value(Ladder)},
                                                {kFilterType, Value(HighPass)},
                                                {kFilterModel, Value(Smooth)},
                                                {kFilterType, Value(LowPass)},
                                                {kFilterSlope, 1},
                                                {kOsc1F2Bind, 1},
                                                {kFilterRouting, 1},
                                                {kOsc1FiltBind, 0},
                                                {kFilterRouting, 2}};
  Signal heard = rig.Render(0.01).left;
  // The changes pile up: each is made on top of those before it, while the same note sounds.
  for (const auto& change : changes) {
    rig.Set({change});
    // The last sample before the change is put in front of the new render, or a jump exactly at
    // the boundary would go unseen.
    const float last = heard.back();
    heard = rig.Render(0.07).left;
    heard.insert(heard.begin(), last);
    EXPECT_LT(LargestStep(heard), 3 * usual) << change.first;
  }
}

// A filter that a source keeps through a change of its binding rings on; one that the change gives the source starts
// from rest. Here the source falls silent first, so what is heard afterwards is the first filter's ringing alone.
TEST(VoiceFilters, ABindingThatAddsAFilterLeavesTheOneKeptRinging) {
  for (const int routing : {0, 1}) {
    // The second filter is open to 20 kHz, so in series it should let the comb's ringing pass.
    EngineRig rig({{kFilterModel, Value(Comb)},
                   {kCombFeedback, 0.99},
                   {kFilterCutoff, 200},
                   {kFilterRouting, routing},
                   {kF2Cutoff, 20000}});
    rig.engine->PostNoteOn(45, 1, 1);
    rig.Render(0.2);
    rig.Set({{kOsc1Level, 0}});
    const double before = Rms(Between(rig.Render(0.05).left, 0.03, 0.05));
    // Without a clearly audible ring to start from, the ratio below would prove nothing.
    ASSERT_GT(before, 1e-3) << routing;
    rig.Set({{kOsc1F2Bind, 1}});
    const double after = Rms(Between(rig.Render(0.06).left, 0.04, 0.06));
    // The windows lie 60 ms apart, 12 periods of 200 Hz. At 0.99 a pass, 0.99^12 = 0.89 would
    // remain before any damping, so falling below half points to a lost state.
    EXPECT_GT(after, 0.5 * before) << routing;
  }
}

}  // namespace
}  // namespace kvnode
