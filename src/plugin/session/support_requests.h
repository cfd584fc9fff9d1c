#pragma once

#include <string>

#include "base/result.h"
#include "files/library/bug_report.h"

class Ostralune;

/// A bug report as written, and what to tell the user. The editor shows the message and puts the path on the
/// clipboard.
struct BugReportDone {
  std::string path;
  std::string message;
};

/// Whether the last session ended without closing; true once a process at most, and only when one did. The editor asks
/// then whether to write a bug report (`kCrashPromptMessage`). Main thread.
bool ShouldOfferBugReport();
/// The answer was no: the notice of the crash is dropped, so that no later report holds it.
void DeclineBugReport();

/// What a report tells of the instance. Takes the notice of the last crash, which only one report holds.
BugReportFacts GatherBugReportFacts(Ostralune& plugin);
/// Writes a report of the instance and its sound to the Desktop, else to the user data folder, shows it in the file
/// manager and opens a mail to the support address. Main thread.
Result<BugReportDone> WriteBugReport(Ostralune& plugin);
/// Opens the feedback mail; returns the thanks to show.
std::string SendFeedbackMail();
