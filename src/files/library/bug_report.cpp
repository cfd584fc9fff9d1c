/*
 * Turns the facts about an instance into a text report, saves it, and words the mail links and
 * messages that go with it. WriteBugReportForUser chooses a folder and calls WriteBugReport, which
 * takes its text from BugReportText. The WrittenBugReport that comes back is the input of
 * BugReportMailAddress and BugReportSavedMessage, so the file has to be written first.
 */
#include "files/library/bug_report.h"

#include <cctype>

#include "base/number_text.h"
#include "base/product.h"
#include "files/library/user_data_folder.h"
#include "files/state/packed_state.h"
#include "platform/files.h"
#include "platform/user_folders.h"

namespace {

// Fixed when this source file is compiled, so a build that does not compile it again keeps the
// earlier stamp.
constexpr char kBuildStamp[] = __DATE__ " " __TIME__;

/// The characters that a mail address may hold in the links below; anything else makes it no address.
bool IsPlainAddress(std::string_view address) {
  // The set leaves out '?', '&' and '%', which have a meaning in a link, so an address that passes
  // can go into one unescaped.
  return !address.empty() && address.find('@') != address.npos &&
         address.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_+@") ==
             address.npos;
}

/// Only letters, digits and a few signs stay as they are in a link.
std::string Escaped(std::string_view text) {
  std::string escaped;
  // Unsigned, because std::isalnum is undefined for most negative values. Bytes are escaped one by
  // one: a space becomes %20, and a two-byte UTF-8 letter two escapes.
  for (const unsigned char c : text) {
    if (std::isalnum(c) || std::string_view("-_.").find(static_cast<char>(c)) != std::string_view::npos) {
      escaped += static_cast<char>(c);
    } else {
      escaped += Format("%%%02X", c);
    }
  }
  return escaped;
}

}  // namespace

std::string Base64Encode(ByteSpan bytes) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve(bytes.size() / 3 * 4 + 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    // Up to three bytes fill 24 bits from the top, and `count` of them make count + 1 digits;
    // padding fills up the four. The single byte 0x4D gives 0x4D0000, whose first digits are 19
    // and 16, hence "TQ==".
    std::uint32_t group = bytes[i] << 16;
    if (count > 1) group |= bytes[i + 1] << 8;
    if (count > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) text += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}

std::string BugReportText(const BugReportFacts& facts, bool& embedded) {
  std::string text = Format("%s Bug Report\n", product::kName);
  text += "====================\n";
  text += Format("Version: %s   Build: %s\n", product::kVersion, kBuildStamp);
  text += "Preset: " + facts.presetName + "\n";
  // The host is named as it names itself: a number for it would mean nothing outside one plug-in framework.
  text += Format("Sample rate: %.0f Hz   Block size: %d   Host: ", facts.sampleRate, facts.maxBlockFrames) +
          (facts.host.empty() ? "?" : facts.host) + "\n";
  text += "Oversample: " + facts.oversample + "   Max voices: " + facts.maxVoices +
          Format("   Active voices: %d   DSP load: %.1f%%\n", facts.activeVoices, facts.dspLoadPercent);
  if (!facts.lastCrash.empty())
    text += "\n--- LAST CRASH INFO ----------------------------------------------\n" + facts.lastCrash;
  text += "\n--- USER NOTES ---------------------------------------------------\n";
  text += "Please describe what happened and the steps to reproduce it:\n\n\n\n";

  const std::optional<Bytes> packed = PackState(facts.state);
  // `data` is a view, so `packed` has to live until the bytes are encoded. When packing yields
  // nothing, the state is taken as it is.
  const ByteSpan data = packed ? ByteSpan(*packed) : ByteSpan(facts.state);
  // The limit counts bytes before Base64, which adds a third: exactly 8 MB still goes in, as
  // 11,184,812 characters.
  embedded = !data.empty() && data.size() <= kLargestEmbeddedState;
  if (embedded) {
    text += "--- SESSION STATE (base64 of an KVZ1-deflated state chunk - do not\n";
    text += "--- edit; lets us reproduce your exact session, all settings) -----\n";
    text += Base64Encode(data) + "\n";
  } else {
    text += "--- SESSION STATE omitted (compressed state still larger than 8 MB\n";
    text += "--- - a very large sample library is loaded).\n";
    text += "--- Please also attach your saved preset (.kvxp) if possible. ----\n";
  }
  return text;
}

Result<WrittenBugReport> WriteBugReport(const BugReportFacts& facts, const std::string& folder, std::time_t now) {
  if (folder.empty()) return Error{kBugReportFailedMessage};
  char name[64];
  std::strftime(name, sizeof name, "Ostralune_BugReport_%Y%m%d_%H%M%S.txt", std::localtime(&now));
  // `place` keeps its default, the desktop, whatever `folder` is; a caller that writes elsewhere
  // must set it afterwards.
  WrittenBugReport report = {JoinPath(folder, name), name};
  const std::string text = BugReportText(facts, report.stateEmbedded);
  if (!platform::WriteFileSafely(report.path, AsBytes(text))) return Error{kBugReportFailedMessage};
  return report;
}

// A desktop that is not there yet is made, as the system's own file manager would; one that cannot be made gives way
// to the user data folder, which is named in what the user is told.
Result<WrittenBugReport> WriteBugReportForUser(const BugReportFacts& facts, std::time_t now) {
  const std::string desktop = platform::DesktopFolder();
  // A report that fails to be written here also leads on to the data folder, and its error is
  // dropped.
  if (!desktop.empty() && EnsureFolder(desktop))
    if (Result<WrittenBugReport> report = WriteBugReport(facts, desktop, now)) return report;
  const std::string data = GetUserDataFolder();
  if (data.empty() || !EnsureFolder(data)) return Error{kBugReportFailedMessage};
  Result<WrittenBugReport> report = WriteBugReport(facts, data, now);
  if (report) report->place = "the folder " + data;
  return report;
}

// The fixed parts are already escaped, with %0A for a line break. The version goes in as it is, so
// it must hold no character that a link reserves.
std::string BugReportMailAddress(std::string_view support, const WrittenBugReport& report) {
  if (!IsPlainAddress(support)) return {};
  return "mailto:" + std::string(support) + "?subject=Ostralune%20Bug%20Report%20" + product::kVersion +
         "&body=The%20report%20file%20" + Escaped(report.fileName) + "%20was%20saved%20to%20" + Escaped(report.place) +
         "%20(a%20window%20just%20opened%20showing%20it).%0APlease%20ATTACH%20"
         "that%20file%20to%20this%20email%20and%20describe%20the%20problem.%0A%0AWhat%20happened%3A%0A%0ASteps%20to%"
         "20reproduce%3A%0A";
}

// The text says that the path was copied and a window opened. Neither is done here, so both are
// left to the caller.
std::string BugReportSavedMessage(std::string_view support, const WrittenBugReport& report) {
  std::string text = "Bug report saved to " + report.place + ":\n\n    " + report.fileName +
                     "\n\nThe file path was copied to your clipboard and a window opened with the file selected.\n\n";
  text += IsPlainAddress(support) ? "Please email it to " + std::string(support) + " - open" : "Please open";
  text += " the report first and describe what happened under USER NOTES.";
  if (!report.stateEmbedded)
    text += "\n\nNote: the session state was too large to embed, so please also attach your saved preset (.kvxp).";
  return text;
}

std::string FeedbackMailAddress(std::string_view support) {
  if (!IsPlainAddress(support)) return {};
  return "mailto:" + std::string(support) + "?subject=Ostralune%20Feedback%20" + product::kVersion;
}

// Without a plain address just the thanks remain, in step with FeedbackMailAddress, which is then
// empty.
std::string FeedbackMessage(std::string_view support) {
  std::string text = "Thank you for trying Ostralune!";
  if (IsPlainAddress(support))
    text += "\n\nPlease send your feedback, ideas and questions to:\n\n    " + std::string(support) +
            "\n\nWe read every message.";
  return text;
}
