#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/result.h"

/// What a bug report tells of the instance that writes it.
struct BugReportFacts {
  std::string presetName;
  double sampleRate = 0;
  int maxBlockFrames = 0;
  std::string host;
  std::string oversample = "?", maxVoices = "?";  ///< As the parameters show them.
  int activeVoices = 0;
  double dspLoadPercent = 0;
  std::string lastCrash;  ///< The notice of the last crash; empty for none.
  Bytes state;            ///< The saved state, to reproduce the sound.
};

/// Reports whose compressed state is larger than this leave it out.
inline constexpr std::size_t kLargestEmbeddedState = 8 << 20;

inline constexpr char kBugReportFailedMessage[] = "Could not write the bug report file to your Desktop.";
inline constexpr char kCrashPromptMessage[] =
    "Ostralune appears to have closed unexpectedly last time.\nWould you like to send a bug report? A diagnostic file "
    "will be saved to your Desktop and your email client will open.";

/// Standard Base64 with padding and no line breaks.
std::string Base64Encode(ByteSpan bytes);

/// The report's text. `embedded` tells whether the state is in it.
std::string BugReportText(const BugReportFacts& facts, bool& embedded);

inline constexpr char kDesktopPlace[] = "your Desktop";

struct WrittenBugReport {
  std::string path, fileName;
  bool stateEmbedded = false;
  std::string place = kDesktopPlace;  ///< Where the report went, as the user is told.
};

/// Writes the report into the folder under a name from the local time `now`; two in one second share the name.
Result<WrittenBugReport> WriteBugReport(const BugReportFacts& facts, const std::string& folder, std::time_t now);
/// Writes it into the user's desktop folder, made when it is missing, else into the user data folder.
Result<WrittenBugReport> WriteBugReportForUser(const BugReportFacts& facts, std::time_t now);

/// The mail to the support address about a report, and what to tell the user; empty addresses when there is none.
std::string BugReportMailAddress(std::string_view support, const WrittenBugReport& report);
std::string BugReportSavedMessage(std::string_view support, const WrittenBugReport& report);
std::string FeedbackMailAddress(std::string_view support);
std::string FeedbackMessage(std::string_view support);
