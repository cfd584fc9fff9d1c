/*
 * Keeps the user's wavetable files under stable indices, which begin after the built-in waves. A
 * folder listing goes into the update, which matches files to entries by relative path and returns
 * the indices that changed. The searches skip entries that are lost or have failed to load too
 * often. Nothing here locks, so a caller that shares a list between threads has to.
 */
#include "files/library/wavetable_list.h"

#include <algorithm>
#include <map>

#include "base/text.h"

namespace {

constexpr int kMaxFailedLoads = 3;

// Without a slash `rfind` gives `npos`, and adding 1 wraps it to 0, so the whole key is the name.
std::string_view FileNameOf(std::string_view key) { return key.substr(key.rfind('/') + 1); }

bool IsSameFile(const platform::ListedFile& a, const platform::ListedFile& b) {
  return a.path == b.path && a.size == b.size && a.modified == b.modified;
}

}  // namespace

std::string LibraryLimitText() {
  return "at most " + std::to_string(kMaxLibraryWaves) + " waves, built-in ones included";
}

std::string WavetableEntry::Name() const {
  const std::string_view fileName = FileNameOf(Key());
  return std::string(fileName.substr(0, fileName.rfind('.')));
}

std::string WavetableEntry::Folder() const {
  const std::size_t slash = Key().rfind('/');
  return slash == std::string::npos ? "" : Key().substr(0, slash);
}

// With a limit of 3, an entry stays usable after two failed loads and drops out of the searches at
// the third, until a scan finds its file again.
bool WavetableEntry::IsUsable() const { return !missingFile && failedLoads < kMaxFailedLoads; }

std::vector<platform::ListedFile> ListWavetableFiles(const std::string& folder) {
  std::vector<platform::ListedFile> files;
  if (folder.empty()) return files;
  for (const std::string_view extension : {".wav", ".wt"})
    std::ranges::move(platform::ListFiles(folder, extension), std::back_inserter(files));
  std::ranges::stable_sort(files, LessIgnoreCase, &platform::ListedFile::relativePath);
  return files;
}

std::vector<int> WavetableList::Update(const std::vector<platform::ListedFile>& files) {
  std::map<std::string, int> unseen;
  // Each known file starts as unseen. A match takes it out, so what is left after the loop was not
  // found in the folder.
  for (int index = kFirstFileWave; index < Count(); ++index) unseen[At(index)->Key()] = index;

  std::vector<int> changed;
  leftOut_ = 0;
  for (const platform::ListedFile& file : files) {
    if (const auto known = unseen.extract(file.relativePath)) {
      WavetableEntry& entry = *At(known.mapped());
      if (entry.missingFile || !IsSameFile(entry.file, file)) changed.push_back(known.mapped());
      // Whatever kept a file from loading may have passed, so each scan gives it new chances.
      entry = {file};
    } else if (Count() < kMaxLibraryWaves) {
      changed.push_back(Count());
      entries_.push_back({file});
    } else {
      ++leftOut_;
    }
  }
  // An entry that is already marked is not reported again by later scans.
  for (const auto& [key, index] : unseen)
    if (!std::exchange(At(index)->missingFile, true)) changed.push_back(index);
  return changed;
}

// The pointer is good until `Update` appends, as the vector may then move its entries.
WavetableEntry* WavetableList::At(int index) {
  return index >= kFirstFileWave && index < Count() ? &entries_[index - kFirstFileWave] : nullptr;
}

bool WavetableList::HasRoomFor(std::string_view key) const {
  return Count() < kMaxLibraryWaves ||
         std::ranges::any_of(entries_, [key](const WavetableEntry& entry) { return entry.Key() == key; });
}

template <class Predicate>
int WavetableList::FindUsable(Predicate matches) const {
  const auto found =
      std::ranges::find_if(entries_, [&](const WavetableEntry& entry) { return entry.IsUsable() && matches(entry); });
  return found == entries_.end() ? -1 : kFirstFileWave + static_cast<int>(found - entries_.begin());
}

int WavetableList::FindExact(std::string_view key) const {
  return FindUsable([key](const WavetableEntry& entry) { return entry.Key() == key; });
}

int WavetableList::FindByFileName(std::string_view key) const {
  return FindUsable([key](const WavetableEntry& entry) { return FileNameOf(entry.Key()) == FileNameOf(key); });
}
