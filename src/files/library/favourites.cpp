#include "files/library/favourites.h"

#include "base/text.h"
#include "files/library/user_data_folder.h"
#include "platform/files.h"

namespace {
// Only a guard against reading something that is no list at all: a file above it is refused, never cut short, and
// is then not written over either. Cutting at a smaller size and writing back would drop the keys beyond it.
constexpr std::size_t kLargestFile = 64 << 20;
}  // namespace

Outcome Favourites::Load() {
  const Result<Bytes> bytes = platform::IsMissing(path_) ? Bytes() : platform::ReadFile(path_, kLargestFile);
  if (!bytes) return bytes.GetError();
  keys_.clear();
  for (std::string_view line : SplitLines(AsText(*bytes))) {
    // An editor may leave spaces at a line's end, which no key has.
    while (line.ends_with(' ')) line.remove_suffix(1);
    if (!line.empty()) keys_.emplace(line);
  }
  return {};
}

Outcome Favourites::Set(const std::string& key, bool favourite) {
  if (key.empty() || key.find_first_of("\r\n") != key.npos) return Error{"This name cannot be stored."};
  if (Outcome loaded = Load(); !loaded || Contains(key) == favourite) return loaded;
  std::set<std::string> changed = keys_;
  if (!changed.erase(key)) changed.insert(key);
  std::string text;
  for (const std::string& line : changed) text += line + "\n";
  EnsureFolder(platform::FromPath(platform::ToPath(path_).parent_path()));
  Outcome written = platform::WriteFileSafely(path_, AsBytes(text));
  if (written) keys_ = std::move(changed);
  return written;
}
