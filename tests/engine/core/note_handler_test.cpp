#include "engine/core/note_handler.h"

#include <gtest/gtest.h>

#include "engine/core/global/global_modulation.h"
#include "engine/core/test_params.h"
#include "engine/core/voice_manager.h"
#include "engine/voice/voice_loop.h"
#include "model/engine_readouts.h"

namespace kvnode {
namespace {

constexpr double kRate = 48000;
/// Keys closer together than 0.12 s belong to one phrase.
constexpr int64_t kPhraseGap = 5760;

class NoteHandlerTest : public testing::Test {
 protected:
  NoteHandlerTest() {
    loop_.Prepare(kRate);
    modulation_.Prepare(kRate);
    notes_.Prepare(kRate);
  }

  void On(int64_t time, int note, int channel = 1) {
    notes_.SetTime(time, 0);
    notes_.NoteOn(note, 0.5f, channel, NoteOrigin::Played);
  }
  void Off(int64_t time, int note, int channel = 1) {
    notes_.SetTime(time, 0);
    notes_.NoteOff(note, channel, 0, NoteOrigin::Played);
  }

  std::unique_ptr<TestParams> params_ = std::make_unique<TestParams>();
  VoiceLoop loop_{VoiceManager::kVoiceCount, *params_};
  VoiceManager manager_{loop_.Voices()};
  EngineReadouts readouts_;
  GlobalModulation modulation_{*params_, loop_, readouts_};
  NoteHandler notes_{*params_, manager_, modulation_};
};

TEST_F(NoteHandlerTest, APhraseStartsWithAKeyStruckAfterAPauseOfAtLeastItsGap) {
  On(1000, 60);
  EXPECT_EQ(notes_.PhraseStartTime(), 1000);
  On(1500, 64);
  Off(2000, 60);
  Off(3000, 64);
  On(3000 + kPhraseGap - 1, 62);
  EXPECT_EQ(notes_.PhraseStartTime(), 1000) << "too soon after the last key went up";
  Off(10000, 62);
  On(10000 + kPhraseGap, 62);
  EXPECT_EQ(notes_.PhraseStartTime(), 10000 + kPhraseGap);
  Off(20000, 62);
  On(40000, 70, kPreviewChannel);
  EXPECT_EQ(notes_.PhraseStartTime(), 10000 + kPhraseGap) << "a drone is no key";
}

// The values that modulate by note: the keytrack is 0 at middle C and 1 at the top of the keyboard, the counter
// climbs in sixteenths back to 0, and a drone changes none of them; all sound off starts the counter again.
TEST_F(NoteHandlerTest, NoteSourcesFollowPlayedKeysAndRestartAfterAllSoundOff) {
  const PerformanceState& performance = params_->performance;
  for (int count = 0; count < 18; ++count) {
    On(count * 100, count % 2 == 0 ? 60 : 127);
    EXPECT_EQ(performance.noteKeytrack, count % 2 == 0 ? 0 : 1);
    EXPECT_FLOAT_EQ(performance.noteCounterValue, (count % 16) / 15.0f) << count;
  }
  const float random = performance.noteRandom;
  On(2000, 90, kPreviewChannel);
  EXPECT_EQ(std::tuple(performance.noteKeytrack, performance.noteCounterValue, performance.noteRandom),
            std::tuple(1.0f, 1 / 15.0f, random));
  EXPECT_EQ(notes_.Keys().Count(), 2);

  notes_.KillAllNotes();
  EXPECT_EQ(notes_.Keys().Count(), 0);
  On(3000, 61);
  EXPECT_EQ(performance.noteCounterValue, 0);
}

}  // namespace
}  // namespace kvnode
