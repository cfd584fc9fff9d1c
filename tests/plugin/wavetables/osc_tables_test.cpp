// Wavetables from pictures, files and audio, as the oscillators play them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../plugin_rig.h"
#include "files/audio/wav_writer.h"
#include "files/wavetables/image_wavetable.h"
#include "model/wavetable/builtin_waves.h"
#include "platform/files.h"
#include "plugin/params/oscillator_copy.h"
#include "plugin/wavetables/svg_shapes.h"
#include "support/temp_folder.h"

namespace test {
namespace {

/// A drawing whose left half is painted: every frame becomes a square wave.
constexpr std::string_view kHalfSvg = "<svg viewBox='0 0 2 1'><rect width='1' height='1'/></svg>";

// Silences oscillators 2 and 3, so that a note holds the wave of oscillator 1 alone and its
// harmonics can be measured.
struct TablePlugin : PluginRig {
  TablePlugin() { Set({{kOsc2Level, 0}, {kOsc3Level, 0}, {kOsc1Level, 1}}); }

  // Plays note 57, which is 220 Hz, and drops the first 4800 samples with the attack. The voice
  // rings out before the return, so the tail of one note does not reach into the next one that a
  // test compares with it.
  Signal Note() {
    NoteOn(57);
    Signal sound = RenderSeconds(0.3).left;
    NoteOff(57);
    RingOut();
    return Signal(sound.begin() + 4800, sound.end());
  }
};

TEST(OscTables, AnImageBecomesATableThatSoundsAndIsOneUndoStep) {
  const TempFolder folder;
  TablePlugin rig;
  Ostralune& plug = rig.Plug();
  const Signal before = rig.Note();
  // The history needs this first state before the edit, as it is what the single Undo below goes
  // back to.
  plug.History().StartIfEmpty();

  std::vector<float> table;
  ASSERT_TRUE(ImportImageAsWavetable(folder.Write("half.svg", kHalfSvg), table, false));
  // A sample that is not finite plays as 0.
  table[4000] = std::numeric_limits<float>::quiet_NaN();
  // This only hands the table to the editor. The oscillator plays it once InstallOscEditTable has
  // run.
  plug.Tables().SetEditTable(0, table);
  ASSERT_TRUE(plug.Tables().InstallOscEditTable(0));
  const std::vector<float> installed = plug.Engine().Inputs().oscTables.Active(0)->CopyFrames();
  EXPECT_TRUE(std::ranges::all_of(installed, [](float sample) { return std::isfinite(sample); }));
  EXPECT_EQ(plug.Params().GetInt(kWaveform), kEditorLiveWave);
  EXPECT_TRUE(plug.Tables().IsEditorLive(0));
  EXPECT_EQ(plug.History().UndoLabelAt(plug.History().Cursor()), "Wavetable Editor");

  // A square wave of 220 Hz: odd harmonics at 1/n, hardly any even ones.
  const Signal after = rig.Note();
  // Stops here if the note is silent, as the ratios below divide by its first harmonic.
  ASSERT_GT(Rms(after), 0.01);
  EXPECT_GT(LargestDifference(before, after), 0.01);
  // The harmonics of the 220 Hz note: the third lies at 660 Hz, the second at 440 Hz.
  const double first = Amplitude(after, 220), third = Amplitude(after, 660), second = Amplitude(after, 440);
  EXPECT_NEAR(third / first, 1.0 / 3, 0.08);
  EXPECT_LT(second / first, 0.05);

  // The displays get every frame, without the table's offset.
  const std::vector<float> preview = plug.Tables().OscPreview(0);
  ASSERT_EQ(preview.size(), 256u * OscTables::kPreviewFrameSize);
  // Samples 100 and 400 lie in the left and the right half of the first frame, so the painted half
  // must be the high one.
  EXPECT_GT(preview[100], 0.4);
  EXPECT_LT(preview[400], -0.4);

  // A restored sound shows the table that it plays.
  const std::optional<Bytes> state = plug.SerializeState();
  ASSERT_TRUE(state);
  // A second plug-in, so that the table can only have come through the saved bytes.
  TablePlugin restored;
  ASSERT_TRUE(restored.Plug().UnserializeState(*state));
  const std::vector<float> shown = restored.Plug().Tables().OscPreview(0);
  ASSERT_EQ(shown.size(), preview.size());
  EXPECT_LT(LargestDifference(shown, preview), 0.01);

  // Read before the undo, to show that the version moves on when a table goes away and not only
  // when one arrives.
  const int version = plug.Tables().OscPreviewVersion(0);
  plug.History().Undo();
  EXPECT_EQ(plug.Params().GetInt(kWaveform), kGenesisWave);
  EXPECT_EQ(plug.Engine().Inputs().oscTables.Active(0), nullptr);
  EXPECT_NE(plug.Tables().OscPreviewVersion(0), version);
  EXPECT_TRUE(plug.Tables().OscPreview(0).empty()) << "the undone table is shown no more";
  // Compares the level within 5 percent, so the two notes need not match sample by sample.
  EXPECT_NEAR(Rms(rig.Note()), Rms(before), 0.05 * Rms(before));
}

TEST(OscTables, AnEditedTableIsSavedAndLoadedAsAWavetableFile) {
  const TempFolder folder;
  TablePlugin rig;
  OscTables& tables = rig.Plug().Tables();
  kvnode::EngineInputs& inputs = rig.Plug().Engine().Inputs();
  // Oscillator 1 has no edit table yet, so there is nothing to write or to install, and both calls
  // report it.
  EXPECT_FALSE(tables.WriteWavetableWav(0, folder / "none.wav"));
  EXPECT_FALSE(tables.InstallOscEditTable(0));

  std::vector<float> table;
  ASSERT_TRUE(ImportImageAsWavetable(folder.Write("half.svg", kHalfSvg), table, true));
  tables.SetEditTable(0, table);
  ASSERT_TRUE(tables.WriteWavetableWav(0, folder / "table.wav"));
  EXPECT_TRUE(IsTaggedWavetableWav(folder / "table.wav"));

  // Loads into oscillator 3, where the edit table of oscillator 1 cannot be mistaken for the
  // loaded one.
  ASSERT_TRUE(tables.LoadWavetableFile(2, folder / "table.wav"));
  ASSERT_NE(inputs.oscTables.Active(2), nullptr);
  EXPECT_EQ(inputs.oscTables.Active(2)->FrameCount(), 256);
  EXPECT_EQ(rig.Plug().Params().GetInt(kOsc3Wave), kEditorLiveWave);
  EXPECT_EQ(rig.Plug().Sound().Details().tableNames[2], "table");
  EXPECT_EQ(tables.LastEditorNotice(2).count, 1);
  EXPECT_FALSE(tables.LastEditorNotice(2).keepLive);

  // What cannot be read changes nothing.
  const WavetableRef loaded = inputs.oscTables.Active(2);
  const std::string noise = folder.Write("noise.wav", "RIFF....WAVEjunk");
  // A valid WAV file without the wavetable tag: it can be read as audio, but LoadWavetableFile
  // must refuse it.
  ASSERT_TRUE(WriteWavFile(folder / "plain.wav", {Sine(220, 8192, 0.5), {}, kRate, {}}, WavDepth::Int16));
  EXPECT_FALSE(tables.LoadWavetableFile(2, folder / "plain.wav"));
  for (const std::string& path : {noise, folder / "missing.wt", std::string()}) {
    EXPECT_FALSE(tables.LoadWavetableFile(2, path)) << path;
    EXPECT_FALSE(tables.ConvertAudioToWavetable(2, path, WavetableConversion::Vocode)) << path;
  }
  // The file is good and loaded before, so the refusal is due to the index: the oscillators are 0
  // to 2.
  EXPECT_FALSE(tables.LoadWavetableFile(3, folder / "table.wav"));
  EXPECT_EQ(inputs.oscTables.Active(2), loaded);
  // The count is still that of the one successful load, so a refusal gives the editor no notice.
  EXPECT_EQ(tables.LastEditorNotice(2).count, 1);
}

TEST(OscTables, AudioIsConvertedAndACopiedOscillatorKeepsItsLiveTable) {
  const TempFolder folder;
  TablePlugin rig;
  Ostralune& plug = rig.Plug();
  ASSERT_TRUE(WriteWavFile(folder / "tone.wav", {Sine(220, 48000, 0.5), {}, kRate, {}}, WavDepth::Int16));
  ASSERT_TRUE(plug.Tables().ConvertAudioToWavetable(1, folder / "tone.wav", WavetableConversion::PitchSplice));
  EXPECT_EQ(plug.Params().GetInt(kOsc2Wave), kEditorLiveWave);
  // The oscillator plays an installed table, but not one from the editor. The wave number is the
  // same in both cases; only IsEditorLive tells them apart.
  EXPECT_FALSE(plug.Tables().IsEditorLive(1));

  std::vector<float> table;
  ASSERT_TRUE(ImportImageAsWavetable(folder.Write("half.svg", kHalfSvg), table, false));
  plug.Tables().SetEditTable(0, table);
  ASSERT_TRUE(plug.Tables().InstallOscEditTable(0));
  // Oscillator 2 still holds the converted tone, so the copy has to replace a table and turn its
  // live state from false to true.
  ASSERT_TRUE(CopyOscillator(plug, 0, 1));
  EXPECT_TRUE(plug.Tables().IsEditorLive(1));
  EXPECT_EQ(plug.Tables().EditTable(1).size(), OscTables::kEditTableSamples);
  EXPECT_TRUE(plug.Tables().LastEditorNotice(1).keepLive);
}

TEST(SvgShapes, ThePathOfADrawingBecomesAnLfoCurve) {
  const TempFolder folder;
  TablePlugin rig;
  Ostralune& plug = rig.Plug();
  // In SVG y grows downwards, so the path from (0, 10) to (10, 0) rises from the bottom left to
  // the top right, which gives a curve from -1 to 1.
  const std::string ramp = folder.Write("ramp.svg", "<svg viewBox='0 0 10 10'><path d='M0 10 L10 0'/></svg>");
  // Lies one folder deeper, to show that the listing does not descend into subfolders.
  folder.Write("deeper/other.svg", "<svg/>");
  const std::vector<std::string> listed = ListSvgFiles(folder.Path());
  ASSERT_EQ(listed.size(), 1u);
  // Compared as paths, because the same file may be spelled with other separators.
  EXPECT_EQ(platform::ToPath(listed[0]), platform::ToPath(ramp));
  EXPECT_TRUE(ListSvgFiles(folder / "missing").empty());

  // Gives the LFO a drawn shape first, so that the check below proves that the import clears it.
  plug.Sound().Matrix().EditDrawn([](DrawnSources& drawn) { drawn.lfoNodes[1] = {kvlfo::Node{}}; });
  ASSERT_TRUE(ImportSvgShape(plug, 4, ramp));
  const LfoTable table = plug.Engine().Inputs().lfoShapes[1].Get().table;
  EXPECT_NEAR(table.front(), -1, 1e-5);
  EXPECT_NEAR(table.back(), 1, 1e-5);
  // Halfway along a straight ramp from -1 to 1 the value is 0.
  EXPECT_NEAR(table[256], 0, 0.01);
  EXPECT_TRUE(plug.Sound().Matrix().Drawn().lfoNodes[1].empty());
  // The drawing is the one that was just imported, so it is the number 11 that is refused.
  EXPECT_FALSE(ImportSvgShape(plug, 11, ramp));
  // Here the number is valid, but the drawing has no path to take a curve from.
  EXPECT_FALSE(ImportSvgShape(plug, 4, folder / "deeper/other.svg"));
}

}  // namespace
}  // namespace test
