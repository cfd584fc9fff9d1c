// That the audio thread keeps off the heap, whatever it is given and whatever the main thread does meanwhile.
// A program of its own, as it replaces the global operator new and delete, which the thread sanitizer cannot have.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "../plugin_rig.h"
#include "support/library_fixture.h"

namespace {

// Counted for each thread on its own, so what the main thread allocates meanwhile does not show in
// the audio thread's count.
thread_local int heapCalls = 0;

}  // namespace

// The plain array form ends up here too, by default. A size of 0 still asks for one byte, as
// malloc(0) may return null, which would look like memory running out.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++heapCalls;
  if (void* memory = std::malloc(std::max<std::size_t>(size, 1))) return memory;
  throw std::bad_alloc();
}

// Frees add to the same count as allocations, so a pair adds two and cannot cancel out. Deleting
// null frees nothing and is not counted.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  heapCalls += memory != nullptr;
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace test {
namespace {

kvnode::Instrument LoopedInstrument() {
  kvnode::Zone zone;
  zone.sample = std::make_shared<const kvnode::SampleBlock>(WhiteNoise(5000, 0.1));
  zone.loopMode = 1;
  kvnode::Instrument instrument;
  instrument.AddZone(zone);
  return instrument;
}

void UseFromMainThread(Ostralune& plugin, int round) {
  Performance& performance = plugin.GetPerformance();
  plugin.Audio().Preview().Start(std::make_shared<PreviewPCM>(PreviewPCM{Sine(440, 99), Sine(440, 99)}), 1);
  // The velocity alternates between 0 and 1, and a note-on at 0 ends the note.
  plugin.Audio().Midi().SendMidiMsgFromUI(MidiMessage::Make(MidiStatus::NoteOn, 0, 60, round % 2));
  performance.Learn().Arm(round * 37 % kNumParams);
  performance.Pads().SetChakraTone(round % kNumChakraTones, round % 5 == 0);
  if (round % 7 == 0) performance.GetDrone().Toggle();
  if (round % 100 == 99) plugin.UnserializeState(*plugin.SerializeState());
  if (round % 20 == 0) plugin.Engine().Inputs().sampler.InstallInstrument(LoopedInstrument());
  plugin.OnIdle();
}

/// The controllers that it learns at random must not reach other tests through the preferences.
using AudioThread = LibraryFixture;

TEST_F(AudioThread, NeitherAllocatesNorFreesUnderRandomMidiAndAutomation) {
  Host host;
  const auto plugin = std::make_unique<Ostralune>(host);
  plugin->OnReset({kRate, 256, true});
  plugin->Params().Set(kSamplerOn, 1);
  plugin->Engine().Monitors().outputCaptureOn = true;
  // Declared after the plug-in, so it is stopped and joined before the plug-in goes, also when an
  // ASSERT leaves the test early.
  const std::jthread mainThread([&](std::stop_token stop) {
    for (int round = 0; !stop.stop_requested(); ++round) {
      UseFromMainThread(*plugin, round);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });

  std::mt19937 random(1);
  const auto pick = [&](int count) { return static_cast<int>(random() % count); };
  const Signal input = WhiteNoise(256);
  Signal left(256), right(256);
  const auto midiOut = std::make_unique<MidiOutput>();
  for (int block = 0; block < 2000; ++block) {
    // Up to 256 frames, and at times none at all. The count is taken here, so the parameter change
    // and the clearing of the output are held to it as well as the processing.
    const int frames = pick(257), before = heapCalls;
    const auto id = static_cast<ParamId>(pick(kNumParams));
    plugin->Params().SetNormalized(id, pick(101) / 100.0);
    plugin->OnParamChange(id);
    // The status runs from 0x80 to 0xE0 in steps of 16, from note-off to pitch bend.
    const MidiMessage midi[] = {
        MidiMessage::Make(static_cast<MidiStatus>(0x80 + 16 * pick(7)), pick(16), pick(128), pick(128), frames / 2)};
    midiOut->Clear();
    plugin->ProcessBlock({input.data(), input.data(), {left.data(), right.data(), frames}, midi, midiOut.get(), {}});
    ASSERT_EQ(heapCalls, before) << block;
    ASSERT_TRUE(AllFinite(left) && AllFinite(right)) << block;
  }
}

}  // namespace
}  // namespace test
