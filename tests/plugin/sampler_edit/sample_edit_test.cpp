// The destructive edits of the sampler's sample, alone and through the plug-in.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "../plugin_rig.h"
#include "files/audio/stream_sample.h"
#include "files/audio/wav_writer.h"
#include "platform/files.h"
#include "plugin/sampler_edit/sample_edit.h"
#include "plugin/sampler_edit/sample_edit_history.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace test {
namespace {

using Kind = SampleEditKind;

// The values rise from 0.5 towards 0.75, so a value tells which frame it came from, and no frame
// is silent. The right channel is the left one negated, which lets a test spot channels that were
// treated differently.
EditedSample Ramp(int frames, double rate = 44100, bool stereo = false) {
  EditedSample sample;
  sample.sampleRate = rate;
  for (int i = 0; i < frames; ++i) sample.left.push_back(0.5f + 0.25f * static_cast<float>(i) / frames);
  if (stereo)
    for (float x : sample.left) sample.right.push_back(-x);
  return sample;
}

std::optional<SampleEditResult> Edit(const EditedSample& sample, Kind kind, double a = 0, double b = 1,
                                     const EditedSample& clipboard = {}) {
  // The markers are fixed at a quarter and three quarters, frames 250 and 750 of 1000. The marker
  // checks below start from these unless they call EditSample themselves.
  return EditSample(sample, {kind, a, b}, {0.25, 0.75}, clipboard);
}

TEST(SampleEdits, FadesLastThirtyMillisecondsOrAQuarterOfTheSample) {
  // The shorter of the two lengths wins: 100 frames give a quarter, 25, and 44100 give 30 ms,
  // 1323. A quarter of 7 frames is a single frame, too short to ramp, and the sample is left
  // unchanged.
  const struct {
    int frames;
    Kind kind;
    int fadedFrames;  // the factor is 0 at one end and 1 after this many
  } cases[] = {{7, Kind::FadeIn, 0}, {100, Kind::FadeIn, 25}, {100, Kind::FadeOut, 25}, {44100, Kind::FadeIn, 1323}};
  for (const auto& c : cases) {
    const EditedSample before = Ramp(c.frames);
    const auto after = Edit(before, c.kind);
    ASSERT_TRUE(after) << c.frames;
    // Counts frames from the faded end, so that the same checks serve a fade in and a fade out.
    const auto at = [&](const EditedSample& s, int i) {
      return c.kind == Kind::FadeIn ? s.left[i] : s.left[c.frames - 1 - i];
    };
    if (c.fadedFrames == 0) {
      EXPECT_EQ(after->sample.left, before.left);
      continue;
    }
    EXPECT_EQ(at(after->sample, 0), 0) << c.frames;
    EXPECT_NEAR(at(after->sample, c.fadedFrames - 1), at(before, c.fadedFrames - 1), 1e-6) << c.frames;
    // The factor at frame i of n is i / (n - 1). With 25 frames, frame 12 is scaled by 12 / 24 =
    // 0.5, and frame 24 reaches exactly 1.
    EXPECT_NEAR(at(after->sample, c.fadedFrames / 2),
                at(before, c.fadedFrames / 2) * (c.fadedFrames / 2) / (c.fadedFrames - 1.0), 1e-6);
    EXPECT_EQ(at(after->sample, c.fadedFrames), at(before, c.fadedFrames));
  }
}

TEST(SampleEdits, ScaleReverseAndRemoveTheOffset) {
  const EditedSample before = Ramp(1000, 44100, true);
  // 6 dB is a factor of 10^(6/20), about 1.99526.
  EXPECT_NEAR(Edit(before, Kind::Gain, 6)->sample.left[10], before.left[10] * 1.99526, 1e-5);
  EXPECT_NEAR(Edit(before, Kind::Gain, 60)->sample.left[10], before.left[10] * 15.8489, 1e-4);  // 24 dB at most
  const EditedSample normal = Edit(before, Kind::Normalize)->sample;
  // Measured on the right channel, since the gain found for the sample must reach both channels.
  EXPECT_NEAR(Peak(normal.right), 0.9661, 1e-6);
  const EditedSample reversed = Edit(before, Kind::Reverse)->sample;
  EXPECT_EQ(reversed.left.front(), before.left.back());
  EXPECT_EQ(reversed.right.front(), before.right.back());
  const EditedSample centred = Edit(before, Kind::RemoveDcOffset)->sample;
  double mean = 0;
  for (float x : centred.left) mean += x;
  EXPECT_NEAR(mean / 1000, 0, 1e-6);

  // Below about 1e-7 there is nothing worth scaling up, so Normalize returns the samples as they
  // were instead of blowing up the residue.
  EditedSample silent = Ramp(100);
  for (float& x : silent.left) x *= 1e-7f;
  const auto normalized = Edit(silent, Kind::Normalize);
  ASSERT_TRUE(normalized);  // still an edit, which can be undone
  EXPECT_EQ(normalized->sample.left, silent.left);
}

TEST(SampleEdits, TrimsCutsAndPastesWithTheMarkersOnTheSameAudio) {
  const EditedSample before = Ramp(1000);
  // The ends are given the wrong way round and are put in order, so frames 250 to 499 go and old
  // frame 500 moves to 250.
  const auto cut = Edit(before, Kind::CutRange, 0.5, 0.25);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->sample.Frames(), 750);
  EXPECT_EQ(cut->sample.left[250], before.left[500]);
  EXPECT_NEAR(cut->markers->start, 250.0 / 750, 1e-12);
  // The end marker does not follow its audio here, which would give 500 / 750. After a cut the
  // markers span from the cut to the end of the sample.
  EXPECT_EQ(cut->markers->end, 1);
  EXPECT_FALSE(Edit(before, Kind::CutRange, 0.01, 1));    // leaves 10 frames
  EXPECT_FALSE(Edit(before, Kind::CutRange, 0.5, 0.51));  // cuts 10 frames

  const auto trimmed = Edit(before, Kind::TrimToRange, 0.8, 0.2);
  EXPECT_EQ(trimmed->sample.Frames(), 600);
  EXPECT_EQ(trimmed->sample.left[0], before.left[200]);
  // Trimming to the whole range removes nothing, yet it still returns a result and is not refused.
  EXPECT_EQ(Edit(before, Kind::TrimToRange, 0, 1)->sample.left, before.left);

  EditedSample quiet(before);
  for (int i = 0; i < 1000; ++i) quiet.left[i] = i >= 400 && i < 500 ? 0.5f : 0;
  quiet.sampleRate = 10000;  // 20 frames kept before the sound, 200 after
  const auto silenceTrimmed = Edit(quiet, Kind::TrimSilence);
  ASSERT_TRUE(silenceTrimmed);
  // The sound fills frames 400 to 499. With 20 frames kept before it and 200 after, frames 380 to
  // 699 remain, 320 in all.
  EXPECT_EQ(silenceTrimmed->sample.Frames(), 700 - 380);
  EXPECT_EQ(silenceTrimmed->markers->start, 0);  // it was on the silence that went
  EXPECT_EQ(silenceTrimmed->markers->end, 1);
  // Both markers now lie inside what is kept, so they stay on their audio: frame 450 becomes 70 of
  // 320, and 600 becomes 220 of 320.
  const auto followed = EditSample(quiet, {Kind::TrimSilence}, {0.45, 0.6}, {});
  EXPECT_NEAR(followed->markers->start, (450.0 - 380) / 320, 1e-12);
  EXPECT_NEAR(followed->markers->end, (600.0 - 380) / 320, 1e-12);
  // The sound runs from frame 6 to 899. The margins reach past both ends of the sample, so nothing
  // is left to remove and the edit is refused.
  for (int i = 0; i < 1000; ++i) quiet.left[i] = i > 5 && i < 900 ? 0.5f : 0;
  EXPECT_FALSE(Edit(quiet, Kind::TrimSilence));  // nothing to cut at either end

  EditedSample clip = Ramp(100, 44100, true);
  // The clip goes in at the first position given, 0.5, so it fills frames 500 to 599. The markers
  // then enclose exactly the pasted part.
  const auto intoMono = Edit(before, Kind::PasteAtStart, 0.5, 1, clip);
  ASSERT_TRUE(intoMono);
  EXPECT_EQ(intoMono->sample.Frames(), 1100);
  EXPECT_EQ(intoMono->sample.left[500], 0);  // the average of the two channels
  EXPECT_NEAR(intoMono->markers->start, 500.0 / 1100, 1e-12);
  EXPECT_NEAR(intoMono->markers->end, 600.0 / 1100, 1e-12);
  // A mono clip pasted into a stereo sample is written to both channels.
  clip.right.clear();
  const auto intoStereo = Edit(Ramp(1000, 44100, true), Kind::PasteAtStart, 0, 1, clip);
  EXPECT_EQ(intoStereo->sample.right[50], clip.left[50]);
  clip.sampleRate = 22050;  // twice as long at the sample's rate
  EXPECT_EQ(Edit(before, Kind::PasteAtStart, 0, 1, clip)->sample.Frames(), 1200);
  // With an empty clipboard there is nothing to paste, and the edit is refused.
  EXPECT_FALSE(Edit(before, Kind::PasteAtStart, 0, 1, {}));
}

// Each edit on a stereo sample changes its two channels alike, to one length, and a mono sample stays mono. The
// right channel mirrors the left, which every edit keeps: the gains are shared, the offsets are each channel's own.
TEST(SampleEdits, EveryEditKeepsBothChannelsOfAStereoSampleAtOneLength) {
  // Trim Silence gives 320 because at 10000 Hz the margins round the sound at 400 to 499 are again
  // 20 and 200 frames. The three cuts take a range from the middle, the start and the end.
  const struct {
    Kind kind;
    double a, b;
    std::int64_t frames;  // of 1000
  } cases[] = {{Kind::Normalize, 0, 1, 1000},   {Kind::RemoveDcOffset, 0, 1, 1000}, {Kind::FadeIn, 0, 1, 1000},
               {Kind::FadeOut, 0, 1, 1000},     {Kind::TrimToRange, 0.2, 0.7, 500}, {Kind::Reverse, 0, 1, 1000},
               {Kind::TrimSilence, 0, 1, 320},  {Kind::Gain, -6, 1, 1000},          {Kind::CutRange, 0.25, 0.5, 750},
               {Kind::CutRange, 0, 0.5, 500},   {Kind::CutRange, 0.5, 1, 500},      {Kind::PasteAtStart, 0.5, 1, 1100},
               {Kind::PasteAtStart, 0, 1, 1100}};
  for (const bool stereo : {true, false}) {
    EditedSample before = Ramp(1000, 10000, stereo);
    for (int i = 0; i < 1000; ++i) {
      if (i < 400 || i >= 500) before.left[i] = 0;  // silence round the sound, which Trim Silence cuts
      if (stereo) before.right[i] = -before.left[i];
    }
    for (const auto& c : cases) {
      // The clipboard is stereo in both rounds, so pasting into the mono sample must mix it down
      // and not turn the sample into stereo.
      const auto edited = Edit(before, c.kind, c.a, c.b, Ramp(100, 10000, true));
      ASSERT_TRUE(edited) << static_cast<int>(c.kind);
      const EditedSample& after = edited->sample;
      EXPECT_EQ(after.Frames(), c.frames) << static_cast<int>(c.kind) << " from " << c.a << " stereo " << stereo;
      EXPECT_EQ(after.IsStereo(), stereo) << static_cast<int>(c.kind) << " from " << c.a;
      if (!stereo) {
        EXPECT_TRUE(after.right.empty());
        continue;
      }
      ASSERT_EQ(after.right.size(), after.left.size()) << static_cast<int>(c.kind) << " from " << c.a;
      // Compared without tolerance: a gain or fade factor that differed between the channels even
      // slightly would break the mirror.
      for (std::size_t i = 0; i < after.left.size(); ++i)
        ASSERT_EQ(after.right[i], -after.left[i]) << static_cast<int>(c.kind) << " from " << c.a << " at " << i;
    }
  }
}

TEST(SampleEdits, MarkersOutOfRangeOrNotANumberAreHeldToTheSample) {
  const EditedSample before = Ramp(1000);
  // Infinite and huge positions are clamped to the sample, and NaN falls back to the nearest
  // sensible end: as a start it is 0, and a trim with two NaNs keeps everything. Clamping -1e300
  // and 1e300 selects the whole sample, and a cut that leaves nothing is refused.
  const struct {
    Kind kind;
    double a, b;
    std::int64_t frames;  // -1: refused
  } cases[] = {{Kind::CutRange, NAN, 0.5, 500},     {Kind::CutRange, -1e300, 1e300, -1},
               {Kind::TrimToRange, NAN, NAN, 1000}, {Kind::TrimToRange, 0.5, INFINITY, 500},
               {Kind::Gain, NAN, 1, 1000},          {Kind::PasteAtStart, NAN, 1, 1100}};
  for (const auto& c : cases) {
    const auto edited = Edit(before, c.kind, c.a, c.b, Ramp(100));
    EXPECT_EQ(edited ? edited->sample.Frames() : -1, c.frames) << static_cast<int>(c.kind) << " " << c.a;
    if (edited) {
      EXPECT_TRUE(AllFinite(edited->sample.left));
    }
  }
  EXPECT_FALSE(Edit({}, Kind::Normalize));
}

TEST(SampleEdits, HistoryKeepsSixteenStepsWithinItsBudget) {
  SampleEditHistory history;
  // The seventeen entries have 10 to 26 frames, so an entry's length tells which one it is.
  for (int i = 0; i < 17; ++i) history.Record({Ramp(10 + i), {}, Kind::Gain});
  EXPECT_EQ(history.UndoCount(), 16u);
  // Each undo hands in the current sample, here a single frame, which is kept for redo. Sixteen
  // steps back, the oldest entry left is the second one recorded, with 11 frames.
  auto oldest = history.Step(true, Ramp(1), {});
  for (int i = 0; i < 15; ++i) oldest = history.Step(true, Ramp(1), {});
  EXPECT_EQ(oldest->sample.Frames(), 11);  // the first was dropped
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.CanRedo());

  SampleEditHistory big;
  // Each entry is one float over a quarter of the budget. Four together exceed it, so only the
  // newest three stay although the limit of sixteen steps is far off.
  const int quarterBudget = static_cast<int>(SampleEditHistory::kMostBytes / 4 / sizeof(float));
  for (int i = 0; i < 5; ++i) big.Record({{std::vector<float>(quarterBudget + 1)}, {}, Kind::Gain});
  EXPECT_EQ(big.UndoCount(), 3u);
}

// Like a player's set-up with only the sampler sounding. Its zone carries a low key of 48 so that
// a test can see whether an edit replaces just the audio or the zone's settings as well.
struct EditRig : PluginRig {
  EditRig() { Set({{kSamplerOn, 1}, {kOsc1Level, 0}, {kSampLevel, 1}, {kSampFine, 0}}); }
  kvnode::SamplerContent& Content() { return Plug().Engine().Inputs().sampler; }
  void Load(Signal left, Signal right = {}) {
    kvnode::Zone zone;
    zone.sample = std::make_shared<const kvnode::SampleBlock>(std::move(left), std::move(right));
    zone.sampleRate = kRate;
    zone.lowKey = 48;
    zone.attackMs = 1;
    Content().AddZone(std::move(zone));
  }
  void Wait() {
    while (Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
    Idle();
  }
  // Copies the left channel of the only zone. With no zone or several it returns an empty list, so
  // a comparison with the expected audio also fails if an edit lost or doubled the zone.
  std::vector<float> Left() {
    const auto set = Content().Snapshot();
    if (set->zones.size() != 1) return {};
    return {set->zones[0].sample->Left().begin(), set->zones[0].sample->Left().end()};
  }
  SampleEditor& Edits() { return Plug().Editing().Edits(); }
};

TEST(SampleEditsInPlugin, UndoGivesBackTheSameBytesAndRedoTheEdit) {
  EditRig rig;
  const Signal original = WhiteNoise(5000, 0.3);
  rig.Load(original);
  // Set and flushed before the edit, because the undo below has to bring back these positions and
  // not the defaults.
  rig.Set({{kSampStart, 0.2}, {kSampEnd, 0.4}});
  rig.Flush();
  rig.Edits().StartSampleEdit(Kind::CutRange, 0.2, 0.4);
  rig.Wait();
  const std::vector<float> cut = rig.Left();
  ASSERT_EQ(cut.size(), 4000u);
  // The cut takes 1000 of 5000 frames starting at frame 1000, so the start marker is at 1000 /
  // 4000.
  EXPECT_NEAR(rig.Plug().Params().Get(kSampStart), 0.25, 1e-9);
  EXPECT_EQ(rig.Plug().Params().Get(kSampEnd), 1);
  EXPECT_EQ(rig.Content().Snapshot()->zones[0].lowKey, 48);  // the zone keeps its keys

  rig.Edits().StartSampleEdit(Kind::Undo, 0, 1);
  rig.Wait();
  // Compared for exact equality: undo restores the earlier audio itself and does not compute it
  // back from the edit.
  EXPECT_EQ(rig.Left(), original);
  EXPECT_NEAR(rig.Plug().Params().Get(kSampStart), 0.2, 1e-6);
  EXPECT_NEAR(rig.Plug().Params().Get(kSampEnd), 0.4, 1e-6);
  EXPECT_TRUE(rig.Edits().CanRedoSampleEdit());

  rig.Edits().StartSampleEdit(Kind::Redo, 0, 1);
  rig.Wait();
  EXPECT_EQ(rig.Left(), cut);
  EXPECT_NEAR(rig.Plug().Params().Get(kSampStart), 0.25, 1e-9);

  // The edited sample is what a saved sound holds.
  const auto saved = rig.Plug().Sound().Capture();
  EXPECT_EQ(saved->sampler.sample.left, cut);
  // An edited sample no longer matches any file, so the saved sound carries the audio and names no
  // instrument path.
  EXPECT_TRUE(saved->sampler.instrument.path.empty());
}

/// Cuts a quarter from a quarter in, undoes and redoes it: both channels each time.
void CutUndoRedo(EditRig& rig, const Signal& left, const Signal& right) {
  const auto channels = [&] {
    const auto set = rig.Content().Snapshot();
    EXPECT_EQ(set->zones.size(), 1u);
    const kvnode::SampleBlock& block = *set->zones[0].sample;
    return std::pair(std::vector<float>(block.Left().begin(), block.Left().end()),
                     std::vector<float>(block.Right().begin(), block.Right().end()));
  };
  // The order is fixed, as undo needs the cut before it and redo needs the undo. Later steps
  // ignore nothing left over, since each length is checked anew.
  for (const Kind kind : {Kind::CutRange, Kind::Undo, Kind::Redo}) {
    rig.Edits().StartSampleEdit(kind, 0.25, 0.5);
    rig.Wait();
    const auto [l, r] = channels();
    // The cut removes frames 22050 to 44099 of 88200, which leaves 66150. Frame 30000 lies past
    // the cut, so after it holds what was at 52050.
    const std::size_t frames = kind == Kind::Undo ? 88200 : 66150;
    ASSERT_EQ(l.size(), frames) << static_cast<int>(kind);
    ASSERT_EQ(r.size(), frames) << static_cast<int>(kind);
    // Within the steps of 16 bits, as a file holds them.
    EXPECT_NEAR(l[30000], left[kind == Kind::Undo ? 30000 : 30000 + 22050], 1e-4);
    EXPECT_NEAR(r[30000], right[kind == Kind::Undo ? 30000 : 30000 + 22050], 1e-4);
    // The last frame survives the cut, so a channel that ended too early or was shifted would show
    // here.
    EXPECT_NEAR(r.back(), right.back(), 1e-4);
  }
}

// In memory and played from its file alike.
TEST(SampleEditsInPlugin, ACutOfAStereoSampleKeepsBothChannelsAndUndoBringsThemBack) {
  for (const bool streamed : {false, true}) {
    EditRig rig;
    const TempFolder folder;
    const Signal left = WhiteNoise(88200, 0.3), right = WhiteNoise(88200, 0.3, 7);
    if (streamed) {
      ASSERT_TRUE(WriteWavFile(folder / "long.wav", {left, right, kRate, {}}, WavDepth::Int16));
      kvnode::Zone zone = StreamedZone(folder / "long.wav", kRate);
      // Without a stream this round would only repeat the one in memory.
      ASSERT_TRUE(zone.streamSample);
      rig.Content().AddZone(std::move(zone));
    } else {
      rig.Load(left, right);
    }
    // A fatal failure inside the helper returns from the helper alone. This wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(CutUndoRedo(rig, left, right));
  }
}

TEST(SampleEditsInPlugin, EditsAskedForTogetherRunInTheirOrder) {
  EditRig rig;
  rig.Load(Sine(500, 4800, 0.5));
  // Nothing waits between the six requests, so they pile up and each has to work on the result of
  // the one before.
  for (int round = 0; round < 3; ++round) {
    rig.Edits().StartSampleEdit(Kind::Normalize, 0, 1);
    rig.Edits().StartSampleEdit(Kind::Gain, -6, 1);
  }
  rig.Wait();
  // Each gain follows a normalisation: the peak is 6 dB below it.
  EXPECT_NEAR(Peak(rig.Left()), 0.9661 * 0.501187, 1e-4);
  // One undo takes back only the last gain, so requests made together are still separate steps in
  // the history.
  rig.Edits().StartSampleEdit(Kind::Undo, 0, 1);
  rig.Wait();
  EXPECT_NEAR(Peak(rig.Left()), 0.9661, 1e-4);
}

TEST(SampleEditsInPlugin, AnEditOfASampleThatWasReplacedMeanwhileIsDropped) {
  EditRig rig;
  rig.Load(Sine(500, 4800, 0.5));
  // Gives the first sample an undo step, without which the Undo below would have nothing to bring
  // back wrongly.
  rig.Edits().StartSampleEdit(Kind::Normalize, 0, 1);
  rig.Wait();
  const Signal other = Sine(700, 4800, 0.25);
  rig.Content().InstallInstrument({});
  rig.Load(other);
  rig.Edits().StartSampleEdit(Kind::Undo, 0, 1);  // the undo belongs to the sample that is gone
  rig.Wait();
  EXPECT_EQ(rig.Left(), other);
}

// A held note of the sample that an edit replaces ends, without a click; the next note plays the edit.
TEST(SampleEditsInPlugin, EditsInstallWhileTheSampleSounds) {
  EditRig rig;
  rig.Load(Sine(480, 48000, 0.25));
  rig.NoteOn(60);
  Signal heard;
  for (int round = 0; round < 8; ++round) {
    // Even rounds raise the gain by 1 dB and odd rounds reverse. Of eight rounds four are gains,
    // which makes 4 dB in all, and reversing leaves the peak alone.
    rig.Edits().StartSampleEdit(round % 2 ? Kind::Reverse : Kind::Gain, 1, 1);
    // Audio is rendered between the requests without waiting, so the edits can land at any point
    // in the held note.
    const Signal part = rig.Render(2048).left;
    heard.insert(heard.end(), part.begin(), part.end());
  }
  rig.Wait();
  EXPECT_TRUE(AllFinite(heard));
  // The sine itself moves by at most 0.25 * 2 * pi * 480 / kRate a frame, about 0.017 at 44100 Hz,
  // so a step of 0.1 would be a click.
  EXPECT_LT(LargestStep(heard), 0.1);
  EXPECT_NEAR(Peak(rig.Left()), 0.25 * std::pow(10, 4 / 20.0), 1e-3);
  rig.NoteOn(60);
  EXPECT_GT(Rms(Between(rig.RenderSeconds(0.2).left, 0.1, 0.2)), 0.05);
}

TEST(SampleEditsInPlugin, CopyRefusesShortLongAndUndefinedRanges) {
  EditRig rig;
  rig.Load(WhiteNoise(1000, 0.3));
  // Ends in the wrong order are swapped and ends out of range are clamped, but 10 frames are too
  // few. NaN gives 0 here, whereas the edits above take it as an end of the sample.
  const struct {
    double a, b;
    int frames;
  } cases[] = {{0, 1, 1000}, {0.75, 0.25, 500}, {0.5, 0.51, 0}, {NAN, 0.5, 0}, {-5, 5, 1000}};
  for (const auto& c : cases) EXPECT_EQ(rig.Edits().CopySampleRange(c.a, c.b), c.frames) << c.a << " " << c.b;
  EXPECT_TRUE(SampleEditor::HasSampleClipboard());

  EditRig longRig;
  longRig.Load(Signal(static_cast<std::size_t>(kRate * 121), 0.1f));
  EXPECT_EQ(longRig.Edits().CopySampleRange(0, 1), 0);  // over two minutes
  // The clipboard is static and so shared by both rigs. It still holds the last copy that
  // succeeded, the whole 1000 frames.
  EXPECT_EQ(SampleEditor::Clipboard().Frames(), 1000);  // and the clipboard stays as it was
}

TEST(SampleEditsInPlugin, ASampleWhoseFileCanNoLongerBeReadIsLeftAsItWasAndTheUserIsTold) {
  EditRig rig;
  const TempFolder folder;
  // Several times the head that is kept in memory, so that the rest must come from the file.
  const Signal sound = Sine(300, 4 * kvnode::StreamedSample::kHeadFrames, 0.5);
  ASSERT_TRUE(WriteWavFile(folder / "long.wav", {sound, {}, kRate, {}}, WavDepth::Int16));
  kvnode::Zone zone = StreamedZone(folder / "long.wav", kRate);
  ASSERT_TRUE(zone.streamSample);
  // Kept for the comparison at the end, since the zone is moved into the content.
  const auto stream = zone.streamSample;
  rig.Content().AddZone(std::move(zone));
  // The file is cut short only after the zone was opened, so the failure comes when the edit reads
  // the audio.
  std::filesystem::resize_file(platform::ToPath(folder / "long.wav"), 100);
  rig.Edits().StartSampleEdit(Kind::Normalize, 0, 1);
  rig.Wait();
  const std::vector<FailedLoad> failures = rig.Plug().Sound().Jobs().TakeFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].target, LoadTarget::SampleEdit);
  EXPECT_EQ(failures[0].error.message, SampleEditor::kEditUnreadable);
  EXPECT_EQ(rig.Content().Snapshot()->zones[0].streamSample, stream);
  // A failed edit leaves no step behind; otherwise the user could undo something that never
  // happened.
  EXPECT_FALSE(rig.Edits().CanUndoSampleEdit());
}

TEST(SampleEditsInPlugin, WithoutASampleNothingChanges) {
  EditRig rig;
  // The clipboard may still hold audio from an earlier test in the same process, but a paste needs
  // a sample to go into.
  for (const Kind kind : {Kind::Normalize, Kind::Undo, Kind::PasteAtStart, Kind::TrimSilence})
    rig.Edits().StartSampleEdit(kind, 0, 1);
  rig.Wait();
  EXPECT_TRUE(rig.Content().Snapshot()->zones.empty());
  EXPECT_EQ(rig.Edits().CopySampleRange(0, 1), 0);
}

}  // namespace
}  // namespace test
