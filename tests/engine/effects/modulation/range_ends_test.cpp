// The modulation effects at the ends of their ranges, at the lowest and the highest sample rate.

#include <gtest/gtest.h>

#include <functional>

#include "delay_probe.h"
#include "engine/mapping/fx_mapping.h"

namespace {

using namespace kvnode;
using namespace test;

constexpr double kLowestRate = 8000, kHighestRate = 192000;

/// Where, in samples, a signal crosses `level` upwards, after `skipSeconds`.
std::vector<double> Crossings(const Signal& signal, double level, double sampleRate, double skipSeconds) {
  std::vector<double> crossings;
  for (auto i = static_cast<std::size_t>(skipSeconds * sampleRate); i < signal.size(); ++i)
    if (signal[i - 1] < level && signal[i] >= level)
      crossings.push_back(static_cast<double>(i) - (signal[i] - level) / double{signal[i] - signal[i - 1]});
  return crossings;
}

/// The rate at which a signal crosses `level` upwards, from its first crossing after `skipSeconds` to its last.
double CrossingHz(const Signal& signal, double level, double sampleRate, double skipSeconds) {
  const std::vector<double> crossings = Crossings(signal, level, sampleRate, skipSeconds);
  if (crossings.size() < 2) return 0;
  return (static_cast<double>(crossings.size()) - 1) * sampleRate / (crossings.back() - crossings.front());
}

/// A full tremolo, and a rotary speaker (in the phaser's slot, after the phaser, which stays off) that turns a constant
/// input into the level of its low rotor: 0.1 to 1.
void SwingLevelsAt(FxParams& params, float hz) {
  params.tremolo = {.mix = 1, .rateHz = hz, .depth = 1};
  params.rotary = {.mix = 1, .width = 0, .doppler = 0};
  for (RotorSettings& band : params.rotary.bands) band.depth = 0;
  params.rotary.bands[0] = {.rateHz = hz, .depth = 1};
}

TEST(ModulationEffectRanges, LevelSweepsTurnAtTheirRateFromTheSlowestToTheFastest) {
  const struct {
    const char* name;
    FxId id;
    float askedHz;
    double expectedHz, sampleRate, seconds;
  } cases[] = {
      {"tremolo", FxId::Tremolo, 0.05f, 0.05, kLowestRate, 41},
      {"tremolo", FxId::Tremolo, 20, 20, kLowestRate, 1},
      {"tremolo", FxId::Tremolo, 20, 20, kHighestRate, 1},
      {"tremolo above its range", FxId::Tremolo, 60, 40, 48000, 1},
      {"rotor", FxId::Phaser, 0.05f, 0.05, kLowestRate, 41},
      {"rotor", FxId::Phaser, 20, 20, kHighestRate, 1},
      {"rotor above its range", FxId::Phaser, 25, 20, 48000, 1},
  };
  for (const auto& c : cases) {
    FxRig rig({c.id}, c.sampleRate);
    SwingLevelsAt(rig.params, c.askedHz);
    const double middle = c.id == FxId::Tremolo ? 0.5 : 0.55;

    const Signal output = rig.Run(Signal(rig.Frames(c.seconds), 1));
    EXPECT_NEAR(CrossingHz(output, middle, c.sampleRate, 0.3), c.expectedHz, 1e-3 * c.expectedHz)
        << c.name << " at " << c.askedHz << " Hz, sample rate " << c.sampleRate;
  }
}

TEST(ModulationEffectRanges, TheTremoloFollowsTheTempoUpToItsFastestRate) {
  const struct {
    int division;  // "Free", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1"
    float tempoBpm;
    double expectedHz, seconds;
  } cases[] = {{1, 120, 8, 1}, {3, 90, 1.5, 2}, {6, 60, 0.125, 17}, {1, 300, 20, 1}, {1, 900, 40, 1}};
  for (const auto& c : cases) {
    ParamValues values;
    values.Set(kTremoloMix, 100);
    values.Set(kTremoloDepth, 100);
    values.Set(kTremoloRate, 1);
    values.Set(kTremoloSync, c.division);
    FxRig rig({FxId::Tremolo}, kLowestRate);
    ModDestSet destsRead;
    MapEffects(ParamReader(values, ModOffsets{}, destsRead), c.tempoBpm, ModRouteSnapshot{}, rig.params);

    const Signal output = rig.Run(Signal(rig.Frames(c.seconds), 1));
    EXPECT_NEAR(CrossingHz(output, 0.5, kLowestRate, 0.3), c.expectedHz, 1e-3 * c.expectedHz)
        << "division " << c.division << " at " << c.tempoBpm << " bpm";
  }
}

TEST(ModulationEffectRanges, ANewRateIsTakenUpOverTheGlideOfTheOtherSettings) {
  // A rate that glides by a one-pole of time constant T falls behind one that jumps by (change in rate) x T cycles.
  constexpr double kGlideSeconds = 0.05, kFromHz = 1, kToHz = 3;
  for (FxId id : {FxId::Tremolo, FxId::Phaser}) {
    const auto render = [&](bool changes) {
      FxRig rig({id});
      SwingLevelsAt(rig.params, static_cast<float>(changes ? kFromHz : kToHz));
      Signal output = rig.Run(Signal(rig.Frames(0.5), 1));
      SwingLevelsAt(rig.params, static_cast<float>(kToHz));
      const Signal rest = rig.Run(Signal(rig.Frames(1), 1));
      output.insert(output.end(), rest.begin(), rest.end());
      return Crossings(output, id == FxId::Tremolo ? 0.5 : 0.55, kRate, 1.2);
    };
    const std::vector<double> gliding = render(true), steady = render(false);
    const double behindSeconds =
        (gliding.front() - *std::ranges::lower_bound(steady, gliding.front() - kRate / kToHz)) / kRate;
    const double behindCycles = std::fmod(behindSeconds * kToHz, 1.0);
    // Besides, the slower half second leaves it this much behind.
    const double slowerCycles = std::fmod(0.5 * (kToHz - kFromHz), 1.0);
    EXPECT_NEAR(std::fmod(behindCycles - slowerCycles + 1, 1.0), (kToHz - kFromHz) * kGlideSeconds, 0.01) << FxName(id);
  }
}

/// The echoes of one impulse, strongest first.
std::vector<DelayProbe::Echo> Echoes(FxRig& rig, double seconds, int count) {
  Signal impulse(rig.Frames(seconds));
  impulse[0] = 0.5f;
  Signal response = rig.Run(impulse);
  response[0] = 0;
  std::vector<DelayProbe::Echo> echoes;
  for (int i = 0; i < count; ++i) {
    DelayProbe::Echo echo = DelayProbe::TakeEcho(response, rig.rate);
    echo.gain /= 0.5;
    echoes.push_back(echo);
  }
  return echoes;
}

TEST(ModulationEffectRanges, DelaysAndFeedbackStayWithinTheirRanges) {
  const auto chorus = [](float delayMs, float feedback) {
    return [=](FxParams& params) {
      params.chorus = {.mix = 1, .rateHz = 0, .depthMs = 0, .delayMs = delayMs, .feedback = feedback};
    };
  };
  const auto flanger = [](float centerMs, float feedback, SweepSacred sacred = SweepSacred::Classic) {
    return [=](FxParams& params) {
      params.flanger = {
          .mix = 1, .rateHz = 0, .depth = 0, .feedback = feedback, .centerMs = centerMs, .sacred = sacred};
    };
  };
  const struct {
    const char* name;
    FxId id;
    std::function<void(FxParams&)> set;
    double expectedMs, expectedFeedback;
  } cases[] = {
      {"chorus, shortest delay", FxId::Chorus, chorus(1, 0.5f), 1, 0.5},
      {"chorus, longest delay", FxId::Chorus, chorus(40, 0.5f), 40, 0.5},
      {"chorus, delay and feedback beyond their ranges", FxId::Chorus, chorus(60, 5), 40, 0.95},
      {"chorus, feedback below its range", FxId::Chorus, chorus(10, -5), 10, -0.95},
      {"flanger, shortest centre", FxId::Flanger, flanger(0.5f, 0.5f), 0.5, 0.5},
      {"flanger, centre and feedback beyond their ranges", FxId::Flanger, flanger(100, 5), 80, 0.95},
      {"flanger, longest centre of the longest base", FxId::Flanger, flanger(80, -5, SweepSacred::Tesla),
       9 * 80 / std::numbers::pi, -0.95},
  };
  for (double sampleRate : {kLowestRate, kHighestRate}) {
    for (const auto& c : cases) {
      FxRig rig({c.id}, sampleRate);
      c.set(rig.params);
      rig.Run(Signal(rig.Frames(0.3)));
      const std::vector<DelayProbe::Echo> echoes = Echoes(rig, 3 * c.expectedMs / 1000 + 0.1, 3);
      const DelayProbe::Echo& first = echoes[0];
      const auto second = std::ranges::find_if(
          echoes, [&](const DelayProbe::Echo& echo) { return std::abs(echo.ms - 2 * c.expectedMs) < 0.1; });
      const std::string where = std::string(c.name) + " at " + std::to_string(static_cast<int>(sampleRate)) + " Hz";
      // One sample is the finest a 4-point read of an impulse can place it.
      EXPECT_NEAR(first.ms, c.expectedMs, std::max(1000 / sampleRate, 0.002)) << where;
      ASSERT_NE(second, echoes.end()) << where;
      // The chorus's DC blocker puts a small tail of its own under the second echo at the lowest rate.
      EXPECT_NEAR(second->gain / first.gain, c.expectedFeedback, 0.025) << where;
    }
  }
}

}  // namespace
