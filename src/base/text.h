#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Texts are UTF-8. Letter case and white space are those of ASCII, whatever the host's locale.

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
bool LessIgnoreCase(std::string_view a, std::string_view b);

/// The pieces between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);
/// The pieces with the separator between each two.
std::string Join(std::span<const std::string> pieces, std::string_view separator);
/// The lines of a text file without their endings (LF, CR LF or CR) and without a byte-order mark.
std::vector<std::string_view> SplitLines(std::string_view text);

/// At most `maxBytes` bytes of the text, never ending inside a character.
std::string_view TruncateUtf8(std::string_view text, std::size_t maxBytes);
/// Takes the first character off a text that is not empty; a malformed one reads as U+FFFD.
char32_t TakeCodePoint(std::string_view& text);
void AppendUtf8(std::string& text, char32_t codePoint);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);
