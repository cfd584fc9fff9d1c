#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "editor/editor.h"
#include "files/audio/wav_writer.h"
#include "model/params/param_info.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/temp_folder.h"

// The audio thread plays on while the host's and the editor's threads change everything that they can. Its worth is
// in a build with the thread sanitizer, which sees each unguarded access.
namespace {

using namespace test;
using vst3::Call;

TEST(Threads, PlayingGoesOnWhileTheOtherThreadsChangeEverything) {
  const TempFolder folder;
  DecodedAudio wave;
  for (int i = 0; i < 4000; ++i) wave.left.push_back(0.3f * std::sin(i * 0.05f));
  ASSERT_TRUE(WriteWavFile(folder / "a.wav", wave, WavDepth::Int16));
  const std::string sfz = folder.Write("keys.sfz", "<region> sample=a.wav hikey=60 <region> sample=a.wav lokey=61");

  // The host's run loop ticks the plug-in on this, the main thread.
  TestHost host(MakePlug);
  Ostralune& plug = host.Instance<Ostralune>();
  host.Set(kSamplerOn, 1);
  const Bytes fresh = host.Save();
  std::atomic<bool> done = false;
  std::atomic<int> blocks = 0;

  std::thread audio([&] {
    std::mt19937 random(7);
    while (!done) {
      const int note = 36 + static_cast<int>(random() % 48);
      random() % 2 ? host.NoteOn(note, 100) : host.NoteOff(note);
      const auto id = static_cast<ParamId>(random() % kNumParams);
      if (id != kSamplerOn) host.Set(id, GetParamInfo(id).FromNormalized((random() % 1001) / 1000.0));
      const StereoAudio audio = host.Render(1 + static_cast<int>(random() % 512));
      ASSERT_TRUE(AllFinite(audio.left) && AllFinite(audio.right));
      ++blocks;
    }
  });

  std::mt19937 random(8);
  for (int round = 0; round < 60; ++round) {
    switch (round % 6) {
      case 0: {
        Editor editor(plug);
        for (int tick = 0; tick < 3; ++tick) {
          host.Context().FireTimers();
          editor.GetScene().Tick();
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        break;
      }
      case 1:
        for (int edit = 0; edit < 20; ++edit) {
          const auto id = static_cast<ParamId>(random() % kNumParams);
          Call(host.EditController(), &v3_edit_controller::set_parameter_normalised, id, (random() % 1001) / 1000.0);
        }
        break;
      case 2: EXPECT_TRUE(host.Restore(host.Save())); break;
      case 3:
        plug.Undo();
        plug.Redo();
        plug.Undo();
        break;
      case 4: plug.Sound().Sampler().LoadInstrument(sfz); break;
      default: EXPECT_TRUE(host.Restore(fresh)); break;
    }
    host.Context().FireTimers();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  while (plug.Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  done = true;
  audio.join();
  EXPECT_GT(blocks, 60);
}

}  // namespace
