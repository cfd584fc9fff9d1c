/*
 * Plays keys and pedals into a voice manager that works on the real voices of a voice loop, then
 * reads the outcome from the voices themselves. A press starts its voices and renders one chunk,
 * so that envelopes have moved before the next event; a release renders nothing. The checks sort
 * active voices into held and fading ones and compare their notes. Polyphony, priority, mode and
 * pedals stay as set until a test changes them, so the order of the steps matters.
 */
#include "engine/core/voice_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/test_params.h"
#include "engine/voice/voice_loop.h"

namespace kvnode {
namespace {

using Notes = std::multiset<int>;

class VoiceManagerTest : public testing::Test {
 protected:
  VoiceManagerTest() { loop_.Prepare(48000); }

  // Notes go down one after the other, with a chunk between them, so the list also sets their age.
  // Preview notes skip the layer call.
  void Press(std::initializer_list<int> notes, int channel = 1) {
    for (const int note : notes) {
      manager_.NoteOn(note, 1, channel);
      if (channel != kPreviewChannel) manager_.LayerNoteOn(note, 1, channel);
      RenderChunk();
    }
  }

  void Release(std::initializer_list<int> notes, int channel = 1) {
    for (const int note : notes) manager_.NoteOff(note, channel, 0);
  }

  /// Lets the envelopes rise, so that a voice is worth fading.
  void RenderChunk() {
    std::array<float, kMaxVoiceChunk> sink{};
    VoiceOutputs outputs;
    // All outputs share one sink, because the tests look at voice states and not at the sound.
    outputs.fill(sink.data());
    const VoiceLoop::Chunk work = loop_.BeginChunk(kMaxVoiceChunk, false);
    // The chunk's items run here one by one, and all must be done before the mix.
    for (int item = 0; item < work.count; ++item) work.job(work.context, item);
    loop_.MixChunk(outputs);
  }

  template <typename Predicate>
  Notes NotesWhere(Predicate predicate) {
    // A multiset keeps a note twice if two voices play it, so a doubled voice fails a comparison.
    Notes notes;
    for (const PolyTestVoice& voice : loop_.Voices()) {
      if (voice.IsActive() && predicate(voice)) notes.insert(voice.Note());
    }
    return notes;
  }

  // A voice still counts as held when its key is up but a pedal keeps it from being released.
  Notes Held(VoiceRole role = VoiceRole::Normal) {
    return NotesWhere([role](const auto& v) { return v.Role() == role && v.State() != VoiceState::Released; });
  }
  Notes Fading() { return NotesWhere(std::mem_fn(&PolyTestVoice::IsFading)); }

  // The order of these members matters: the loop is built on the parameters and the manager on the
  // loop's voices.
  std::unique_ptr<TestParams> params_ = std::make_unique<TestParams>();
  VoiceLoop loop_{VoiceManager::kVoiceCount, *params_};
  VoiceManager manager_{loop_.Voices()};
};

TEST_F(VoiceManagerTest, EachPriorityStealsItsVoiceAndPicksItsMonoNote) {
  using enum NotePriority;
  // The priority names the note that is given up first: with four voices, Lowest loses 50 to the
  // fifth key. Mono mode plays the note that would be given up last, so Lowest leaves 70 sounding
  // out of 60, 70, 50 and 65.
  const struct {
    NotePriority priority;
    int stolen, mono;
  } cases[] = {{Lowest, 50, 70}, {Highest, 70, 50}, {Oldest, 60, 65}, {Newest, 65, 60}, {RoundRobin, 60, 65}};
  manager_.Allocator().SetPolyphony(4);
  for (const auto& c : cases) {
    manager_.Allocator().SetNotePriority(c.priority);
    manager_.SetMonoMode(VoiceManager::Mode::Poly);
    manager_.KillAll();
    Press({60, 70, 50, 65, 80});
    EXPECT_EQ(Fading(), Notes{c.stolen});
    EXPECT_EQ(Held().size(), 4u);

    manager_.SetMonoMode(VoiceManager::Mode::Mono);
    manager_.KillAll();
    Press({60, 70, 50, 65});
    EXPECT_EQ(Held(), Notes{c.mono});
  }
}

TEST_F(VoiceManagerTest, ReleasedVoicesGoFirstAndALowerLimitFadesTheRest) {
  manager_.Allocator().SetPolyphony(3);
  Press({60, 62, 64});
  // The voice of 64 is the newest, yet it is taken for 66 because it is already released.
  Release({64});
  Press({66});
  EXPECT_EQ(Held(), (Notes{60, 62, 66}));
  manager_.Allocator().SetPolyphony(1);
  EXPECT_EQ(Held(), Notes{66});
}

// Steals fade their voices beside the new note, eight at most: beyond that the quietest fading voice, the one that
// has faded longest, is taken over, so that at most polyphony + 8 voices sound.
TEST_F(VoiceManagerTest, AtMostEightStolenVoicesFadeAndTheQuietestIsTakenOver) {
  manager_.Allocator().SetPolyphony(1);
  manager_.Allocator().SetShortStealFade(false);
  // Twelve notes on one voice make eleven steals; 40, 41 and 42 are taken over, which leaves 43 to
  // 50 fading.
  for (int note = 40; note < 52; ++note) Press({note});
  EXPECT_EQ(Held(), Notes{51});
  EXPECT_EQ(Fading(), (Notes{43, 44, 45, 46, 47, 48, 49, 50}));
  EXPECT_EQ(manager_.CountSoundingVoices(), 9);
}

TEST_F(VoiceManagerTest, AKeyStruckAgainFadesItsOldVoiceUnlessOnAnotherMemberChannel) {
  Press({60, 60});
  EXPECT_EQ(Held(), Notes{60});
  EXPECT_EQ(Fading(), Notes{60});
  Press({72}, 2);
  Press({72}, 16);
  // Channels 2 and 16 each have their own voice for 72, so this ends just one of them.
  Release({72}, 2);
  EXPECT_EQ(Held(), (Notes{60, 72}));
  Release({72, 60}, kAnyChannel);
  EXPECT_EQ(Held(), Notes{});
}

TEST_F(VoiceManagerTest, PedalsHoldTheirOwnNotes) {
  for (const int channel : {1, 16}) {
    manager_.SetSustain(true);
    Press({48, 50}, channel);
    Release({48, 50}, channel);
    Press({50, 60}, channel);
    // Keys 50 and 60 are down at this point and are caught; 48 is held by sustain only, and 72
    // comes too late.
    manager_.SetSostenuto(true);
    Press({72}, channel);
    Release({60, 72}, channel);
    manager_.SetSustain(false);
    EXPECT_EQ(Held(), (Notes{50, 60}));
    manager_.SetSostenuto(false);
    EXPECT_EQ(Held(), Notes{50}) << "its key is still down";
    manager_.KillAll();
  }
}

TEST_F(VoiceManagerTest, ALegatoLineMovesOneVoiceAndFallsBackToHeldKeys) {
  manager_.SetMonoMode(VoiceManager::Mode::Legato);
  Press({60, 64, 67});
  Release({64, 67});
  EXPECT_EQ(Held(), Notes{60});
  EXPECT_EQ(manager_.CountSoundingVoices(), 1);

  manager_.SetSustain(true);
  Press({72});
  // The pedal keeps 72 as the current note although its key is up; once the pedal rises, the line
  // returns to 60, whose key is still down.
  Release({72});
  EXPECT_EQ(Held(), Notes{72});
  manager_.SetSustain(false);
  EXPECT_EQ(Held(), Notes{60});
  // Leaving legato releases the voice even though key 60 was never let go.
  manager_.SetMonoMode(VoiceManager::Mode::Poly);
  EXPECT_EQ(Held(), Notes{});
}

TEST_F(VoiceManagerTest, LayerVoicesPlayOneNoteBesideTheChord) {
  manager_.SetLayerMask(0b110);
  Press({60, 64});
  EXPECT_EQ(Held(), (Notes{60, 64}));
  EXPECT_EQ(Held(VoiceRole::MonoLayer), Notes{64});
  Release({64});
  EXPECT_EQ(Held(VoiceRole::LegatoLayer), Notes{60});
  // Clearing bit 2 ends the legato layer, while bit 1 keeps the mono layer playing.
  manager_.SetLayerMask(0b010);
  EXPECT_EQ(Held(VoiceRole::LegatoLayer), Notes{});
  EXPECT_EQ(Held(VoiceRole::MonoLayer), Notes{60});
}

TEST_F(VoiceManagerTest, PreviewNotesStandApartFromKeysPedalsAndPolyphony) {
  manager_.Allocator().SetPolyphony(1);
  manager_.SetSustain(true);
  // Fifteen previews are asked for and thirteen are held, far above the polyphony of 1 and with
  // none of them fading.
  for (int note = 0; note < 15; ++note) Press({note}, kPreviewChannel);
  EXPECT_EQ(Held().size(), 13u);
  Press({5});
  // The preview of 5 ends despite the sustain pedal, and the played 5 stays.
  Release({5}, kPreviewChannel);
  EXPECT_EQ(Held().count(5), 1u);
  EXPECT_EQ(manager_.CountPlayedVoices(), 1);
  EXPECT_EQ(Fading(), Notes{});
}

// Whether any voice sounds is kept as the voices change state, rather than asked of each: through starts, steals,
// legato, layers, releases, fades, the end of the sound and a kill, it says what asking each voice would say.
TEST_F(VoiceManagerTest, KnowsWhetherAnyVoiceSoundsThroughEveryChange) {
  // Compares the kept answer with a fresh scan of the voices; the step names the place in a
  // failure.
  const auto check = [&](const char* step) {
    const bool scanned = std::ranges::any_of(loop_.Voices(), &PolyTestVoice::IsActive);
    EXPECT_EQ(manager_.AnyVoiceSounding(), scanned) << step;
  };
  check("at first");
  manager_.SetLayerMask(0b110);
  Press({60, 64, 67});
  check("chord with layers");
  manager_.Allocator().SetPolyphony(2);
  Press({72, 74});
  check("steals");
  Release({60, 64, 67, 72});
  check("released");
  manager_.SetMonoMode(VoiceManager::Mode::Legato);
  Press({50, 52});
  Release({52, 50, 74});
  check("legato");
  // The bound ends the loop even if a voice never falls silent, and the check for silence below
  // then fails.
  for (int chunk = 0; chunk < 4000 && manager_.AnyVoiceSounding(); ++chunk) RenderChunk();
  check("rung out");
  EXPECT_FALSE(manager_.AnyVoiceSounding());
  manager_.SetMonoMode(VoiceManager::Mode::Poly);
  Press({40, 41});
  manager_.KillAll();
  check("killed");
  Press({45});
  check("after the kill");
}

}  // namespace
}  // namespace kvnode
