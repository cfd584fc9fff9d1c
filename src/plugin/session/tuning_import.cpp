/*
 * Makes a Scala or AnaMark file the instance's tuning. The path is read, parse, Install, then a
 * notice that is both shown in the editor and returned. Install stores the tuning, brings the key
 * set parameter in line with it and records both as one undo step. ResetReferenceFrequency belongs
 * after an import, since it changes the step recorded last instead of adding one.
 */
#include "plugin/session/tuning_import.h"

#include "files/tunings/scala_file.h"
#include "files/tunings/tun_file.h"
#include "platform/files.h"
#include "plugin/editor_listener.h"
#include "plugin/ostralune.h"

namespace {

constexpr std::uint64_t kLargestFileBytes = 4 << 20;
constexpr int kKeySetStandard = 0;
constexpr int kReferenceA440 = 0;
constexpr double kNoticeSeconds = 6;

// Hands the notice back after showing it, so that callers can show and return it in one
// expression. An empty one is not shown.
std::string Noticed(Ostralune& plugin, std::string notice) {
  if (!notice.empty()) plugin.EditorView().ShowNotice(notice, kNoticeSeconds);
  return notice;
}

void FollowWithKeySet(Ostralune& plugin, bool custom) {
  // Edits the parameter only when it disagrees with the tuning about being custom.
  if (custom == (plugin.Params().GetInt(kKeySet) == kKeySetCustom)) return;
  // Without this hold the edit, made as the user's own, could record a step beside the one that
  // Install pushes.
  const UseCount::Use partOfTheImport = plugin.History().Suppress();
  plugin.EditParam(kKeySet, custom ? kKeySetCustom : kKeySetStandard, ParamSource::Ui);
}

void Install(Ostralune& plugin, const TuningState& tuning) {
  plugin.History().StartIfEmpty();
  plugin.Sound().Matrix().EditDrawn([&](DrawnSources& drawn) { drawn.tuning = tuning; });
  FollowWithKeySet(plugin, tuning.notes.customTuningActive);
  plugin.History().PushUndoStep("Scale / Tuning");
}

// A file that cannot be read at all keeps the tuning as it is and says why; one that is read but rejected says so too.
std::string Unreadable(Ostralune& plugin, std::string_view kind, const Error& error) {
  return Noticed(plugin, std::string(kind) + " could not be read - " + error.message + "; the current tuning was kept");
}

}  // namespace

TuningImported LoadScalaFile(Ostralune& plugin, const std::string& path) {
  const Result<Bytes> file = platform::ReadFile(path, kLargestFileBytes);
  if (!file) return {Unreadable(plugin, "Scala file", file.GetError())};
  const Result<TuningState> tuning = ParseScala(AsText(*file));
  // A rejected scale goes through Install too, with a default tuning. It therefore records an undo
  // step, although the result says that the file was not installed.
  Install(plugin, tuning ? *tuning : TuningState());
  return {Noticed(plugin, tuning ? ScalaLoadedNotice(*tuning) : tuning.GetError().message), static_cast<bool>(tuning)};
}

TuningImported ImportTunFile(Ostralune& plugin, const std::string& path) {
  const Result<Bytes> file = platform::ReadFile(path, kLargestFileBytes);
  if (!file) return {Unreadable(plugin, "AnaMark .tun file", file.GetError())};
  const Result<TuningState> tuning = ParseTun(AsText(*file));
  // Returns before Install, so a rejected file records no undo step; the flag left out here stays
  // false.
  if (!tuning) return {Noticed(plugin, tuning.GetError().message)};
  Install(plugin, *tuning);
  return {Noticed(plugin, "TUN loaded: " + platform::FromPath(platform::ToPath(path).stem())), true};
}

void ResetTuning(Ostralune& plugin) { Install(plugin, TuningState()); }

void ResetReferenceFrequency(Ostralune& plugin) {
  if (plugin.Params().GetInt(kRefFreq) == kReferenceA440) return;
  {
    const UseCount::Use partOfTheStep = plugin.History().Suppress();
    plugin.EditParam(kRefFreq, kReferenceA440, ParamSource::Ui);
  }
  // Runs after the hold has ended and brings both parameters up to date in the step just recorded,
  // so that one undo covers the import and its reference.
  for (const ParamId id : {kRefFreq, kMasterTune}) plugin.History().RefreshUndoStepParam(id);
}
