/*
 * Compares, cuts and re-encodes text without locale or shared state. Functions that return views
 * point into the caller's characters, which must outlive the result. The comparisons fold ASCII
 * letters only and leave the bytes of longer characters as they are. TakeCodePoint and AppendUtf8
 * hold the decoding and encoding rules; the UTF-16 conversions loop over them, so malformed input
 * turns into U+FFFD instead of an error.
 */
#include "base/text.h"

#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800, kLowSurrogates = 0xDC00, kSurrogatesEnd = 0xE000;
constexpr char32_t kFirstSupplementary = 0x10000, kLastCodePoint = 0x10FFFF;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool SameLetter(char a, char b) { return Lower(a) == Lower(b); }
bool IsContinuation(char c) { return (c & 0xC0) == 0x80; }
bool IsCharacter(char32_t c) { return c <= kLastCodePoint && (c < kHighSurrogates || c >= kSurrogatesEnd); }

}  // namespace

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Lower);
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Upper);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, SameLetter); }

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap for a suffix longer than the
  // text, and substr would throw.
  return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  // A search for nothing returns an empty range, the same as a failed one, so an empty part is
  // answered apart.
  return part.empty() || !std::ranges::search(text, part, SameLetter).empty();
}

bool LessIgnoreCase(std::string_view a, std::string_view b) {
  // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
  const auto key = [](char c) { return static_cast<unsigned char>(Lower(c)); };
  return std::ranges::lexicographical_compare(a, b, {}, key, key);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
    pieces.push_back(text.substr(0, end));
  // The rest is a piece even when empty: "a," gives "a" and "", and an empty text gives one empty
  // piece.
  pieces.push_back(text);
  return pieces;
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
  std::string joined;
  for (const std::string& piece : pieces) {
    // Tells the first piece by its address; testing `joined` for emptiness would lose the
    // separator after an empty first piece.
    if (&piece != pieces.data()) joined += separator;
    joined += piece;
  }
  return joined;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // An ending closes a line and opens none, so "a\n" is one line. CR is taken before LF, so that
    // CR LF counts once.
    lines.push_back(text.substr(0, text.find_first_of("\r\n")));
    text.remove_prefix(lines.back().size());
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
  }
  return lines;
}

std::string_view TruncateUtf8(std::string_view text, size_t maxBytes) {
  // Past this return text[maxBytes], the first byte to drop, exists. The loop steps back until
  // that byte begins a character: "aé", 3 bytes, cut at 2 gives "a".
  if (text.size() <= maxBytes) return text;
  while (maxBytes > 0 && IsContinuation(text[maxBytes])) --maxBytes;
  return text.substr(0, maxBytes);
}

char32_t TakeCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return kReplacement;
  const int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t codePoint = lead & (0x3F >> following);
  for (int i = 0; i < following; ++i) {
    // The byte that does not fit stays in the text and is read next as a start: E2 41 gives
    // U+FFFD, then A.
    if (text.empty() || !IsContinuation(text.front())) return kReplacement;
    codePoint = codePoint << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes must reach.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, kFirstSupplementary};
  return codePoint >= kSmallest[following] && IsCharacter(codePoint) ? codePoint : kReplacement;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (!IsCharacter(codePoint)) codePoint = kReplacement;
  const int following = codePoint < 0x80 ? 0 : codePoint < 0x800 ? 1 : codePoint < kFirstSupplementary ? 2 : 3;
  constexpr unsigned kLead[] = {0, 0xC0, 0xE0, 0xF0};
  text += static_cast<char>(kLead[following] | codePoint >> 6 * following);
  for (int i = following - 1; i >= 0; --i) text += static_cast<char>(0x80 | (codePoint >> 6 * i & 0x3F));
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string result;
  while (!text.empty()) {
    const char32_t codePoint = TakeCodePoint(text);
    if (codePoint < kFirstSupplementary) {
      result += static_cast<char16_t>(codePoint);
    } else {
      // U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D. The low half needs no
      // subtraction, since 0x10000 has no bits there: DE00.
      result += static_cast<char16_t>(kHighSurrogates + ((codePoint - kFirstSupplementary) >> 10));
      result += static_cast<char16_t>(kLowSurrogates + (codePoint & 0x3FF));
    }
  }
  return result;
}

std::string ToUtf8(std::u16string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t codePoint = text[i];
    const bool isPair =
        (codePoint & 0xFC00) == kHighSurrogates && i + 1 < text.size() && (text[i + 1] & 0xFC00) == kLowSurrogates;
    if (isPair) codePoint = kFirstSupplementary + ((codePoint & 0x3FF) << 10) + (text[++i] & 0x3FF);
    AppendUtf8(result, codePoint);
  }
  return result;
}
