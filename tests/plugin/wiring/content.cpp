/*
 * Builds the samples, impulses, tuning, patterns and instruments that parameters alone cannot give
 * a plug-in, and puts them into its engine or performance. The sampled material is cut from one
 * synthetic line, which is computed on first use and then kept. Each loader takes the plug-in by
 * reference and can be used on its own, with no order among them. Nothing here is random by design
 * of the callers' seeds, so a loader gives the same content to each instance.
 */
#include "content.h"

#include <cmath>
#include <numbers>

#include "model/impulse_response.h"
#include "model/noise_sample.h"
#include "model/osc_sample_set.h"
#include "plugin/ostralune.h"

namespace test {
namespace {

using namespace kvnode;

constexpr int kSampleFrames = 9000;

// The range must end inside the line, which holds kRate samples; the furthest cut below ends at
// 1500 * 7 + 77 + 30000 = 40577.
Signal Excerpt(int start, int frames = kSampleFrames) {
  return {SungLine().begin() + start, SungLine().begin() + start + frames};
}

Zone ZoneOf(int take) {
  // Made once and then shared by the zones through reference-counted blocks; take numbers wrap, so
  // take 9 uses block 1.
  static const std::vector<SampleBlockRef> kTakes = [] {
    std::vector<SampleBlockRef> takes;
    for (int i = 0; i < 8; ++i)
      takes.push_back(std::make_shared<SampleBlock>(Excerpt(1500 * i, 30000), Excerpt(1500 * i + 77, 30000)));
    return takes;
  }();
  Zone zone;
  zone.sample = kTakes[take % kTakes.size()];
  zone.sampleRate = kRate;
  return zone;
}

}  // namespace

const Signal& SungLine() {
  static const Signal kLine = [] {
    constexpr double kTurn = 2 * std::numbers::pi;
    // The line starts out as noise, and each sample is read as breath before the finished value
    // overwrites it.
    Signal line = WhiteNoise(static_cast<int>(kRate));
    double phase = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const double seconds = i / kRate;
      // Phase counts cycles and is summed step by step, so the jump from 205 to 270 and the
      // vibrato bend the pitch without a click.
      phase += (seconds < 0.2 ? 205 : 270) * (1 + 0.04 * std::sin(kTurn * 6 * seconds)) / kRate;
      const bool hiss = seconds > 0.3 && seconds < 0.36;
      // The fraction of the phase makes a sawtooth from -1 to 1: phase 3.25 gives -0.5.
      const double tone = hiss ? 0 : 2 * (phase - std::floor(phase)) - 1;
      const double breath = line[i] * (hiss ? 0.5 : 0.1);
      line[i] = static_cast<float>((tone + breath) * (0.25 + 0.2 * std::sin(kTurn * 5 * seconds)));
    }
    return line;
  }();
  return kLine;
}

void LoadOscSamples(Ostralune& plug) {
  // One immutable set serves all the oscillators, and later calls publish the same one.
  static const auto kSamples =
      std::make_shared<const OscSampleSet>(std::vector<SampleBuffer>{{Excerpt(0), Excerpt(333), kRate}});
  for (auto& samples : plug.Engine().Inputs().oscSamples) samples.Publish(kSamples);
}

void LoadNoiseSample(Ostralune& plug) {
  plug.Engine().Inputs().noiseSample.Publish(std::make_shared<const NoiseSampleBuf>(Excerpt(0), Signal(), kRate, ""));
}

void LoadImpulses(Ostralune& plug) {
  const auto room = std::make_shared<const ImpulseResponse>(ImpulseResponse{WhiteNoise(2000, 0.1), {}, kRate});
  plug.Engine().Inputs().reverbImpulse.Load(room);
  plug.Engine().Inputs().samplerImpulse.Load(room);
}

void LoadTuning(Ostralune& plug) {
  NoteTuning tuning = {.customTuningActive = true};
  // Neighbouring entries lie 80 apart: note 60 gets 0, note 72 gets 960 and note 48 gets -960.
  for (int note = 0; note < kTunedNotes; ++note) tuning.noteCents[note] = 80.0 * (note - 60);
  plug.Engine().Inputs().tuning.Set(tuning);
}

void WriteArpPatterns(Ostralune& plug) {
  int variety = 0;
  for (ArpTrack& track : plug.GetPerformance().Arps().arp) {
    for (ArpSlot& slot : track.bank.slots) {
      ++variety;
      // The length comes first, because the loop below takes its bound from it.
      slot.pattern.SetLength(5);
      for (int index = 0; index < slot.pattern.Length(); ++index) {
        slot.pattern.EditStep(index, [&](ArpStep& step) {
          // Slots start on different pitches: the first slot plays 1, 6, 11, 4, 9, and the
          // sequence comes back twelve slots later.
          step.pitch = (variety + 5 * index) % 12;
          step.accent = index == 1;
          step.mod.fill(0.2f * (index + 1));
        });
      }
    }
  }
}

void LoadOneZone(Ostralune& plug) {
  Zone zone = ZoneOf(0);
  zone.lowKey = 58;
  zone.ampVelocityTrackPercent = 30;
  Instrument instrument;
  instrument.AddZone(zone);
  plug.Engine().Inputs().sampler.InstallInstrument(std::move(instrument));
}

void LoadOrchestra(Ostralune& plug) {
  constexpr int kMics = 4, kRoundRobins = 3;
  Instrument instrument;
  for (int articulation = 0; articulation < kNumArticulations; ++articulation) {
    for (int take = 0; take < kMics * kRoundRobins; ++take) {
      Zone zone = ZoneOf(articulation + take);
      // One bit for each articulation, so number 3 gives 8; the eight-bit mask has room for
      // numbers 0 to 7.
      zone.articulationMask = static_cast<std::uint8_t>(1 << articulation);
      zone.rrGroup = take / kRoundRobins;
      zone.micPosition = static_cast<MicPosition>(zone.rrGroup);
      zone.section = 0;
      instrument.AddZone(zone);
    }
  }
  Zone release = ZoneOf(5);
  release.trigger = ZoneTrigger::Release;
  instrument.AddZone(release);
  plug.Engine().Inputs().sampler.InstallInstrument(std::move(instrument));
}

}  // namespace test
