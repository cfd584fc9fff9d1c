/*
 * Saves parts of a sound to files and loads them back: the modulation routes, the effects with the
 * arpeggiators, one arpeggiator pattern, and the last phrase played as MIDI. The two preset tests
 * write from one plugin instance and read into a second whose values differ, so that what arrives
 * can be told from what was there. Refused files are checked for the message the user gets and for
 * a target left as it was.
 */
#include <gtest/gtest.h>

#include "../plugin_rig.h"
#include "files/presets/fx_preset_file.h"
#include "model/params/param_families.h"
#include "platform/files.h"
#include "plugin/session/arp_patterns.h"
#include "plugin/session/sound_files.h"
#include "support/library_fixture.h"

namespace {

using test::PluginRig;
using SoundFilesTest = test::LibraryFixture;

// Gives the instance one route; source and destination are the same for every caller, so the
// amount alone tells two instances apart.
void Route(Ostralune& plug, float amount) {
  plug.Engine().Inputs().routes.Assign(std::array{ModRoute{ModSourceFromIndex(1), ModDestFromIndex(1), amount}});
}

TEST_F(SoundFilesTest, AMatrixFileCarriesTheRoutesAndADamagedOneChangesNothing) {
  PluginRig first, second;
  Route(first.Plug(), 0.5f);
  Route(second.Plug(), -0.25f);
  const std::string path = library / "Matrix Presets/One.kvmx";
  // The placeholder puts the folder in place before the save, and the same folder serves below as
  // a path that is no file.
  library.Write("Matrix Presets/.keep", "");
  ASSERT_TRUE(SaveMatrixFile(first.Plug(), path));
  const Result<Bytes> file = platform::ReadFile(path);
  ASSERT_TRUE(file);
  // One byte short of a file that was just saved without error, so the length is all that is wrong
  // with it.
  const std::string cut = library.Write("Cut.kvmx", AsText(ByteSpan(*file).first(file->size() - 1)));
  // The first line of an effects preset, the wrong kind of file for the matrix loader.
  const std::string other = library.Write("Other.kvmx", "KVFXP1\n");
  const auto before = second.Plug().Engine().Inputs().routes.CopyModRoutes();
  const std::string missing = library / "Missing.kvmx", folder = library / "Matrix Presets";
  // Wrong content gets one fixed message, while a path that cannot be read as a file gets the
  // platform's message followed by the path itself. The device has no end, so it has to be refused
  // before anything tries to read it whole.
  const struct {
    std::string path, message;
  } cases[] = {{cut, "Unable to load: corrupted or incompatible file."},
               {other, "Unable to load: corrupted or incompatible file."},
               {missing, std::string(platform::kMissingFile) + missing},
               {folder, std::string(platform::kFolderNotFile) + folder},
               {"/dev/zero", std::string(platform::kDeviceNotFile) + "/dev/zero"}};
  for (const auto& bad : cases) {
    const Outcome loaded = LoadMatrixFile(second.Plug(), bad.path);
    ASSERT_FALSE(loaded) << bad.path;
    EXPECT_EQ(loaded.GetError().message, bad.message);
  }
  // Compared once after all five refusals: a route changed by any of them would still show here.
  EXPECT_EQ(second.Plug().Engine().Inputs().routes.CopyModRoutes(), before);

  ASSERT_TRUE(LoadMatrixFile(second.Plug(), path));
  EXPECT_EQ(second.Plug().Engine().Inputs().routes.CopyModRoutes(),
            first.Plug().Engine().Inputs().routes.CopyModRoutes());
  // The load is a single step, so one undo goes from the loaded amount of 0.5 back to -0.25.
  UndoHistory& history = second.Plug().History();
  EXPECT_EQ(history.UndoLabelAt(history.Cursor()), "Matrix / Editor");
  history.Undo();
  EXPECT_EQ(second.Plug().Engine().Inputs().routes.CopyModRoutes(), before);
}

TEST_F(SoundFilesTest, AnEffectsPresetHoldsTheEffectsAndArpeggiatorsAndNothingElse) {
  const std::vector<ParamId>& scope = FxPresetScope();
  // The binary search needs the scope in ascending order; an unsorted list would make ids that are
  // in it look absent.
  const auto inScope = [&](ParamId id) { return std::ranges::binary_search(scope, id); };
  // Those that no control of the page binds are in it all the same; the voices' and the sampler's are not.
  for (const int id : {1276, 1278, 1280, 465, 464, 479, 1290}) EXPECT_TRUE(inScope(static_cast<ParamId>(id))) << id;
  for (const ParamId id : {kEqB0Gain, kChorusMix, kArpIds.rate[1], kFxAllOn}) EXPECT_TRUE(inScope(id)) << id;
  for (const ParamId id : {kMidiOut, kFilterIds.cutoff[0], kVolume, kRefFreq}) EXPECT_FALSE(inScope(id)) << id;

  PluginRig first, second;
  // The last two lie outside the scope. The second instance gets other values for them further
  // down (900 and 1), so a preset that carried them along would be noticed.
  first.Set({{kChorusMix, 0.7}, {kEqB0Gain, 6}, {kArpIds.rate[1], 3}, {kFilterIds.cutoff[0], 500}, {kMidiOut, 0}});
  first.Flush();
  // Different lengths in different slots of the two arpeggiators, so that swapped banks or slots
  // cannot pass for a correct load.
  first.Plug().GetPerformance().Arps().arp[0].bank.slots[0].pattern.SetLength(5);
  first.Plug().GetPerformance().Arps().arp[1].bank.slots[3].pattern.SetLength(7);
  // The empty file makes the folder, and the save then has to replace a file that exists already.
  const std::string path = library.Write("FX Presets/Wide.kvfxp", "");
  ASSERT_TRUE(WriteFxPresetFile(first.Plug(), path));

  second.Set({{kFilterIds.cutoff[0], 900}, {kMidiOut, 1}});
  second.Flush();
  // Read back instead of taken to be 900, so the later comparisons are exact whatever the
  // parameter made of the value it was given.
  const double cutoff = second.Plug().Params().Get(kFilterIds.cutoff[0]);
  ASSERT_TRUE(ReadFxPresetFile(second.Plug(), path));
  for (const ParamId id : scope) ASSERT_EQ(second.Plug().Params().Get(id), first.Plug().Params().Get(id)) << id;
  EXPECT_EQ(second.Plug().Params().Get(kFilterIds.cutoff[0]), cutoff);
  EXPECT_EQ(second.Plug().Params().Get(kMidiOut), 1);
  const ArpTracks& arps = second.Plug().GetPerformance().Arps();
  EXPECT_EQ(arps.arp[0].bank.slots[0].pattern.Length(), 5);
  EXPECT_EQ(arps.arp[1].bank.slots[3].pattern.Length(), 7);
  EXPECT_EQ(second.Plug().History().UndoLabelAt(second.Plug().History().Cursor()), "FX Preset");

  // A file that names a voice's parameter does not reach it, and a damaged one changes nothing.
  const std::string sneaky =
      library.Write("FX Presets/Sneaky.kvfxp", "KVFXP1\nP\t" + std::to_string(kFilterIds.cutoff[0]) + "\t100\nP\t" +
                                                   std::to_string(kChorusMix) + "\t0.25\n");
  // The load succeeds although its first record is out of scope: that record is skipped and the
  // chorus mix after it is still applied.
  ASSERT_TRUE(ReadFxPresetFile(second.Plug(), sneaky));
  EXPECT_EQ(second.Plug().Params().Get(kFilterIds.cutoff[0]), cutoff);
  EXPECT_EQ(second.Plug().Params().Get(kChorusMix), 0.25);
  // The chorus record is sound and stands before the broken one. If records were applied while the
  // file was being read, the mix would be 0.5 by the time the damage was found.
  const std::string damaged =
      library.Write("FX Presets/Damaged.kvfxp", "KVFXP1\nP\t" + std::to_string(kChorusMix) + "\t0.5\nKVAB\tXYZ\n");
  EXPECT_EQ(ReadFxPresetFile(second.Plug(), damaged).GetError().message, "Unable to load: corrupted file.");
  EXPECT_EQ(ReadFxPresetFile(second.Plug(), library / "Missing.kvfxp").GetError().message,
            std::string(platform::kMissingFile) + library / "Missing.kvfxp");
  EXPECT_EQ(ReadFxPresetFile(second.Plug(), library / "FX Presets").GetError().message,
            std::string(platform::kFolderNotFile) + library / "FX Presets");
  // Still the value from the load before the three refused ones.
  EXPECT_EQ(second.Plug().Params().Get(kChorusMix), 0.25);
}

TEST_F(SoundFilesTest, TheLastPhraseBecomesAStandardMidiFile) {
  PluginRig rig;
  const std::string path = MidiPhraseExportPath();
  ASSERT_FALSE(path.empty());
  // Nothing has been played yet, so the export is refused and must not leave an empty file behind.
  const Outcome empty = SaveMidiPhraseFile(rig.Plug(), path);
  ASSERT_FALSE(empty);
  EXPECT_TRUE(empty.GetError().message.starts_with("Nothing to export yet"));
  EXPECT_TRUE(platform::IsMissing(path));
  rig.Play(60, 0.1, 3);  // An older phrase, before a silence of three seconds.
  rig.NoteOn(64);
  rig.NoteOn(67, 90, 4800);
  rig.RenderSeconds(0.5);
  rig.NoteOff(64);
  // Renders 10 ms more after the release of 64, while 67 stays down.
  rig.Render(480);
  int notes = 0;
  ASSERT_TRUE(SaveMidiPhraseFile(rig.Plug(), path, &notes));
  // Two, not three: note 60 belongs to the phrase before the silence.
  EXPECT_EQ(notes, 2);
  const Result<Bytes> file = platform::ReadFile(path);
  ASSERT_TRUE(file);
  const std::string_view text = AsText(*file);
  // Header of six bytes, format 0, one track, and 0x01E0 = 480 ticks to the quarter note. The
  // length of 14 is given because the literal holds zero bytes, at which a plain string would end.
  EXPECT_TRUE(text.starts_with(std::string_view("MThd\0\0\0\6\0\0\0\1\1\xE0", 14)));
  EXPECT_EQ(text.substr(14, 4), "MTrk");
  // Both notes begin and end; 67 is still held and is ended with the last.
  for (const std::string_view event : {"\x90\x40\x64", "\x90\x43\x5A", "\x80\x40", "\x80\x43"})
    EXPECT_NE(text.find(event), text.npos) << int(event[1]);
  // 0x3C is 60, the note of the older phrase.
  EXPECT_EQ(text.find("\x90\x3C"), text.npos);
  // The end-of-track event; its last byte is zero, hence the explicit length again.
  EXPECT_TRUE(text.ends_with(std::string_view("\xFF\x2F\0", 3)));
  // A phrase that cannot be written is not reported as an empty one.
  const Outcome unwritable = SaveMidiPhraseFile(rig.Plug(), library / "No Such Folder/Phrase.mid");
  ASSERT_FALSE(unwritable);
  EXPECT_TRUE(unwritable.GetError().message.starts_with("Unable to save."));
  // Neither is one with no export folder to go to.
  const Outcome nowhere = SaveMidiPhraseFile(rig.Plug(), "");
  ASSERT_FALSE(nowhere);
  EXPECT_TRUE(nowhere.GetError().message.starts_with("Unable to save."));
}

TEST_F(SoundFilesTest, APatternFileFillsOneSlotAndARefusedOneChangesNothing) {
  PluginRig rig;
  ArpPatternBank& bank = rig.Plug().GetPerformance().Arps().arp[1].bank;
  GetStoredArpPattern(bank, 3).SetLength(5);
  // 27 is picked to lie above 15, so a loader that kept only the lower values would be caught.
  GetStoredArpPattern(bank, 3).EditStep(2, [](ArpStep& step) { step.note = 27; });
  const std::string path = library / "Five.kvarp";
  ASSERT_TRUE(SaveArpPatternFile(rig.Plug(), 1, 3, path));
  // Slot 4 is untouched up to here, so what it holds after the load can only have come from the
  // file.
  EXPECT_TRUE(IsDefaultArpPattern(bank, 4));
  ASSERT_TRUE(LoadArpPatternFile(rig.Plug(), 1, 4, path));
  EXPECT_EQ(GetStoredArpPattern(bank, 4).Length(), 5);
  EXPECT_EQ(GetStoredArpPattern(bank, 4).Step(2).note, 27);  // the notes of the grid above 15 survive a load
  // Announces 16 steps but has a single step line, and the message has to name both numbers.
  const std::string damaged = library.Write("Damaged.kvarp", "KVARP1\nlen=16\n1 0 1 0 1\n");
  const Outcome refused = LoadArpPatternFile(rig.Plug(), 1, 4, damaged);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.GetError().message,
            "Unable to load: this is not a valid .kvarp pattern file.\n\nIt holds 1 step lines for a length of 16.");
  // The 5 from the earlier load: a refused file neither writes part of its pattern nor resets the
  // slot.
  EXPECT_EQ(GetStoredArpPattern(bank, 4).Length(), 5);
  ResetArpPattern(bank, 4);
  EXPECT_TRUE(IsDefaultArpPattern(bank, 4));
}

}  // namespace
