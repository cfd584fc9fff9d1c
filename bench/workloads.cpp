/*
 * Builds the sounds that a benchmark plays. Each workload function sets parameters on a Workbench
 * of its own and ends in Finish, which saves the state under a label with a note count. The
 * sampler sounds first write a WAV file and load it, which must happen before Finish saves.
 */
#include "workloads.h"

#include "files/audio/wav_writer.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"

namespace {

/// The low-pass of the sound that the peers are compared with.
constexpr double kComparedCutoffHz = 2093, kComparedResonance = 0.5;

/// An instance of the linked code, in which a sound is made for the module to load.
struct Workbench : test::TestHost {
  // Offline, so that rendering waits for files.
  Workbench() : TestHost(MakePlug, {.offline = true}) {}

  // Gives the three oscillators the same saw, so the load grows as 3 x unison x notes: 8 unison at
  // 16 notes make 384 saws.
  void SetUnisonSaws(int unison) {
    for (int osc = 0; osc < 3; ++osc) {
      Set({{kOscIds.wave[osc], kSawWave},
           {kOscIds.level[osc], 5},
           {kOscIds.unison[osc], unison},
           {kOscIds.filter1Bind[osc], 1}});
    }
    Set({{kFilterCutoff, kComparedCutoffHz}, {kFilterRes, kComparedResonance}});
  }

  // The note count is only passed on with the saved state; no key is pressed here.
  Workload Finish(std::string name, int notes) {
    // Changes made with Set are flushed before Save takes the state.
    Flush();
    return {std::move(name), Save(), notes};
  }
};

}  // namespace

Workload IdleWorkload() { return Workbench().Finish("idle", 0); }

Workload OneSawWorkload() {
  Workbench sound;
  // Unlike SetUnisonSaws, this sets the oscillator's filter binding to 0.
  sound.Set({{kWaveform, kSawWave}, {kOsc1FiltBind, 0}, {kMiniPlusNzToF1, 0}});
  return sound.Finish("one saw", 1);
}

Workload UnisonWorkload(int unison, int notes) {
  Workbench sound;
  sound.SetUnisonSaws(unison);
  // The label carries both counts: 8 unison and 16 notes give "16 notes, 3 x 8 unison".
  return sound.Finish(std::to_string(notes) + " notes, 3 x " + std::to_string(unison) + " unison", notes);
}

Workload EffectsWorkload() {
  Workbench sound;
  // The same base as UnisonWorkload(8) with its default 16 notes, so the difference between the
  // two is the cost of the effects.
  sound.SetUnisonSaws(8);
  for (const ParamId id : {kFxChorusOn, kFxDelayOn, kFxReverbOn, kMasterToChorus, kMasterToDelay, kMasterToReverb})
    sound.Set(id, 1);
  for (const ParamId id : {kChorusMix, kPiDelay, kFibReverb}) sound.Set(id, 0.3);
  return sound.Finish("3 x 8 with chorus, delay, reverb", 16);
}

Workload ModulatedWorkload() {
  using enum ModDestId;
  Workbench sound;
  sound.SetUnisonSaws(8);
  sound.Set({{kOsc1Warp1Type, 1}, {kOsc1Warp1Amt, 0.3}});
  // Routes are added to the engine directly, not through Set, so they must be in place before
  // Finish saves. Four from each LFO make the eight of the label.
  auto& routes = sound.Instance<Ostralune>().Engine().Inputs().routes;
  for (const ModDestId to : {Osc1WtPosition, Osc2WtPosition, Osc3WtPosition, Osc1SpectralWarp1})
    routes.AddMatrixSlot(ModSourceId::Lfo1, to, 0.2f);
  for (const ModDestId to : {Filter1Cutoff, Osc1Pitch, Osc2Pitch, Osc3Pitch})
    routes.AddMatrixSlot(ModSourceId::Lfo2, to, 0.05f);
  return sound.Finish("3 x 8 with eight routes", 16);
}

namespace {

std::string WriteSample(const std::string& folder) {
  // Twenty seconds at the test rate; at 48000 Hz that would be 960000 frames a channel.
  constexpr int kFrames = 20 * static_cast<int>(test::kRate);
  const std::string path = folder + "/sample.wav";
  (void)WriteWavFile(path, {test::Sine(220, kFrames, 0.05), test::Sine(330, kFrames, 0.05), test::kRate, {}},
                     WavDepth::Int24);
  return path;
}

void LoadSample(Workbench& sound, const std::string& path) {
  // Sampler On, set by the callers, is flushed before the file is loaded.
  sound.Flush();
  sound.Instance<Ostralune>().Sound().Sampler().LoadInstrument(path);
  // The instance is offline, so even this short render waits for the file, and the state is saved
  // with the sample loaded.
  sound.Render(1);
}

}  // namespace

Workload SamplerWorkload(const std::string& folder) {
  const std::string path = WriteSample(folder);
  Workbench sound;
  sound.Set({{kSamplerOn, 1}, {kOsc1On, 0}, {kOsc2On, 0}, {kOsc3On, 0}});
  LoadSample(sound, path);
  return sound.Finish("32 sampler voices", 32);
}

Workload InitSamplerWorkload(const std::string& folder, bool oscillatorsOff) {
  const std::string path = WriteSample(folder);
  Workbench sound;
  sound.Set(kSamplerOn, 1);
  LoadSample(sound, path);
  sound.Set(kOsc1Level, 0);
  // The two variants differ only in these switches and the label, so their costs can be compared
  // directly.
  if (oscillatorsOff) sound.Set({{kOsc1On, 0}, {kOsc2On, 0}, {kOsc3On, 0}});
  return sound.Finish(oscillatorsOff ? "Init sampler, oscillators off" : "Init sampler, OSC 1 level 0", 32);
}

Workload InitSawWorkload(bool silentOscillatorsOff) {
  Workbench sound;
  sound.Set(kWaveform, kSawWave);
  // OSC 1 stays on in both variants and plays the saw.
  if (silentOscillatorsOff) sound.Set({{kOsc2On, 0}, {kOsc3On, 0}});
  return sound.Finish(silentOscillatorsOff ? "Init saw, OSC 2 and 3 off" : "Init saw", 1);
}
