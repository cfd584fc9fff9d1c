#include "files/instruments/sfz_text.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "base/text.h"
#include "files/instruments/instrument_builder.h"
#include "files/instruments/stored_path.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kSpace = " \t";
constexpr int kDeepestInclude = 16;
constexpr std::size_t kLongestMacroName = 64;
/// What the text may cost: the room that its tokens and macros take, the text that macros make as it is made, and a
/// fixed sum for each macro looked up and each file included. Each file that is read raises the limit by a share of
/// its size, once, so that a file which makes far more than it holds is refused while it grows.
#ifdef OSTRALUNE_SFZ_BUDGET_BYTES
constexpr std::size_t kBaseBudgetBytes = OSTRALUNE_SFZ_BUDGET_BYTES, kBudgetPerFileByte = 16;
#else
constexpr std::size_t kBaseBudgetBytes = 8 << 20, kBudgetPerFileByte = 16;
#endif
constexpr std::size_t kLookupCost = 16, kIncludeCost = 4096;
constexpr std::size_t kLargestFileBytes = 192 << 20;

/// What a text holds outside itself.
std::size_t HeapBytes(const std::string& text) {
  constexpr std::size_t kShortText = 15;
  return text.capacity() > kShortText ? text.capacity() + 1 : 0;
}

bool IsNameCharacter(char c) {
  return c == '_' || c == '$' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view Take(std::string_view& text, std::size_t count) {
  const std::string_view taken = text.substr(0, count);
  text.remove_prefix(taken.size());
  return taken;
}

std::string WithoutComments(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  while (!text.empty()) {
    // What runs up to the next slash is kept as it is.
    const std::size_t slash = std::min(text.find('/'), text.size());
    kept += Take(text, slash);
    if (text.empty()) break;
    if (text.starts_with("//")) {
      text.remove_prefix(std::min(text.find_first_of("\r\n"), text.size()));
    } else if (text.starts_with("/*")) {
      text.remove_prefix(std::min(text.find("*/", 2), text.size() - 2) + 2);
      kept += ' ';
    } else {
      kept += text.front();
      text.remove_prefix(1);
    }
  }
  return kept;
}

std::string_view TakeWord(std::string_view& text) {
  Take(text, text.find_first_not_of(kSpace));
  return Take(text, text.find_first_of(kSpace));
}

/// A value may hold spaces, as file names do: it runs up to the next header, directive or opcode of its line.
std::size_t ValueLength(std::string_view text) {
  std::size_t word = text.npos;  // Where the last word began, while it could still be an opcode's name.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool startsWord = i > 0 && kSpace.find(text[i - 1]) != kSpace.npos;
    if (text[i] == '<' ||
        (startsWord && (text.substr(i).starts_with("#include") || text.substr(i).starts_with("#define"))))
      return i;
    if (text[i] == '=' && word != text.npos) return word;
    if (startsWord) word = i;
    if (!IsNameCharacter(text[i])) word = text.npos;
  }
  return text.size();
}

class Tokenizer {
 public:
  explicit Tokenizer(const std::string& folder) : folder_(folder) {}

  /// `path` names the file that holds the text.
  Outcome Read(std::string_view text, const std::string& path, int depth) {
    if (depth > kDeepestInclude) return Error{"The SFZ file includes itself."};
    if (read_.insert(path).second) budget_ += kBudgetPerFileByte * text.size();
    spent_ += kIncludeCost;
    const std::string plain = WithoutComments(text);
    for (std::string_view line : SplitLines(plain)) {
      while (!(line = Trim(line)).empty() && !Exhausted()) {
        if (Outcome outcome = ReadItem(line, depth); !outcome) return outcome;
      }
    }
    if (regions_ > kMostRegions) return Error{"The SFZ file has too many regions."};
    return Exhausted() ? Error{"The SFZ file is too large."} : Outcome();
  }

  std::deque<SfzToken> tokens;  ///< Which takes no more than its tokens as it grows.

 private:
  bool Exhausted() const { return spent_ > budget_ || regions_ > kMostRegions; }

  Outcome ReadItem(std::string_view& line, int depth) {
    if (line.starts_with("#include")) return Include(line, depth);
    if (line.starts_with("#define")) {
      TakeWord(line);
      const std::string name(TakeWord(line));
      std::string& value = macros_[name] = Expand(Trim(Take(line, ValueLength(line))));
      spent_ += sizeof(std::pair<std::string, std::string>) + HeapBytes(name) + HeapBytes(value);
    } else if (line.starts_with('<')) {
      Add({true, ToLower(Trim(Take(line, line.find('>')).substr(1)))});
      regions_ += tokens.back().name == "region";
      Take(line, 1);
    } else {
      const std::string_view name = Take(line, std::max<std::size_t>(line.find_first_of("= \t<"), 1));
      if (!line.starts_with('=')) return {};
      Take(line, 1);
      Add({false, ToLower(Expand(name)), Expand(Trim(Take(line, ValueLength(line))))});
    }
    return {};
  }

  void Add(SfzToken token) {
    spent_ += sizeof(SfzToken) + HeapBytes(token.name) + HeapBytes(token.value);
    tokens.push_back(std::move(token));
  }

  Outcome Include(std::string_view& line, int depth) {
    Take(line, line.find('"'));
    Take(line, 1);
    const std::string name = Expand(Take(line, line.find('"')));
    Take(line, 1);
    const std::string path = ResolveStoredPath(folder_, name);
    const Result<Bytes> text = platform::ReadFile(path, kLargestFileBytes);
    return text ? Read(AsText(*text), path, depth + 1) : text.GetError();
  }

  /// Of two macros that fit, the one with the longer name is meant.
  std::string Expand(std::string_view text) {
    std::string expanded;
    while (!text.empty() && !Exhausted()) {
      // Text up to the next '$' names no macro and costs nothing more: it is taken whole.
      if (!text.starts_with('$')) {
        expanded += Take(text, text.find('$'));
        continue;
      }
      const std::string_view name = LongestMacroAt(text);
      const std::string_view piece = name.empty() ? text.substr(0, 1) : std::string_view(macros_.find(name)->second);
      // Counted before it is made: the text of the file itself is counted with the token that holds it.
      spent_ += (name.empty() ? 0 : piece.size()) + (text.starts_with('$') ? kLookupCost : 0);
      if (Exhausted()) break;
      expanded += piece;
      text.remove_prefix(std::max<std::size_t>(name.size(), 1));
    }
    return expanded;
  }

  /// The longest macro name that `text` starts with, if it starts with '$'. Any name that fits sorts no later than the
  /// text, so the last name before it either fits or shares a shorter start with it, to which the search narrows.
  std::string_view LongestMacroAt(std::string_view text) const {
    std::string_view start = text.substr(0, text.starts_with('$') ? kLongestMacroName : 0);
    while (!start.empty()) {
      auto before = macros_.upper_bound(start);
      if (before == macros_.begin()) return {};
      const std::string_view name = (--before)->first;
      if (start.starts_with(name)) return start.substr(0, name.size());
      start = start.substr(0, std::ranges::mismatch(start, name).in1 - start.begin());
    }
    return {};
  }

  const std::string& folder_;
  std::map<std::string, std::string, std::less<>> macros_;
  std::set<std::string> read_;
  std::size_t spent_ = 0, budget_ = kBaseBudgetBytes;
  int regions_ = 0;
};

}  // namespace

Result<std::deque<SfzToken>> TokenizeSfz(std::string_view text, const std::string& folder) {
  Tokenizer tokenizer(folder);
  if (const Outcome outcome = tokenizer.Read(text, {}, 0); !outcome) return outcome.GetError();
  return std::move(tokenizer.tokens);
}
