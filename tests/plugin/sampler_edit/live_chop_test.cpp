// Live chop, the previews of the sample and its pieces, and the setters of single zones, through the plug-in.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "../plugin_rig.h"
#include "files/audio/stream_sample.h"
#include "files/audio/wav_writer.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace test {
namespace {

/// A tone of its own in each half second.
Signal Steps(const std::vector<double>& hz) {
  Signal sound;
  for (const double f : hz) {
    // Each tone fills kRate / 2 frames, so tone k begins at k half seconds, and the strongest
    // frequency in a stretch tells which part of the sample is being played.
    const Signal part = Sine(f, static_cast<int>(kRate / 2), 0.5);
    sound.insert(sound.end(), part.begin(), part.end());
  }
  return sound;
}

// Plays the sampler alone: the first oscillator is at level 0, so whatever is measured comes from
// the sample or its preview. The blocks are 64 frames long, and that sets how closely the tests
// can pin down a position.
struct ChopRig : PluginRig {
  ChopRig() : PluginRig({.blockFrames = 64}) {
    Set({{kSamplerOn, 1}, {kOsc1Level, 0}, {kSampLevel, 1}, {kSampFine, 0}});
    Flush();
  }
  kvnode::SamplerContent& Content() { return Plug().Engine().Inputs().sampler; }
  SamplerEditing& Editing() { return Plug().Editing(); }
  LiveChop& Chop() { return Editing().Chop(); }
  // Puts one mono zone straight into the sampler's content. No load job is involved, so a test can
  // go on at once without Wait().
  void Load(Signal left) {
    kvnode::Zone zone;
    zone.sample = std::make_shared<const kvnode::SampleBlock>(std::move(left));
    zone.sampleRate = kRate;
    Content().AddZone(std::move(zone));
  }
  // Lets the pending jobs run out first and calls Idle() once after that. Tests call this between
  // starting background work and reading its outcome.
  void Wait() {
    while (Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
    Idle();
  }
};

// The timeline is a click and a note 60 at 0.5 s, then notes 61 and 60 at 1 s. Of these, two taps
// remain: the click and the second 60.
TEST(LiveChopInPlugin, ClicksAndANoteMarkThePiecesWhereTheyAreHeard) {
  ChopRig rig;
  rig.Load(Steps({300, 500, 700, 900}));
  ASSERT_TRUE(rig.Chop().StartLiveChop());
  EXPECT_TRUE(rig.Chop().IsLiveChopPlaying());
  // The preview is heard past the engine.
  EXPECT_NEAR(StrongestHz(Between(rig.RenderSeconds(0.5).left, 0.1, 0.4)), 300, 2);

  EXPECT_EQ(rig.Chop().AddLiveChopTap(), 1);   // a click at 0.5 s
  EXPECT_EQ(rig.Chop().AddLiveChopTap(), -1);  // too close to the one before
  rig.NoteOn(60, 100, 0);                      // the first note is learned, and taps
  rig.RenderSeconds(0.5);
  // Sent at the same moment as the tap that counts, so if 61 were taken for a tap as well, the
  // learned note or the drained count would come out wrong.
  rig.NoteOn(61, 100, 0);  // another note plays on as a note
  rig.NoteOn(60, 100, 0);  // at 1 s
  rig.RenderSeconds(0.1);
  EXPECT_EQ(rig.Chop().DrainLiveChopNotes(), 1);  // the first tap lies within 10 ms of the click
  EXPECT_EQ(rig.Chop().LearnedNote(), 60);
  const std::vector<int> taps = rig.Chop().Taps();
  ASSERT_EQ(taps.size(), 2u);
  // A note is placed to within one block, hence the 64 frames, with one more for rounding.
  EXPECT_NEAR(taps[0], kRate / 2, 64 + 1);
  EXPECT_NEAR(taps[1], kRate, 64 + 1);

  // The taps have to be prepared before the slice job starts. Two taps give two pieces: the first
  // runs from 0.5 s and the second from 1 s, while the half second before the first tap gets no
  // piece of its own.
  ASSERT_TRUE(rig.Chop().PrepareChopFromTaps());
  ASSERT_EQ(rig.Editing().Slices().StartSliceJob(-1, 0), 1);
  rig.Wait();
  EXPECT_EQ(rig.Editing().Slices().TakeSliceResult(), 2);
  // The second piece begins where the third tone does.
  EXPECT_NEAR(StrongestHz(Between(rig.Play(Slicer::kFirstPadKey + 1, 0.3).left, 0.05, 0.25)), 700, 3);
}

TEST(LiveChopInPlugin, ReadsAStreamedSampleIntoMemory) {
  ChopRig rig;
  const TempFolder folder;
  const Signal sound = Steps({300, 500, 700, 900});
  ASSERT_TRUE(WriteWavFile(folder / "long.wav", {sound, {}, kRate, {}}, WavDepth::Int16));
  kvnode::Zone zone = StreamedZone(folder / "long.wav", kRate);
  // The test only means something while the zone plays from its file, so it stops here if the
  // sample was short enough to be held whole.
  ASSERT_TRUE(zone.streamSample);
  rig.Content().AddZone(std::move(zone));
  // The byte counter runs on across samples, so it is read after the zone is made and only the
  // difference made by starting the chop is checked.
  const std::uint64_t before = kvnode::StreamBytesRead;
  ASSERT_TRUE(rig.Chop().StartLiveChop());
  // A 16-bit mono frame takes 2 bytes. Two heads' worth of frames are left out of the bound, so it
  // asks for the body of the file and not for an exact count.
  EXPECT_GE(kvnode::StreamBytesRead - before, (sound.size() - 2 * kvnode::StreamedSample::kHeadFrames) * 2);
  // Skips to 1.6 s, past the first three tones, so that the next 0.3 s lies wholly inside the last
  // one, which spans 1.5 to 2 s.
  rig.RenderSeconds(1.6);
  EXPECT_NEAR(StrongestHz(Between(rig.RenderSeconds(0.3).left, 0, 0.3)), 900, 2);  // the end came from the disk
}

TEST(LiveChopInPlugin, LearnsOneComputerKeyAndLeavesTheOthers) {
  ChopRig rig;
  EXPECT_FALSE(rig.Chop().StartLiveChop());  // nothing to play
  EXPECT_FALSE(rig.Chop().HandleLiveChopKey('A'));
  rig.Load(Steps({300, 500}));
  ASSERT_TRUE(rig.Chop().StartLiveChop());
  // The order matters. The first four codes are refused while no key is learned yet, so they
  // cannot become the learned key. 'A' is then learned, which is why 'B' is refused after it and
  // 'A' is taken again.
  const struct {
    int code;
    bool taken;
  } keys[] = {{27, false}, {13, false}, {37, false}, {0, false}, {'A', true}, {'B', false}, {'A', true}};
  for (const auto& key : keys) EXPECT_EQ(rig.Chop().HandleLiveChopKey(key.code), key.taken) << key.code;
  EXPECT_EQ(rig.Chop().LearnedKey(), 'A');
  // With the keys disarmed even the learned key is passed on, though the chop itself is still
  // active.
  rig.Chop().ArmLiveChopKeys(false);
  EXPECT_FALSE(rig.Chop().HandleLiveChopKey('A'));
  rig.Chop().EndLiveChop();
  EXPECT_FALSE(rig.Chop().IsLiveChopActive());
  ASSERT_TRUE(rig.Chop().StartLiveChop());
  // Another sample is loaded after the list is emptied, so the chop has to notice that its own
  // sample went, not merely that there is none.
  rig.Content().InstallInstrument({});
  rig.Load(Steps({700}));
  EXPECT_FALSE(rig.Chop().IsLiveChopActive());  // the sample it chopped is gone
  EXPECT_FALSE(rig.Chop().PrepareChopFromTaps());
  EXPECT_EQ(rig.Editing().Previews().PreviewState(), 0);
}

TEST(PreviewsInPlugin, PlayTheWholeSampleOrOnePiece) {
  ChopRig rig;
  rig.Load(Steps({300, 500, 700, 900}));
  ASSERT_TRUE(rig.Editing().Slices().StartSamplePreview(1));
  EXPECT_EQ(rig.Editing().Previews().PreviewState(), 1);
  EXPECT_NEAR(StrongestHz(Between(rig.RenderSeconds(0.4).left, 0.1, 0.4)), 300, 2);
  EXPECT_GE(rig.Editing().Slices().PreviewFrame(), 0);
  rig.Editing().Previews().StopPreviewPcm();
  EXPECT_EQ(rig.Editing().Previews().PreviewState(), 0);
  // The new play mode is flushed before the preview starts, so that the preview begins with it.
  rig.Set(kSampPlayMode, 3);  // "Reverse"
  rig.Flush();
  ASSERT_TRUE(rig.Editing().Slices().StartSamplePreview(1));
  EXPECT_NEAR(StrongestHz(Between(rig.RenderSeconds(0.4).left, 0.1, 0.4)), 900, 2);
  // Backwards play starts at the last frame, 2 * kRate - 1, and has gone 0.4 * kRate frames down
  // from there, give or take one block.
  EXPECT_NEAR(rig.Editing().Slices().PreviewFrame(), 2 * kRate - 1 - 0.4 * kRate, 64);
  rig.Editing().Previews().StopPreviewPcm();
  EXPECT_FALSE(rig.Editing().Slices().CanPreview(2));  // no pieces yet

  // Here -4 yields four pieces of the two-second sample. Piece 2, counted from 0, is the third
  // half second, where 700 Hz sounds.
  ASSERT_EQ(rig.Editing().Slices().StartSliceJob(-4, 0), 1);
  rig.Wait();
  ASSERT_EQ(rig.Editing().Slices().TakeSliceResult(), 4);
  ASSERT_TRUE(rig.Editing().Slices().PreviewSlice(2));
  EXPECT_NEAR(StrongestHz(Between(rig.RenderSeconds(0.4).left, 0.05, 0.4)), 700, 2);
  // Valid indices run from 0 to 3, so 4 is the first one past the end.
  EXPECT_FALSE(rig.Editing().Slices().PreviewSlice(4));
  ASSERT_TRUE(rig.Editing().Slices().StartSamplePreview(2));
  // Pieces are counted from 0, so the index 1 expected after 0.75 s is the second piece.
  rig.RenderSeconds(0.75);
  EXPECT_EQ(rig.Editing().Previews().PreviewSliceIndex(), 1);
}

TEST(PreviewsInPlugin, AFileIsDecodedInTheBackgroundUnlessAnotherPreviewCameFirst) {
  ChopRig rig;
  const TempFolder folder;
  ASSERT_TRUE(WriteWavFile(folder / "a.wav", {Sine(600, 48000, 0.5), {}, kRate, {}}, WavDepth::Int16));
  SamplePreviews& previews = rig.Editing().Previews();
  previews.StartPreviewLoad(folder / "a.wav");
  rig.Wait();
  const Signal heard = rig.RenderSeconds(0.3).left;
  // A file's preview is scaled by kFileGain, so the sine's peak of 0.5 comes out as 0.5 times that
  // gain.
  EXPECT_NEAR(Peak(heard), 0.5 * SamplePreviews::kFileGain, 0.01);
  EXPECT_NEAR(StrongestHz(heard), 600, 2);
  previews.StopPreviewPcm();
  EXPECT_LT(Peak(rig.RenderSeconds(0.1).left), 1e-6);

  // The stop must also hold for a decode that is still under way: when its result arrives, it may
  // not start to sound.
  previews.StartPreviewLoad(folder / "a.wav");
  previews.StopPreviewPcm();  // before the decode ends
  rig.Wait();
  EXPECT_LT(Peak(rig.RenderSeconds(0.1).left), 1e-6);
  // Four bytes are no complete WAV file, so the decode fails. The single failure counted below
  // also shows that the load stopped before it reported none.
  previews.StartPreviewLoad(folder.Write("b.wav", "RIFF"));
  rig.Wait();
  EXPECT_EQ(rig.Plug().Sound().Jobs().TakeFailures().size(), 1u);
  EXPECT_LT(Peak(rig.RenderSeconds(0.1).left), 1e-6);
}

TEST(ZoneSetters, KeepValuesInRangeAndIgnoreZonesThatAreNotThere) {
  ChopRig rig;
  rig.Load(Steps({300}));
  ZoneEditor& zones = rig.Editing().Zones();
  // Velocities are snapped to steps of 1/127, put in order and clamped to 0..1, with NaN as a low
  // end becoming 0. The upper edge lies one step above the highest velocity: 0.5 * 127 = 63.5
  // rounds to 64 and ends at 65/127, while 0.2 * 127 = 25.4 starts at 25/127. For 126 the edge
  // reaches 127/127, given here as the float just below 1.
  const struct {
    double a, b;
    float low, high;
  } velocities[] = {{0, 1, 0, 1},
                    {0.5, 0.2, 25.0f / 127, 65.0f / 127},
                    {126.0 / 127, 126.0 / 127, 126.0f / 127, std::nextafter(1.0f, 0.0f)},
                    {NAN, 2, 0, 1}};
  for (const auto& v : velocities) {
    zones.SetZoneVelocityRange(0, v.a, v.b);
    const kvnode::Zone zone = rig.Content().Snapshot()->zones[0];
    EXPECT_FLOAT_EQ(zone.velLow, v.low) << v.a;
    EXPECT_FLOAT_EQ(zone.velHigh, v.high) << v.a;
  }
  // The ends come in the wrong order and out of range, and are stored as 40 to 127. The calls
  // after it likewise overshoot a limit or pass NaN: a gain of 100 is held to 8, a tuning of -1e6
  // to -4800 cents, and a pan of NaN becomes the centre, 0.
  zones.SetZoneKeyRange(0, 200, 40);
  zones.SetZoneGain(0, 100);
  zones.SetZoneTune(0, -1e6);
  zones.SetZonePan(0, NAN);
  zones.SetZoneRoot(0, -3);
  zones.SetZoneGain(1, 0.5);  // no such zone
  const kvnode::Zone zone = rig.Content().Snapshot()->zones[0];
  EXPECT_EQ(zone.lowKey, 40);
  EXPECT_EQ(zone.highKey, 127);
  EXPECT_EQ(zone.gain, 8);
  EXPECT_EQ(zone.tuneCents, -4800);
  EXPECT_EQ(zone.pan, 0);
  EXPECT_EQ(zone.rootKey, 0);
  EXPECT_EQ(rig.Content().Snapshot()->zones.size(), 1u);

  EXPECT_TRUE(zones.ZoneMatchesNow(0));
  EXPECT_FALSE(zones.ZoneMatchesNow(1));
  // The last velocity case left the zone open from 0 to 1, so only the keys decide: 60 lies within
  // 40 to 127 and 20 does not.
  EXPECT_EQ(zones.FindZoneForNote(60, 100), 0);
  EXPECT_EQ(zones.FindZoneForNote(20, 100), -1);
  // Each of the four values lies outside its range, so each must come back at the nearest limit:
  // 0.5 ms, 30000 ms, type 3 and 20 Hz.
  ZoneSettingsRecord sound{.attackMs = 0.1f, .releaseMs = 1e9f, .filterType = 7, .cutoffHz = 5};
  zones.SetZoneSound(0, sound);
  const kvnode::Zone shaped = rig.Content().Snapshot()->zones[0];
  EXPECT_TRUE(shaped.ownSoundSet);
  EXPECT_EQ(shaped.attackMs, 0.5f);
  EXPECT_EQ(shaped.releaseMs, 30000);
  EXPECT_EQ(shaped.filterType, 3);
  EXPECT_EQ(shaped.cutoffHz, 20);

  EXPECT_FALSE(zones.EraseSamplerZone(3));
  EXPECT_TRUE(zones.EraseSamplerZone(0));
  EXPECT_TRUE(rig.Content().Snapshot()->zones.empty());
}

TEST(ZoneSetters, AnIndexTakenBeforeTheListWasReplacedChangesNothing) {
  ChopRig rig;
  rig.Load(Steps({300}));
  ZoneEditor& zones = rig.Editing().Zones();
  // An index is passed together with the list version it was read under, and a setter acts only
  // while that version is still the current one.
  const int version = zones.ListVersion();
  zones.SetZoneGain({0, version}, 0.5);
  EXPECT_EQ(rig.Content().Snapshot()->zones[0].gain, 0.5f) << "the list is as it was";
  // A load lands between the press that took the index and the drag that edits it.
  kvnode::Instrument other;
  kvnode::Zone zone = rig.Content().Snapshot()->zones[0];
  // The copied zone carries the 0.5 set above. A gain of 1 differs from both that and the stale
  // 0.25, so any late write would show.
  zone.gain = 1;
  other.AddZone(zone);
  rig.Content().InstallInstrument(std::move(other));
  ASSERT_NE(zones.ListVersion(), version);
  zones.SetZoneGain({0, version}, 0.25);
  zones.SetZoneKeyRange({0, version}, 10, 20);
  EXPECT_EQ(rig.Content().Snapshot()->zones[0].gain, 1);
  EXPECT_EQ(rig.Content().Snapshot()->zones[0].lowKey, zone.lowKey);
  // The same index and gain are accepted with the current version, which proves that the old
  // version, not the index, held the edit back.
  zones.SetZoneGain({0, zones.ListVersion()}, 0.25);
  EXPECT_EQ(rig.Content().Snapshot()->zones[0].gain, 0.25f);
}

TEST(ZoneSetters, AZoneMatchesTheKeySwitchAndControllersAsTheyArePlayed) {
  ChopRig rig;
  const TempFolder folder;
  ASSERT_TRUE(WriteWavFile(folder / "a.wav", {Sine(440, 4800, 0.5), {}, kRate, {}}, WavDepth::Int16));
  // The first two regions answer to switch keys 24 and 25, with 24 chosen at the start. The third
  // names no switch key and asks only for controller 1 at 64 or above.
  rig.Plug().Sound().Sampler().LoadInstrument(folder.Write("switched.sfz",
                                                           "<group> sw_lokey=24 sw_hikey=25 sw_default=24\n"
                                                           "<region> sample=a.wav key=60 sw_last=24\n"
                                                           "<region> sample=a.wav key=61 sw_last=25\n"
                                                           "<region> sample=a.wav key=62 locc1=64\n"));
  rig.Wait();
  ASSERT_EQ(rig.Content().Snapshot()->zones.size(), 3u);
  ZoneEditor& zones = rig.Editing().Zones();
  // A few frames are rendered first, so that the notes and controllers just sent have been played
  // before the zones are asked.
  const auto matching = [&] {
    rig.Render(256);
    return std::vector<bool>{zones.ZoneMatchesNow(0), zones.ZoneMatchesNow(1), zones.ZoneMatchesNow(2)};
  };
  EXPECT_EQ(matching(), (std::vector<bool>{true, false, false}));
  rig.NoteOn(25);
  rig.Controller(1, 100);
  EXPECT_EQ(matching(), (std::vector<bool>{false, true, true}));
  // Key 25 has not been released. The switch follows the key pressed last, not the keys held.
  rig.NoteOn(24);
  rig.Controller(1, 10);
  EXPECT_EQ(matching(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace test
