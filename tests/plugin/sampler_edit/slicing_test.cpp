// Cutting the sampler's sample into pieces, and playing them from keys.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "../plugin_rig.h"
#include "files/audio/audio_file.h"
#include "files/audio/wav_writer.h"
#include "plugin/sampler_edit/chop.h"
#include "plugin/sampler_edit/hit_detector.h"
#include "plugin/sampler_edit/slice_list.h"
#include "plugin/sampler_edit/tempo_detector.h"
#include "plugin/sampler_edit/zone_editor.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace test {
namespace {

/// Decaying tones that start at the given seconds, one frequency each.
Signal Hits(double seconds, const std::vector<std::pair<double, double>>& hits, double rate = kRate) {
  // A time is turned into a frame count by cutting off the fraction. At 48 kHz, 2.2 s gives 105600
  // frames. Later tests rebuild this length with an empty list of hits instead of writing the
  // number down.
  Signal sound(static_cast<std::size_t>(seconds * rate), 0);
  for (const auto& [start, hz] : hits) {
    const auto first = static_cast<std::size_t>(start * rate);
    for (std::size_t i = first; i < sound.size(); ++i) {
      const double t = static_cast<double>(i - first) / rate;
      // Tones are added, so a hit rings on under the next. With hits 0.5 s apart, the older one
      // has fallen to exp(-6), about 0.0025 of its start, and the next still stands out. Each sine
      // starts at phase zero, so the sample has no jump there.
      sound[i] += static_cast<float>(0.6 * std::exp(-t * 12) * std::sin(2 * std::numbers::pi * hz * t));
    }
  }
  return sound;
}

// Sorted by time, because tests match the i-th cut to the i-th entry. The frequencies lie at least
// 110 Hz apart, so a pitch measured to within 3 Hz tells which hit a pad plays.
const std::vector<std::pair<double, double>> kFourHits = {{0.1, 440}, {0.6, 660}, {1.1, 880}, {1.6, 550}};

TEST(HitDetector, FindsEachHitJustBeforeItStarts) {
  const Signal sound = Hits(2.2, kFourHits);
  const std::vector<std::int64_t> hits = DetectHits(sound, kRate, 0.6, 35);
  ASSERT_EQ(hits.size(), 4u);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const double at = kFourHits[i].first * kRate;
    // A cut may come early but not late, as a late one would take the attack off its piece. The
    // test allows less than 600 frames of lead, 12.5 ms at 48 kHz.
    EXPECT_LE(hits[i], at) << i;
    EXPECT_GT(hits[i], at - 600) << i;  // within the window's hop and a half
  }
  // A loop that starts on its first hit keeps that hit.
  const std::vector<std::int64_t> fromStart = DetectHits(Hits(2.2, {{0, 440}, {0.6, 660}}), kRate, 0.6, 35);
  ASSERT_EQ(fromStart.size(), 2u);
  EXPECT_EQ(fromStart[0], 0);
  EXPECT_NEAR(fromStart[1], 0.6 * kRate, 600);
  // Neither a steady level over 1279 frames nor a full second of silence may yield a hit. Both
  // give an empty list.
  EXPECT_TRUE(DetectHits(Signal(1279, 0.5f), kRate, 0.6, 35).empty());
  EXPECT_TRUE(DetectHits(Signal(48000, 0), kRate, 0.6, 35).empty());
}

TEST(Chopping, CutsByEveryRule) {
  const Signal sound = Hits(2.2, kFourHits);
  const auto n = static_cast<int>(sound.size());
  const auto starts = [](const std::vector<SampleSlice>& pieces) {
    std::vector<int> result;
    for (const SampleSlice& piece : pieces) result.push_back(piece.start);
    return result;
  };
  // A negative sensitivity asks for that many equal parts: -4 cuts 105600 frames at 0, 26400,
  // 52800 and 79200. The number of parts stops at 128, which is what -400 gives.
  EXPECT_EQ(starts(CutIntoPieces(sound, kRate, {-4, 0, {}})), (std::vector<int>{0, n / 4, n / 2, 3 * n / 4}));
  EXPECT_EQ(CutIntoPieces(sound, kRate, {-400, 0, {}}).size(), 128u);

  // A sensitivity of -1 hands the choice of rule to the request. Steps of 0.52 s are 24960 frames,
  // so the fifth would start at 99840 with 5760 frames left; no piece is made for those.
  SliceSettings grid{-1, 0, {.kind = ChopRequest::Kind::TempoGrid, .stepSeconds = 0.52}};
  const auto bars = CutIntoPieces(sound, kRate, grid);
  ASSERT_EQ(bars.size(), 4u);  // the last 0.12 s join the last piece
  EXPECT_EQ(bars.back().end, n);

  // The taps come unsorted and two of them meet: 5000 and 5010 both move to the hit near 4800, so
  // four taps leave three pieces in rising order. tapsLength has to match the sample's length;
  // another test here shows a request with the wrong length refused.
  SliceSettings taps{-1, 0, {.kind = ChopRequest::Kind::Taps, .taps = {29000, 5000, 100, 5010}, .tapsLength = n}};
  const auto tapped = CutIntoPieces(sound, kRate, taps);
  // Each tap moves to the hit within 40 ms; the one at 100 frames has none near it.
  ASSERT_EQ(tapped.size(), 3u);
  EXPECT_EQ(tapped[0].start, 100);
  EXPECT_NEAR(tapped[1].start, 4800, 600);
  EXPECT_NEAR(tapped[2].start, 28800, 600);

  SliceSettings random{-1, 0, {.kind = ChopRequest::Kind::Random, .count = 8, .seed = 7}};
  const auto shuffled = CutIntoPieces(sound, kRate, random);
  EXPECT_EQ(shuffled.size(), 8u);
  EXPECT_EQ(starts(shuffled), starts(CutIntoPieces(sound, kRate, random)));  // the same seed, the same cuts

  // A positive sensitivity cuts at detected hits. Unlike the equal parts, these pieces may leave
  // gaps between them, so an end can't be taken from the next start.
  const auto hits = CutIntoPieces(sound, kRate, {0.6, 35, {}});
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_LT(hits[0].end, hits[1].start);  // each ends soon after its sound fades

  // At 48 kHz this step is 4.8e304 frames, finite as a double but far beyond any integer type. It
  // has to leave the sample in one piece rather than reach a conversion that can't hold it.
  grid.request.stepSeconds = 1e300;
  EXPECT_EQ(CutIntoPieces(sound, kRate, grid).size(), 1u);

  Signal broken = sound;
  // One NaN frame is enough to refuse the whole sample, even for equal parts, whose places depend
  // on the length alone. Empty input gives no pieces either.
  broken[100] = NAN;
  EXPECT_TRUE(CutIntoPieces(broken, kRate, {-4, 0, {}}).empty());
  EXPECT_TRUE(CutIntoPieces({}, kRate, {-4, 0, {}}).empty());
}

TEST(TempoDetector, FindsTheBeatOfRegularHits) {
  std::vector<std::pair<double, double>> beats;
  for (int i = 0; i < 16; ++i) beats.push_back({i * 0.5, 300});  // 120 BPM, 8 s: exactly 16 beats
  const DetectedTempo tempo = DetectTempo(Hits(8, beats), kRate);
  EXPECT_NEAR(tempo.bpm, 120, 1e-9);
  EXPECT_GT(tempo.confidence, 1.3);
  EXPECT_EQ(DetectTempo(Signal(48000), kRate).bpm, 0);  // under 1.5 s
}

TEST(ZoneValues, VelocitiesRoundToMidiSteps) {
  // Values above 1 are held at 127, and NaN becomes 0. The result isn't the nearest step: 0.004 *
  // 127 is 0.508, which still gives 0.
  const struct {
    double x;
    int midi;
  } cases[] = {{1, 127}, {2, 127}, {0, 0}, {64.0 / 127, 63}, {0.004, 0}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(UnitToMidi127(c.x), c.midi) << c.x;
}

struct SliceRig : PluginRig {
  // Oscillator 1 is turned down so that pitch and silence are measured on the sampler alone.
  SliceRig() { Set({{kSamplerOn, 1}, {kOsc1Level, 0}, {kSampLevel, 1}, {kSampFine, 0}}); }
  kvnode::SamplerContent& Content() { return Plug().Engine().Inputs().sampler; }
  Slicer& Slices() { return Plug().Editing().Slices(); }
  // Puts the sample straight into the engine as a zone, with no load job to wait for and no file
  // name. It adds to the zones already there, so a test that counts zones calls it once.
  void Load(Signal left) {
    kvnode::Zone zone;
    zone.sample = std::make_shared<const kvnode::SampleBlock>(std::move(left));
    zone.sampleRate = kRate;
    Content().AddZone(std::move(zone));
  }
  /// Loads the four hits as the file a user would open.
  void LoadFile(const std::string& path) {
    // A failed ASSERT in a helper returns from the helper only, so the calling test would go on
    // without its sample.
    ASSERT_TRUE(WriteWavFile(path, {Hits(2.2, kFourHits), {}, kRate, {}}, WavDepth::Int24));
    Plug().Sound().Sampler().LoadInstrument(path);
    WaitForJobs();
  }
  // Slice jobs hold the same condition as file loads, which is why Slice waits on it too.
  void WaitForJobs() {
    while (Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  }
  // Gives the number of pieces once the job is done, or a negative code: -2 with no sample loaded,
  // -3 when the taps belong to a sample of another length. The result is taken after the wait,
  // since starting the job doesn't finish it.
  int Slice(double sensitivity, double gapMs) {
    EXPECT_EQ(Slices().StartSliceJob(sensitivity, gapMs), 1);
    while (Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
    return Slices().TakeSliceResult();
  }
};

TEST(SlicingInPlugin, PutsEachHitOnItsOwnPadAtItsOwnPitch) {
  SliceRig rig;
  rig.Load(Hits(2.2, kFourHits));
  ASSERT_EQ(rig.Slice(0.6, 35), 4);
  const auto set = rig.Content().Snapshot();
  ASSERT_EQ(set->zones.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(set->zones[i].lowKey, Slicer::kFirstPadKey + i);
    EXPECT_EQ(set->zones[i].highKey, Slicer::kFirstPadKey + i);
  }
  for (int i = 0; i < 4; ++i) {
    const StereoAudio piece = rig.Play(Slicer::kFirstPadKey + i, 0.2, 0.3);
    EXPECT_NEAR(StrongestHz(Between(piece.left, 0.01, 0.2)), kFourHits[i].second, 3) << i;
  }
  // A key without a piece stays silent: pieces never stand in for other keys.
  EXPECT_LT(Peak(rig.Play(Slicer::kFirstPadKey + 10, 0.2).left), 1e-6);

  // A piece moved to another key plays there.
  ASSERT_TRUE(rig.Slices().PlaceSliceOnKey(2, 72));
  EXPECT_NEAR(StrongestHz(Between(rig.Play(72, 0.2).left, 0.01, 0.2)), 880, 3);
  // Mapping replaces the zones instead of adding to them: the count stays at four, although one
  // piece had been moved to key 72.
  EXPECT_EQ(rig.Slices().MapPiecesToPads(), 4);
  EXPECT_EQ(rig.Content().Snapshot()->zones.size(), 4u);

  // The pieces are what a saved sound holds.
  const auto saved = rig.Plug().Sound().Capture();
  EXPECT_EQ(saved->sampler.slices.size(), 4u);
  EXPECT_EQ(saved->sampler.sampleZones.size(), 4u);

  // And what a project brings back.
  const auto chunk = rig.Plug().SerializeState();
  ASSERT_TRUE(chunk);
  // A second plugin holds nothing of the first, so whatever it plays came out of the saved state.
  // The sample is brought back by a load job, hence the wait before its pieces are counted.
  SliceRig restored;
  ASSERT_TRUE(restored.Plug().UnserializeState(*chunk));
  while (restored.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  EXPECT_EQ(restored.Slices().SliceCount(), 4);
  EXPECT_NEAR(StrongestHz(Between(restored.Play(Slicer::kFirstPadKey + 1, 0.2).left, 0.01, 0.2)), 660, 3);
  restored.Plug().Sound().Sampler().LoadInstrument("");
  while (restored.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  EXPECT_EQ(restored.Slices().SliceCount(), 4);  // a load that fails changes nothing
}

TEST(SlicingInPlugin, WithoutPiecesTheZonesStayAsTheyWere) {
  SliceRig rig;
  rig.Load(Signal(48000, 0));  // silence: no hits
  const auto before = rig.Content().Snapshot();
  // Zero means that the job ran and found nothing to cut, unlike the negative codes below. The
  // zones are compared with a snapshot taken before, which later edits leave as it was.
  EXPECT_EQ(rig.Slice(0.6, 35), 0);
  EXPECT_EQ(rig.Content().Snapshot()->zones, before->zones);

  SliceRig empty;
  EXPECT_EQ(empty.Slice(0.6, 35), -2);

  SliceRig stale;
  stale.Load(Hits(1, {{0.1, 440}}));
  // These taps were made for a sample of 5 frames, while the loaded one has 48000. The sensitivity
  // of -1 in the next call is what makes the job look at them.
  stale.Slices().SetChopRequest({.kind = ChopRequest::Kind::Taps, .taps = {10}, .tapsLength = 5});
  EXPECT_EQ(stale.Slice(-1, 0), -3);
  EXPECT_EQ(stale.Content().Snapshot()->zones.size(), 1u);
}

TEST(PieceEdits, EdgesMoveAndPiecesSplitFillAndGo) {
  using Pieces = std::vector<SampleSlice>;
  const auto same = [](const Pieces& a, const Pieces& b) {
    return std::ranges::equal(a, b, [](SampleSlice x, SampleSlice y) { return x.start == y.start && x.end == y.end; });
  };
  // An end is the first frame after its piece, so the first two pieces touch at 100. Frames 200 to
  // 249 are a gap, and the calls below give a sample length of 500, which leaves 100 free frames
  // after the last piece.
  const Pieces three = {{0, 100}, {100, 200}, {250, 400}};
  const struct {
    const char* what;
    int piece;
    bool end;
    int frame;
    bool join;
    Pieces expected;
    int moved;
  } moves[] = {
      {"a start joined pulls the end before it", 1, false, 120, true, {{0, 120}, {120, 200}, {250, 400}}, 2},
      {"joined, it stops a frame after the piece before", 1, false, -50, true, {{0, 1}, {1, 200}, {250, 400}}, 2},
      {"apart, pieces may overlap", 1, false, 40, false, {{0, 100}, {40, 200}, {250, 400}}, 1},
      {"an end never moves the next piece", 1, true, 300, true, {{0, 100}, {100, 300}, {250, 400}}, 1},
      {"a piece keeps one frame", 1, true, 20, true, {{0, 100}, {100, 101}, {250, 400}}, 1},
      {"across a gap nothing is joined", 2, false, 210, true, {{0, 100}, {100, 200}, {210, 400}}, 1},
      {"an end stays inside the sample", 2, true, 9000, true, {{0, 100}, {100, 200}, {250, 500}}, 1},
      {"no such piece", 3, false, 10, true, three, 0},
  };
  for (const auto& m : moves) {
    Pieces pieces = three;
    // The result holds one entry for each piece that changed: two when a joined start takes the
    // end before it along, none when the piece doesn't exist.
    EXPECT_EQ(std::ssize(MovePieceEdge(pieces, m.piece, m.end, m.frame, 500, m.join)), m.moved) << m.what;
    EXPECT_TRUE(same(pieces, m.expected)) << m.what;
  }

  // A single frame is allowed when a piece is split, as at 199, but not when a gap is filled: 249
  // would make a piece from 249 to 250 and is refused. At 100 a piece already starts, and a split
  // would leave an empty one.
  const struct {
    const char* what;
    int frame;
    bool added;
    Pieces expected;
  } adds[] = {
      {"inside a piece it splits", 150, true, {{0, 100}, {100, 150}, {150, 200}, {250, 400}}},
      {"its last frame splits off alone", 199, true, {{0, 100}, {100, 199}, {199, 200}, {250, 400}}},
      {"in a gap it fills up to the next", 220, true, {{0, 100}, {100, 200}, {220, 250}, {250, 400}}},
      {"after the last it runs to the end", 450, true, {{0, 100}, {100, 200}, {250, 400}, {450, 500}}},
      {"on a piece's first frame nothing", 100, false, three},
      {"one frame before the next nothing", 249, false, three},
  };
  for (const auto& a : adds) {
    Pieces pieces = three;
    std::vector<MovedPiece> moved;
    EXPECT_EQ(AddPieceAt(pieces, a.frame, 500, moved), a.added) << a.what;
    EXPECT_TRUE(same(pieces, a.expected)) << a.what;
  }

  Pieces pieces = three;
  EXPECT_FALSE(DeletePiece(pieces, 3));
  // The neighbours don't grow into the space of a deleted piece; frames 100 to 249 become one gap.
  EXPECT_TRUE(DeletePiece(pieces, 1));
  EXPECT_TRUE(same(pieces, {{0, 100}, {250, 400}}));
  EXPECT_EQ(PieceAtFrame(three, 150), 1);
  EXPECT_EQ(PieceAtFrame(three, 220), 1) << "in a gap, the piece before";
  EXPECT_EQ(PieceAtFrame({{10, 20}}, 5), -1);
}

TEST(SlicingInPlugin, AMovedEdgeIsHeardFromItsPad) {
  SliceRig rig;
  rig.Load(Hits(2.2, kFourHits));
  ASSERT_EQ(rig.Slice(0.6, 35), 4);
  int start = 0, end = 0;
  // The end is kept for the comparison below, which shows that moving a start leaves the piece's
  // own end alone.
  ASSERT_TRUE(rig.Slices().GetSlice(2, start, end));
  // The third piece now begins where the second hit does, apart from the piece before: its pad plays 660 Hz.
  const int second = static_cast<int>(0.6 * kRate) - 200;
  ASSERT_TRUE(rig.Slices().MoveSliceEdge(2, false, second, false));
  const auto zones = rig.Content().Snapshot()->zones;
  // The edit reaches the zone at once, with no new mapping to the pads. Here the start is 28800 -
  // 200 = 28600.
  EXPECT_EQ(zones[2].sampleStart, second);
  EXPECT_EQ(zones[2].sampleEnd, end);
  EXPECT_NEAR(StrongestHz(Between(rig.Play(Slicer::kFirstPadKey + 2, 0.2).left, 0.01, 0.2)), 660, 3);
  EXPECT_FALSE(rig.Slices().MoveSliceEdge(9, false, 0, true));

  // Frame 76800 + 4000 = 80800 lies inside the fourth piece, so that piece is split and its second
  // half becomes index 4, the one deleted below.
  ASSERT_TRUE(rig.Slices().AddSliceAt(static_cast<int>(1.6 * kRate) + 4000));
  EXPECT_EQ(rig.Slices().SliceCount(), 5);
  // The zone of the split piece plays its first half.
  EXPECT_EQ(rig.Content().Snapshot()->zones[3].sampleEnd, static_cast<int>(1.6 * kRate) + 4000);
  ASSERT_TRUE(rig.Slices().DeleteSlice(4));
  EXPECT_EQ(rig.Slices().SliceCount(), 4);
}

TEST(SlicingInPlugin, MapsOnePieceOrTheWholeSampleToTheKeyboard) {
  SliceRig rig;
  rig.Load(Hits(2.2, kFourHits));
  ASSERT_EQ(rig.Slice(-4, 0), 4);
  EXPECT_EQ(rig.Slices().MapSlicesToPads(1, -1), 0);
  const auto set = rig.Content().Snapshot();
  ASSERT_EQ(set->zones.size(), 1u);
  EXPECT_EQ(set->zones[0].lowKey, 0);
  EXPECT_EQ(set->zones[0].highKey, 127);
  // The single zone starts where the second of four equal pieces does, at frame 26400. The empty
  // list of hits builds silence of the same length, used for its size only.
  EXPECT_EQ(set->zones[0].sampleStart, static_cast<int>(Hits(2.2, {}).size() / 4));
  EXPECT_EQ(rig.Slices().MapSlicesToPads(-1, 5), -3);
}

TEST(SlicingInPlugin, ExportedPiecesAreNamedAfterTheLoadedFile) {
  SliceRig rig;
  const TempFolder folder;
  rig.LoadFile(folder / "Break Beat.wav");
  EXPECT_EQ(rig.Plug().Editing().Exports().LoadedSourceStem(), "Break Beat");
  EXPECT_EQ(rig.Plug().Editing().SubInstrumentCount(), 0);  // a plain sample holds no others
  EXPECT_EQ(rig.Plug().Editing().CurrentSubInstrument(), -1);
  EXPECT_FALSE(rig.Plug().Editing().LoadSubInstrument(0));
  ASSERT_EQ(rig.Slice(0.6, 35), 4);
  EXPECT_EQ(rig.Plug().Editing().Exports().ExportChops(folder.Path()), 4);
  EXPECT_TRUE(DecodeAudioFile(folder / "Break Beat_004.wav"));
  EXPECT_FALSE(DecodeAudioFile(folder / "Break Beat_005.wav"));
}

// Clear Kbd keeps the sample, its name and its pieces; a project saved then brings them all back, the sample mapped
// on every key as a saved sampler sample always returns, and the pieces cut from it again.
TEST(SlicingInPlugin, TheSampleKeptByClearKbdComesBackWithAProject) {
  SliceRig rig;
  const TempFolder folder;
  rig.LoadFile(folder / "Break Beat.wav");
  ASSERT_EQ(rig.Slice(0.6, 35), 4);
  rig.Plug().Instruments().ClearKeyboard();
  rig.WaitForJobs();
  // With no zone left, the sample can't be saved by way of the zones. Checking this first makes
  // sure the restored sample comes from what was kept beside them.
  ASSERT_TRUE(rig.Content().Snapshot()->zones.empty());
  ASSERT_EQ(rig.Slices().SliceCount(), 4);

  const auto chunk = rig.Plug().SerializeState();
  ASSERT_TRUE(chunk);
  SliceRig restored;
  ASSERT_TRUE(restored.Plug().UnserializeState(*chunk));
  restored.WaitForJobs();
  EXPECT_EQ(restored.Plug().Sound().Sampler().SourceName(), "Break Beat.wav");
  EXPECT_EQ(restored.Slices().SliceCount(), 4);
  const auto set = restored.Content().Snapshot();
  ASSERT_EQ(set->zones.size(), 1u);
  EXPECT_EQ(set->zones[0].lowKey, 0);
  EXPECT_EQ(set->zones[0].highKey, 127);
  // The full length shows that the whole sample came back, not one of its pieces.
  EXPECT_EQ(set->zones[0].FrameCount(), static_cast<std::int64_t>(Hits(2.2, {}).size()));
  EXPECT_GT(Peak(restored.Play(60, 0.2).left), 0.01);
  // The pieces are cut from the sample that came back.
  EXPECT_EQ(restored.Slices().MapPiecesToPads(), 4);
  EXPECT_NEAR(StrongestHz(Between(restored.Play(Slicer::kFirstPadKey + 1, 0.2).left, 0.01, 0.2)), 660, 3);
}

TEST(SlicingInPlugin, ExportsEachPieceUnderASafeName) {
  SliceRig rig;
  rig.Load(Hits(2.2, kFourHits));
  ASSERT_EQ(rig.Slice(-4, 0), 4);
  const TempFolder folder;
  EXPECT_EQ(rig.Plug().Editing().Exports().ExportChops(folder.Path()), 4);
  // The sample was loaded without a file, so the names start with "Chop" instead of a file's stem.
  // Numbers count from 001, and an equal quarter of 105600 frames has 26400.
  const auto third = DecodeAudioFile(folder / "Chop_003.wav");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->left.size(), Hits(2.2, {}).size() / 4);
  EXPECT_EQ(rig.Plug().Editing().Exports().ExportChops(""), 0);
}

}  // namespace
}  // namespace test
