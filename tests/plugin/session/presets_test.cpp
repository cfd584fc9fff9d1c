/*
 * Saves, loads and resets sounds through the plug's preset actions on real files in the library
 * folder, and checks what the rest of the plug shows for it. Most of the tests start from
 * SaveLead, whose preset holds a volume of 0.3, so that a later 0.3 tells that its sound arrived.
 * Where a whole sound must match, the saved states of two rigs are compared at once, which also
 * catches what has no parameter. The last tests put a request off while a load job runs and drive
 * the preview note with made-up times.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../plugin_rig.h"
#include "files/presets/preset_bank.h"
#include "files/presets/preset_file.h"
#include "files/state/saved_state.h"
#include "model/effects/eq_compare.h"
#include "model/params/param_families.h"
#include "platform/files.h"
#include "plugin/editor_listener.h"
#include "plugin/session/tuning_import.h"
#include "support/library_fixture.h"

namespace {

using test::PluginRig;
using PresetsTest = test::LibraryFixture;

// The creation and modification times are left empty here; the browser test below finds a
// modification time all the same, so saving fills it in.
const PresetMeta kMeta = {.author = "Ada", .category = "Lead", .tags = "bright"};

/// What an open editor was asked to show.
struct ShownNames : EditorListener {
  void RefreshAllControls() override { ++refreshes; }
  void ShowPresetName(std::string_view name) override { names.emplace_back(name); }
  int refreshes = 0;
  // Names in the order they were shown, the newest last. The tests read back(), so a name must
  // have been shown before they look.
  std::vector<std::string> names;
};

// Sets three parameters, flushes them and only then saves, so that the file holds the new values.
// A failed save is reported by EXPECT, since ASSERT cannot be used in a function that returns a
// value, and gives an empty path, on which the caller's own checks then fail.
std::string SaveLead(PluginRig& rig) {
  rig.Set({{kVolume, 0.3}, {kOscIds.wave[1], 5}, {kRefFreq, 0}});
  rig.Flush();
  const Result<std::string> path = rig.Plug().Presets().Save("Leads", "Bright Lead", kMeta);
  EXPECT_TRUE(path) << path.GetError().message;
  return path ? *path : "";
}

TEST_F(PresetsTest, ASavedPresetGivesAFreshInstanceTheSameState) {
  PluginRig first, second;
  const std::string path = SaveLead(first);
  // Both sides become platform paths, and the expected one is normalized, so that a difference in
  // separators alone does not fail the test.
  EXPECT_EQ(platform::ToPath(path), platform::ToPath(library / "Presets/Leads/Bright Lead.kvxp").lexically_normal());
  EXPECT_EQ(first.Plug().Sound().PresetName(), "Bright Lead");

  ASSERT_TRUE(second.Plug().Presets().Load(path));
  EXPECT_TRUE(second.Save() == first.Save());
  EXPECT_EQ(second.Plug().Sound().Details().meta.author, "Ada");
  EXPECT_EQ(second.Plug().Presets().CurrentPath(), path);
  // Restoring the state of a fresh host replaces the sound without a preset file, so the path of
  // the preset loaded before must not linger. The preset is then loaded once more for the checks
  // below.
  ASSERT_TRUE(second.Restore(test::TestHost(MakePlug).Save()));
  EXPECT_TRUE(second.Plug().Presets().CurrentPath().empty());
  ASSERT_TRUE(second.Plug().Presets().Load(path));
  EXPECT_EQ(second.Plug().History().UndoLabelAt(second.Plug().History().Cursor()), "Preset: Bright Lead");

  // The browser finds it with its metadata.
  PresetIndex& index = second.Plug().Presets().Index();
  // The scan runs here and now, so that the lookup in the next step does not depend on when the
  // index would get to the new file.
  index.ScanNow();
  const std::optional<PresetEntry> listed = index.Find(path);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->bank, "Leads");
  EXPECT_EQ(listed->meta.category, "Lead");
  EXPECT_FALSE(listed->meta.modified.empty());
}

// The save falls between two volume edits, 0.2 and 0.4. One undo lands on a state from before the
// save, which must bring back the lead's name and path along with its values; the redo must bring
// the pad's. The listener has to hear of both.
TEST_F(PresetsTest, UndoShowsThePresetThatIsBack) {
  PluginRig rig;
  const std::string lead = SaveLead(rig);
  Ostralune& plug = rig.Plug();
  ShownNames shown;
  plug.SetEditorListener(&shown);
  ASSERT_TRUE(plug.Presets().Load(lead));
  plug.EditParam(kVolume, 0.2, ParamSource::Ui);
  ASSERT_TRUE(plug.Presets().Save("Pads", "Warm Pad", {}));
  const std::string pad = plug.Presets().CurrentPath();
  plug.EditParam(kVolume, 0.4, ParamSource::Ui);

  plug.History().Undo();
  EXPECT_EQ(plug.Sound().PresetName(), "Bright Lead");
  EXPECT_EQ(plug.Presets().CurrentPath(), lead);
  EXPECT_EQ(shown.names.back(), "Bright Lead");
  plug.History().Redo();
  EXPECT_EQ(plug.Sound().PresetName(), "Warm Pad");
  EXPECT_EQ(plug.Presets().CurrentPath(), pad);
  EXPECT_EQ(shown.names.back(), "Warm Pad");
  // The listener was declared after the rig and so is destroyed before it; the plug has to let go
  // of it first.
  plug.SetEditorListener(nullptr);
}

TEST_F(PresetsTest, GoingBackToTheBaseNamesTheSoundThatWasLoaded) {
  PluginRig first, rig;
  const std::string lead = SaveLead(first);
  Ostralune& plug = rig.Plug();
  UndoHistory& history = plug.History();
  // The edit puts a step after the base, so that the jump to step 0 really goes back and has to
  // find the name and path again.
  const auto editThenBackToTheBase = [&] {
    plug.EditParam(kVolume, 0.2, ParamSource::Ui);
    history.JumpToUndoStep(0);
  };
  // The name asked for differs on purpose from the file's "Bright Lead": the check below shows
  // that the requested name wins and that the base keeps it.
  ASSERT_TRUE(plug.Presets().RequestFileAction(FileAction::LoadPreset, lead, "Shown"));
  editThenBackToTheBase();
  EXPECT_EQ(plug.Sound().PresetName(), "Shown");
  EXPECT_EQ(plug.Presets().CurrentPath(), lead);

  ASSERT_TRUE(plug.Presets().RequestFileAction(FileAction::Init, "", "Init"));
  editThenBackToTheBase();
  // Step 0 carries the label of Init, so the base is now the new sound and no longer the lead
  // loaded earlier.
  EXPECT_EQ(history.UndoLabelAt(0), "Init");
  EXPECT_TRUE(plug.Presets().CurrentPath().empty());
}

TEST_F(PresetsTest, ABankCarriesItsPresetsToAnotherLibrary) {
  PluginRig first, second;
  const std::string lead = SaveLead(first);
  PresetIndex& index = first.Plug().Presets().Index();
  index.ScanNow();
  const std::string bankFile = library / "Leads.kvxbank";
  ASSERT_TRUE(first.Plug().Presets().ExportBank("Leads", index.Search({.bank = "Leads"}), bankFile));

  // The second rig gets a presets folder of its own. Without it the import would share a folder
  // with the original, and the copy could not be told from it.
  ASSERT_TRUE(second.Plug().UserPreferences().Stored().Set(preference::kPresets, library / "Elsewhere"));
  const Result<std::string> added = second.Plug().Presets().ImportBank(bankFile);
  ASSERT_TRUE(added) << added.GetError().message;
  const std::string copy = second.Plug().Presets().Index().PathFor("Leads", "Bright Lead");
  ASSERT_NE(copy, lead);
  ASSERT_TRUE(second.Plug().Presets().Load(copy));
  EXPECT_TRUE(second.Save() == first.Save());
  EXPECT_EQ(second.Plug().Sound().Details().meta.author, "Ada");

  // A preset file is sound in itself but is no bank, and it has to be refused with the bank's
  // message.
  const Result<std::string> none = second.Plug().Presets().ImportBank(lead);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.GetError().message, kCorruptBankMessage);
}

TEST_F(PresetsTest, ANewPresetIsCreatedNowAndOneSavedOverKeepsItsCreationTime) {
  PluginRig rig;
  PresetActions& presets = rig.Plug().Presets();
  // Stands for the details that came with a loaded sound. Its times belong to another file and
  // must not end up in the one being saved.
  const PresetMeta loaded = {.created = "2010-05-05T10:00:00Z", .modified = "2010-05-06T10:00:00Z"};
  const Result<std::string> fresh = presets.Save("User", "Fresh", loaded);
  ASSERT_TRUE(fresh);
  const Result<PresetMeta> freshMeta = ReadPresetHeader(*fresh);
  ASSERT_TRUE(freshMeta);
  EXPECT_NE(freshMeta->created, loaded.created) << "not the time of the preset that the sound came from";
  EXPECT_EQ(freshMeta->created, freshMeta->modified);

  const std::string older = presets.Index().PathFor("User", "Older");
  const PresetMeta olderMeta = {.created = "2001-01-01T00:00:00Z", .modified = "2001-01-01T00:00:00Z"};
  // Written around Save, which would stamp the current time, so that the file on disk starts out
  // with known times from 2001.
  const Result<Bytes> olderFile = SealPreset(WriteSavedState(*rig.Plug().Sound().Capture()), olderMeta);
  ASSERT_TRUE(olderFile && platform::WriteFileSafely(older, *olderFile));
  ASSERT_TRUE(presets.Save("User", "Older", loaded));
  const Result<PresetMeta> replaced = ReadPresetHeader(older);
  ASSERT_TRUE(replaced);
  // Three creation times compete: 2001 in the file replaced, 2010 in the details passed in, and
  // now. The one in the file has to win, while the modification time moves on.
  EXPECT_EQ(replaced->created, olderMeta.created);
  EXPECT_NE(replaced->modified, olderMeta.modified);
}

TEST_F(PresetsTest, TheListFollowsThePresetsFolderToAnotherPlace) {
  PluginRig rig;
  const std::string path = SaveLead(rig);
  PresetIndex& before = rig.Plug().Presets().Index();
  before.ScanNow();
  ASSERT_TRUE(before.Find(path));

  library.Write("Elsewhere/Pads/Warm.kvxp", AsText(*platform::ReadFile(path)));
  ASSERT_TRUE(rig.Plug().UserPreferences().Stored().Set(preference::kPresets, library / "Elsewhere"));
  // Asked for again after the preference has changed, and scanned again, rather than going on with
  // the reference taken before.
  PresetIndex& after = rig.Plug().Presets().Index();
  after.ScanNow();
  EXPECT_EQ(platform::ToPath(after.Folder()), platform::ToPath(library / "Elsewhere"));
  const std::vector<PresetEntry> listed = after.Entries();
  // The lead still lies in the old folder, so a count of one shows that the old entries are gone,
  // not merely joined by the new one.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].relativePath, "Pads/Warm.kvxp");
  EXPECT_EQ(listed[0].bank, "Pads");
  const Result<std::string> saved = rig.Plug().Presets().Save("Pads", "Cold", {});
  ASSERT_TRUE(saved);
  EXPECT_EQ(platform::ToPath(*saved), platform::ToPath(library / "Elsewhere/Pads/Cold.kvxp").lexically_normal());
}

TEST_F(PresetsTest, ADamagedPresetChangesNothing) {
  PluginRig first, second;
  const std::string path = SaveLead(first);
  Result<Bytes> file = platform::ReadFile(path);
  ASSERT_TRUE(file);
  // A volume unlike the lead's 0.3, so that even a load that stopped halfway would show.
  second.Set(kVolume, 0.8);
  second.Flush();
  const Bytes before = second.Save();
  const std::string damaged = library / "Presets/Damaged.kvxp", cut = library / "Presets/Cut.kvxp";
  (*file)[file->size() / 2] ^= 1;
  // One flipped bit in the middle keeps the length, so this file must be told as corrupt; the next
  // one ends after 40 bytes and must be told as cut short. Each case expects its own message.
  ASSERT_TRUE(platform::WriteFileSafely(damaged, *file));
  ASSERT_TRUE(platform::WriteFileSafely(cut, ByteSpan(*file).first(40)));
  const std::string missing = library / "Presets/Missing.kvxp";
  const struct {
    std::string path, message;
  } cases[] = {{damaged, kCorruptPresetMessage},
               {cut, kCutShortPresetMessage},
               {missing, std::string(platform::kMissingFile) + missing}};
  for (const auto& bad : cases) {
    const Outcome loaded = second.Plug().Presets().Load(bad.path);
    ASSERT_FALSE(loaded) << bad.path;
    EXPECT_EQ(loaded.GetError().message, bad.message);
    EXPECT_TRUE(second.Plug().Presets().HasFailed(bad.path));
  }
  EXPECT_TRUE(second.Save() == before);
  EXPECT_EQ(second.Plug().Params().Get(kVolume), 0.8);

  // The path that failed now holds a whole file. Loading it must also take back the mark of
  // failure, which is kept by path.
  ASSERT_TRUE(platform::WriteFileSafely(cut, *platform::ReadFile(path)));
  ASSERT_TRUE(second.Plug().Presets().Load(cut));
  EXPECT_FALSE(second.Plug().Presets().HasFailed(cut));
}

TEST_F(PresetsTest, InitLeavesNothingOfTheSoundBefore) {
  PluginRig fresh, rig;
  Ostralune& plug = rig.Plug();
  // A scale of two notes, 3/2 and 2/1. With the matrix slot and the user shape below it gives the
  // sound parts beyond plain parameter values, which a reset of the parameters alone could leave
  // behind.
  const std::string scale = library / "fifths.scl";
  ASSERT_TRUE(platform::WriteFileSafely(scale, AsBytes(std::string("Fifths\n2\n3/2\n2/1\n"))));
  ASSERT_TRUE(LoadScalaFile(plug, scale).installed);
  plug.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::XMorphA, ModDestId::Osc1Level, 0.5f);
  plug.Shapes().PublishUserShape(2, std::vector<float>(300, 0.5f));
  rig.Set({{kVolume, 0.3}, {kOscIds.wave[1], 5}});
  rig.Flush();

  ASSERT_TRUE(plug.Presets().RequestFileAction(FileAction::Init, "", "Init"));
  EXPECT_EQ(plug.Params().GetInt(kKeySet), 0);
  // Compared with a rig that was never touched, so anything left over in the saved state fails
  // here without being named.
  EXPECT_TRUE(rig.Save() == fresh.Save());
}

TEST_F(PresetsTest, EveryNewSoundDropsTheEqualizersCompareWhileTheWindowIsClosed) {
  PluginRig rig;
  const std::string lead = SaveLead(rig);
  Ostralune& plug = rig.Plug();
  EqCompare& compare = plug.EditorState().eqCompare;
  // Marks both snapshots as filled and makes the second active, so that every part dropped() looks
  // at has something to lose.
  const auto fill = [&] {
    compare.filled = {true, true};
    compare.active = 1;
    compare.snapshots[0][0] = 1;
  };
  const auto dropped = [&] { return !compare.filled[0] && !compare.filled[1] && compare.active == 0; };

  // A preset that cannot be loaded leaves the sound, and its A and B, as they were.
  fill();
  ASSERT_FALSE(plug.Presets().Load(library / "Presets/Missing.kvxp"));
  EXPECT_FALSE(dropped());

  const Bytes project = rig.Save();
  // The order matters: the restore brings the lead's 0.3 back after Init, and the undo case at the
  // end expects that value.
  const std::function<void()> newSounds[] = {
      [&] { ASSERT_TRUE(plug.Presets().Load(lead)); },
      [&] { ASSERT_TRUE(plug.Presets().RequestFileAction(FileAction::Init, {}, {})); },
      [&] { ASSERT_TRUE(rig.Restore(project)); },
      [&] {
        plug.History().StartIfEmpty();
        plug.EditParam(kVolume, 0.2, ParamSource::Ui);
        // Filled again after the edit, so that what is dropped next can only be the doing of the
        // undo.
        fill();
        plug.History().Undo();
        EXPECT_EQ(plug.Params().Get(kVolume), 0.3);
      },
  };
  for (size_t n = 0; n < std::size(newSounds); ++n) {
    fill();
    newSounds[n]();
    EXPECT_TRUE(dropped()) << n;
  }
}

TEST_F(PresetsTest, LoadingKeepsMidiOutAndTheUsersA432) {
  ShownNames editor;
  PluginRig first, second;
  second.Plug().SetEditorListener(&editor);
  const std::string path = SaveLead(first);
  second.Set({{kMidiOut, 1}, {kRefFreq, 1}});
  second.Flush();
  // Read back rather than written as a number, since it follows from kRefFreq. It must not be 0,
  // or keeping it would prove nothing.
  const double tuned = second.Plug().Params().Get(kMasterTune);
  ASSERT_NE(tuned, 0);
  ASSERT_TRUE(second.Plug().Presets().RequestFileAction(FileAction::LoadPreset, path, "Shown"));
  EXPECT_EQ(second.Plug().Params().Get(kMidiOut), 1);
  EXPECT_EQ(second.Plug().Params().GetInt(kRefFreq), 1);
  EXPECT_EQ(second.Plug().Params().Get(kMasterTune), tuned);
  // Shows that the preset did load, so the values kept above were held against a real change.
  EXPECT_EQ(second.Plug().Params().Get(kVolume), 0.3);
  EXPECT_EQ(second.Plug().Sound().PresetName(), "Shown");
  EXPECT_EQ(editor.names.back(), "Shown");
  EXPECT_GE(editor.refreshes, 1);

  ASSERT_TRUE(second.Plug().Presets().RequestFileAction(FileAction::Init, "", "Init"));
  EXPECT_EQ(second.Plug().Params().Get(kMidiOut), 1);
  EXPECT_TRUE(second.Plug().Presets().CurrentPath().empty());
  EXPECT_FALSE(second.Plug().Presets().RequestFileAction(FileAction::LoadPreset, "", ""));
  // The refused request, which had no path, must not have shown a name: the last one is still that
  // of Init.
  EXPECT_EQ(editor.names.back(), "Init");
  second.Plug().SetEditorListener(nullptr);
}

TEST_F(PresetsTest, TheOlderFormsLoadToo) {
  PluginRig first, second;
  SaveLead(first);
  const Bytes chunk = first.Save();
  // Builds the older form by hand: the tag, three 32-bit numbers of which the last is the size of
  // the chunk, then the chunk itself. The plain form is the bare chunk with nothing before it.
  ByteWriter legacy;
  legacy.WriteText("KVPR");
  legacy.Write<std::uint32_t>(1);
  legacy.Write<std::uint32_t>(0);
  legacy.Write<std::uint32_t>(static_cast<std::uint32_t>(chunk.size()));
  legacy.WriteBytes(chunk);
  const std::string plain = library.Write("Presets/Plain.kvxp", AsText(chunk));
  const std::string old = library.Write("Presets/Old.kvxp", AsText(legacy.Take()));
  // Init runs before each load, so the 0.3 has to come from the file at hand and not from the one
  // before.
  for (const std::string& path : {plain, old}) {
    (void)second.Plug().Presets().RequestFileAction(FileAction::Init, "", "Init");
    ASSERT_TRUE(second.Plug().Presets().Load(path)) << path;
    EXPECT_EQ(second.Plug().Params().Get(kVolume), 0.3) << path;
  }
  EXPECT_EQ(second.Plug().History().UndoLabelAt(second.Plug().History().Cursor()), "Preset Load");
}

}  // namespace

namespace {

TEST_F(PresetsTest, ARequestWhileFilesLoadWaitsAndOnlyTheLastRuns) {
  PluginRig first, second;
  const std::string lead = SaveLead(first);
  first.Set(kVolume, 0.6);
  first.Flush();
  const std::string other = *first.Plug().Presets().Save("", "Other", {});

  // Holds the job below until the test lets go. It is atomic because the job reads it on another
  // thread while the test writes it.
  std::atomic<bool> release{false};
  second.Plug().Sound().Jobs().Start(LoadTarget::Noise, [&](const JobRunner::Ticket&) -> Outcome {
    while (!release) std::this_thread::yield();
    return {};
  });
  PresetActions& presets = second.Plug().Presets();
  // Both requests are accepted although neither can run yet. The second takes the place of the
  // first, so only the path of "Other" is left waiting.
  ASSERT_TRUE(presets.RequestFileAction(FileAction::LoadPreset, lead, "Lead"));
  ASSERT_TRUE(presets.RequestFileAction(FileAction::LoadPreset, other, "Other"));
  std::string waiting;
  EXPECT_EQ(presets.PendingAction(&waiting), FileAction::LoadPreset);
  EXPECT_EQ(waiting, other);
  // An idle call while the job still runs must leave the request waiting; 0.6 is the volume of
  // "Other" and would give it away.
  second.Idle();
  EXPECT_NE(second.Plug().Params().Get(kVolume), 0.6);

  release = true;
  while (second.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  // The end of the job does not load the preset by itself in this test: the wait only sees the
  // jobs finish, and this idle call then carries out the request.
  second.Idle();
  EXPECT_EQ(presets.PendingAction(), FileAction::None);
  EXPECT_EQ(second.Plug().Params().Get(kVolume), 0.6);
  EXPECT_EQ(presets.CurrentPath(), other);
}

}  // namespace

namespace {

TEST_F(PresetsTest, ThePreviewNotePlaysOnceAllIsQuietAndEndsOnTime) {
  PluginRig rig;
  PresetPreview& preview = rig.Plug().Presets().Preview();
  using Clock = PresetPreview::Clock;
  // Taken once, with every tick given as an offset from it, so the test needs no sleeping and
  // cannot fail on a slow machine.
  const Clock::time_point start = Clock::now();
  const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
  preview.Queue(200, 50);  // Becomes note 127 for 100 ms.
  preview.Tick(true, at(0));
  preview.Tick(false, at(100));
  // The first quiet tick was at 100. At 150 the note still waits, at 160 it starts, and with its
  // 100 ms it ends at 260, not yet at 259.
  preview.Tick(false, at(150));
  EXPECT_FALSE(preview.IsSounding());
  preview.Tick(false, at(160));
  EXPECT_TRUE(preview.IsSounding());
  rig.Render(64);
  EXPECT_EQ(rig.Voices(), 1);
  preview.Tick(false, at(259));
  EXPECT_TRUE(preview.IsSounding());
  preview.Tick(false, at(260));
  EXPECT_FALSE(preview.IsSounding());
  // Two messages for each note, its start and its end; the count goes on to 4 and 6 below, so an
  // end that is missing or sent twice would show.
  EXPECT_EQ(preview.MessagesSent(), 2);

  preview.Queue(60, 5000);
  preview.Tick(false, at(300));
  preview.Tick(false, at(400));
  EXPECT_TRUE(preview.IsSounding());
  // No tick follows the start of this note, so only the stop can have ended it.
  preview.Stop();
  EXPECT_FALSE(preview.IsSounding());
  EXPECT_EQ(preview.MessagesSent(), 4);

  // Closing the editor ends it too.
  rig.Plug().OnEditorOpen(true);
  preview.Queue(62, 5000);
  preview.Tick(false, at(500));
  preview.Tick(false, at(600));
  ASSERT_TRUE(preview.IsSounding());
  rig.Plug().OnEditorOpen(false);
  EXPECT_FALSE(preview.IsSounding());
  EXPECT_EQ(preview.MessagesSent(), 6);
}

}  // namespace
