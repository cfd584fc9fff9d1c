/*
 * Runs the synth from two threads at once to expose data races. In both tests one thread sends
 * notes and renders blocks without pause while the main thread works through rounds of changes:
 * the first test through the host, the editor, the undo history and instrument loading, the second
 * mostly through mouse actions on the arpeggiator's editors. Two atomics link the threads: blocks
 * counts what has been rendered, and done ends the loop. The audio lambdas capture locals by
 * reference, so the join has to come before those go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "editor/arp/arp_pattern_editor.h"
#include "editor/arp/arp_transport.h"
#include "editor/editor.h"
#include "files/audio/wav_writer.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_info.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/sound_files.h"
#include "support/host/test_host.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"

// The audio thread plays on while the host's and the editor's threads change everything that they can. Its worth is
// in a build with the thread sanitizer, which sees each unguarded access.
namespace {

using namespace test;
using vst3::Call;

/// Waits until the audio thread has played more than `count` blocks, so that every round of changes meets it playing
/// however a busy machine shares out the cores. False if it has played none for seconds.
bool AwaitBlocks(const std::atomic<int>& blocks, int count) {
  // The limit is for an audio thread that has ended early: without it the main thread would wait
  // for good.
  constexpr auto kLongestWait = std::chrono::seconds(30);
  for (auto giveUp = std::chrono::steady_clock::now() + kLongestWait; blocks <= count;) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(Threads, PlayingGoesOnWhileTheOtherThreadsChangeEverything) {
  const TempFolder folder;
  DecodedAudio wave;
  for (int i = 0; i < 4000; ++i) wave.left.push_back(0.3f * std::sin(i * 0.05f));
  ASSERT_TRUE(WriteWavFile(folder / "a.wav", wave, WavDepth::Int16));
  // Keys up to 60 and from 61 play the same wave, so the loader meets two regions that share one
  // sample.
  const std::string sfz = folder.Write("keys.sfz", "<region> sample=a.wav hikey=60 <region> sample=a.wav lokey=61");

  // The host's run loop ticks the plug-in on this, the main thread.
  TestHost host(MakePlug);
  Ostralune& plug = host.Instance<Ostralune>();
  host.Set(kSamplerOn, 1);
  // Taken after the sampler is switched on, so that restoring it brings the sampler back even if a
  // round of random values has switched it off.
  const Bytes fresh = host.Save();
  std::atomic<bool> done = false;
  std::atomic<int> blocks = 0;

  std::thread audio([&] {
    // Each thread has its own generator, since std::mt19937 may not be shared without a lock.
    // Fixed seeds repeat the values drawn, but not how the threads interleave.
    std::mt19937 random(7);
    while (!done) {
      const int note = 36 + static_cast<int>(random() % 48);
      random() % 2 ? host.NoteOn(note, 100) : host.NoteOff(note);
      const auto id = static_cast<ParamId>(random() % kNumParams);
      if (id != kSamplerOn) host.Set(id, GetParamInfo(id).FromNormalized((random() % 1001) / 1000.0));
      const StereoAudio audio = host.Render(1 + static_cast<int>(random() % 512));
      // A failed ASSERT leaves just this lambda. The count of blocks then stands still, and the
      // main thread notices it through AwaitBlocks.
      ASSERT_TRUE(AllFinite(audio.left) && AllFinite(audio.right));
      ++blocks;
    }
  });

  std::mt19937 random(8);
  for (int round = 0; round < 60; ++round) {
    switch (round % 6) {
      case 0: {
        // The editor lives for this case alone, so ten of the 60 rounds build and destroy one
        // while blocks are rendered.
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
    // Round 0 waits for more than 1 block and round 59 for more than 60, which is the count
    // checked after the join.
    if (!AwaitBlocks(blocks, round + 1)) {
      // An ASSERT here would return with the thread still joinable, and its destructor would then
      // call std::terminate; the break leads to the join instead.
      ADD_FAILURE() << "the audio thread stopped after " << blocks << " blocks";
      break;
    }
  }
  while (plug.Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  // Raised once no load job is in use, so rendering goes on while the last instrument arrives.
  done = true;
  audio.join();
  EXPECT_GT(blocks, 60);
}

// Both arpeggiators play, record keys and follow their chains while the window edits the patterns, the slots and the
// transport, and the host restores the sound.
TEST(Threads, TheArpeggiatorsPlayWhileTheirEditorsChangeTheBankAndTheTransport) {
  const TempFolder folder;
  TestHost host(MakePlug);
  Ostralune& plug = host.Instance<Ostralune>();
  for (const auto& [id, value] :
       {std::pair{kArpOscSends[0], 1.0}, {kArpMode, 1.0}, {kArpPlay, 1.0}, {kArpSync, 0.0}, {kArpTempo, 240.0}})
    plug.SetParamAndNotify(id, value);
  // Saved after the arpeggiator's settings, so that restoring it midway does not undo them.
  const Bytes sound = host.Save();
  Editor editor(plug);
  editor.Controls().pages.Show(editor::PageIndex(editor::PageKind::Fx));
  UiDriver user(editor.GetScene());
  user.Frame();
  user.Frame();
  editor::ArpPatternEditor* grid = nullptr;
  // The scene may hold several pattern editors; the clicks have to land on one that is shown.
  for (auto* found : editor.GetScene().Root().All<editor::ArpPatternEditor>())
    if (found->IsVisible()) grid = found;
  const auto strips = editor.GetScene().Root().All<editor::ArpTransportStrip>();
  ASSERT_NE(grid, nullptr);
  ASSERT_FALSE(strips.empty());
  const ui::Control& strip = *strips.front();

  std::atomic<bool> done = false;
  std::atomic<int> blocks = 0;
  std::thread audio([&] {
    std::mt19937 random(11);
    while (!done) {
      const int note = 48 + static_cast<int>(random() % 24);
      random() % 2 ? host.NoteOn(note, 100) : host.NoteOff(note);
      const StereoAudio audio = host.Render(32 + static_cast<int>(random() % 480));
      ASSERT_TRUE(AllFinite(audio.left) && AllFinite(audio.right));
      ++blocks;
    }
  });

  std::mt19937 random(12);
  const auto zone = [&](editor::TransportZone z) {
    return editor::TransportZoneRect(strip.Bounds(), static_cast<int>(z)).Centre();
  };
  for (int round = 0; round < 120; ++round) {
    const editor::ArpEditorGeometry g = grid->Geometry();
    const auto cell = [&](int step, int row) {
      return ui::Point{g.ColumnLeft(step) + g.ColumnWidth() / 2, g.RowTop(row) + g.RowHeight() / 2};
    };
    switch (round % 10) {
      case 0: user.Click(cell(static_cast<int>(random() % 16), static_cast<int>(random() % 16))); break;
      case 1: user.Drag(cell(0, 3), cell(15, 9)); break;
      case 2: user.Click(g.PatternBox(static_cast<int>(random() % 4)).Centre(), {.ctrl = true}); break;
      case 3: user.Click(zone(editor::TransportZone::Record)); break;
      case 4: user.Click(zone(editor::TransportZone::LiveStep)); break;
      case 5: user.Click(zone(editor::TransportZone::Rest)); break;
      case 6: user.Click(zone(random() % 2 ? editor::TransportZone::Rewind : editor::TransportZone::Pause)); break;
      case 7: user.Drag(g.PatternBox(1).Centre(), g.PatternBox(5).Centre()); break;
      // Rounds 8, 28 and so on press Stop, and rounds 18, 38 and so on press Play, so a stopped
      // transport is started again.
      case 8: user.Click(zone(round % 20 < 10 ? editor::TransportZone::Stop : editor::TransportZone::Play)); break;
      default:
        // The rounds ending in 9 take turns: 9 undoes, 19 restores the saved sound, 29 writes the
        // phrase file, and 39 undoes again.
        if (round % 30 < 10) {
          plug.Undo();
        } else if (round % 30 < 20) {
          EXPECT_TRUE(host.Restore(sound));
        } else {
          (void)SaveMidiPhraseFile(plug, folder / "phrase.mid");  // nothing may have been played yet
        }
        break;
    }
    host.Context().FireTimers();
    user.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!AwaitBlocks(blocks, round + 1)) {
      ADD_FAILURE() << "the audio thread stopped after " << blocks << " blocks";
      break;
    }
  }
  done = true;
  audio.join();
  EXPECT_GT(blocks, 120);
  int played = 0;
  // Silence is finite audio too and would pass the checks in the audio thread; the note-ons in the
  // history show that something was played.
  for (const LoggedNote& note : plug.Engine().NoteHistory().Copy()) played += note.IsOn();
  EXPECT_GT(played, 0);
}

}  // namespace
