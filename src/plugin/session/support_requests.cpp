/*
 * Collects the facts for a bug report, writes it and opens mails to support. The notice of the
 * last crash ties the functions together: reading it also takes it away, so gathering facts uses
 * it up, declining reads it only to drop it, and a report that could not be written puts it back.
 */
#include "plugin/session/support_requests.h"

#include <atomic>
#include <ctime>

#include "base/product.h"
#include "files/library/bug_report.h"
#include "files/library/session_lock.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/user_folders.h"
#include "plugin/ostralune.h"

BugReportFacts GatherBugReportFacts(Ostralune& plugin) {
  const ParamTextContext context = plugin.TextContext();
  const auto shown = [&](ParamId id) { return ParamDisplayText(id, plugin.Params().Get(id), context); };
  BugReportFacts facts;
  facts.presetName = plugin.Sound().PresetName();
  facts.sampleRate = plugin.Audio().SampleRate();
  facts.maxBlockFrames = plugin.Audio().MaxBlockFrames();
  facts.host = plugin.GetHost().Name();
  facts.oversample = shown(kOversample);
  facts.maxVoices = shown(kMaxVoices);
  facts.activeVoices = plugin.Engine().Readouts().soundingVoices;
  facts.dspLoadPercent = plugin.Audio().Load().average;
  // A state that cannot be serialized becomes empty bytes, so the report is still written with the
  // other facts.
  facts.state = plugin.SerializeState().value_or(Bytes());
  facts.lastCrash = ReadLastCrashInfo();
  return facts;
}

// Until a crash is found, each opening looks again: another process may have ended badly meanwhile.
bool ShouldOfferBugReport() {
  static std::atomic<bool> asked{false};
  // The flag is read first to spare the scan once the offer was made. The exchange below decides:
  // if two callers both get past this line, only the first to swap sees false and returns true.
  if (asked.load() || !ScanStaleSessionLocks()) return false;
  return !asked.exchange(true);
}

void DeclineBugReport() { static_cast<void>(ReadLastCrashInfo()); }

Result<BugReportDone> WriteBugReport(Ostralune& plugin) {
  const BugReportFacts facts = GatherBugReportFacts(plugin);
  const Result<WrittenBugReport> report = WriteBugReportForUser(facts, std::time(nullptr));
  if (!report) {
    // The notice of the crash waits for the next report.
    if (!facts.lastCrash.empty())
      static_cast<void>(platform::WriteFileSafely(CrashReportPath(), AsBytes(facts.lastCrash)));
    return report.GetError();
  }
  platform::RevealFile(report->path);
  // Without a mail address no mail is opened, but the report still counts as written and its path
  // is returned.
  if (const std::string mail = BugReportMailAddress(product::kSupportAddress, *report); !mail.empty())
    platform::OpenAddress(mail);
  return BugReportDone{report->path, BugReportSavedMessage(product::kSupportAddress, *report)};
}

std::string SendFeedbackMail() {
  if (const std::string mail = FeedbackMailAddress(product::kSupportAddress); !mail.empty())
    platform::OpenAddress(mail);
  return FeedbackMessage(product::kSupportAddress);
}
