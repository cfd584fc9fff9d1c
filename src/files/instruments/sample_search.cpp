/*
 * Looks for one sample at a time, from the cheapest guess to the costliest: a few direct existence
 * checks come before the listing of the parent's tree. Each tree is listed when first needed and
 * its index kept for later samples, and both listings draw on one count of folder reads. The paths
 * are settled on construction, because the test against the roots compares them part by part.
 */
#include "files/instruments/sample_search.h"

#include <deque>
#include <filesystem>

#include "base/text.h"
#include "files/instruments/stored_path.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

/// Absolute, without "." and "..", and with links resolved as far as the path exists.
std::string Settled(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(platform::ToPath(path), error);
  const fs::path settled = fs::weakly_canonical(absolute, error);
  return platform::FromPath((error ? absolute : settled).lexically_normal());
}

// Empty at the top of the file system, where the parent of a path is the path itself; `MaySearch`
// refuses the empty result.
std::string ParentOf(const std::string& folder) {
  const fs::path path = platform::ToPath(folder);
  return path.has_relative_path() ? platform::FromPath(path.parent_path()) : std::string();
}

// Compares whole parts, so "/music/lib2" is not inside "/music/lib", though its text starts that
// way. A folder is inside itself.
bool IsInside(const std::string& folder, const std::string& root) {
  const fs::path inner = platform::ToPath(folder), outer = platform::ToPath(root);
  auto from = inner.begin();
  for (auto part = outer.begin(); part != outer.end(); ++part, ++from) {
    if (part->empty()) continue;  // After a trailing separator.
    if (from == inner.end() || *from != *part) return false;
  }
  return true;
}

// Splits at both separators, whichever system wrote the path: "D:\Lib\Strings" gives "D:", "Lib"
// and "Strings".
std::vector<std::string> FolderNames(std::string_view path) {
  std::vector<std::string> names;
  for (const std::string_view name : Split(path, '/')) {
    for (const std::string_view part : Split(name, '\\'))
      if (!part.empty()) names.emplace_back(part);
  }
  return names;
}

bool Exists(const std::string& path) { return !path.empty() && !platform::IsMissing(path); }

}  // namespace

SampleSearch::SampleSearch(const std::string& instrumentFolder, const std::vector<std::string>& roots)
    : folder_(Settled(instrumentFolder.empty() ? "." : instrumentFolder)),
      parent_(ParentOf(folder_)),
      grandparent_(parent_.empty() ? "" : ParentOf(parent_)) {
  // The instrument's own folder is a root, so it may be searched even when the user gave none. Its
  // parents need a root that holds them.
  roots_.push_back(folder_);
  for (const std::string& root : roots)
    if (!root.empty()) roots_.push_back(Settled(root));
}

std::string SampleSearch::Locate(std::string_view storedFolder, std::string_view fileName) {
  const std::string name(FileNameOf(fileName));
  // Without a name, the stored folder itself could pass for the sample in the next check.
  if (name.empty()) return name;
  // A network path would make the system log in to whatever server the file names.
  const bool local = storedFolder.size() > 1 && storedFolder.find_first_not_of("/\\") < 2;
  // A separator may stand first but not twice: "/Volumes" and "C:\Lib" are tried, "\\server\share"
  // is not. The last folder names of a refused path still serve in `AtTail`.
  if (const std::string stored = std::string(storedFolder) + "/" + name; local && Exists(stored)) return stored;
  // A result without a folder in front is relative to the instrument's folder, as are those of the
  // index below it.
  if (Exists(folder_ + "/" + name)) return name;
  if (const std::optional<std::string> below = InTree(below_, folder_, name)) return *below;
  if (const std::optional<std::string> moved = AtTail(storedFolder, name)) return *moved;
  if (MaySearch(parent_)) {
    // The index holds paths relative to the parent, so the parent must be put in front.
    if (const std::optional<std::string> near = InTree(belowParent_, parent_, name)) return parent_ + "/" + *near;
  }
  // The same answer as for a file beside the instrument, so the result alone does not tell that
  // the search failed.
  return name;
}

bool SampleSearch::MaySearch(const std::string& folder) const {
  return !folder.empty() &&
         std::ranges::any_of(roots_, [&](const std::string& root) { return IsInside(folder, root); });
}

std::optional<std::string> SampleSearch::InTree(std::optional<Index>& index, const std::string& folder,
                                                std::string_view name) {
  // An index cut short by the limit on reads is kept too, and not built again.
  if (!index) index = IndexTree(folder);
  const auto found = index->find(ToLower(name));
  return found == index->end() ? std::nullopt : std::optional(found->second);
}

// For "D:\Lib\Strings\Violin" the tails are "Violin" and "Strings/Violin", each tried under the
// nearest folder first. These checks use up none of the folder reads.
std::optional<std::string> SampleSearch::AtTail(std::string_view storedFolder, std::string_view name) {
  const std::vector<std::string> folders = FolderNames(storedFolder);
  if (folders.empty()) return std::nullopt;
  std::vector<std::string> tails = {folders.back()};
  if (folders.size() > 1) tails.push_back(folders[folders.size() - 2] + "/" + folders.back());
  for (const std::string& base : {folder_, parent_, grandparent_}) {
    if (!MaySearch(base)) continue;
    for (const std::string& tail : tails) {
      const std::string path = base + "/" + tail + "/" + std::string(name);
      if (Exists(path)) return path;
    }
  }
  return std::nullopt;
}

// Breadth first, so that the shallowest file of a name is met first. Linked folders are not followed: they could
// lead outside the roots, or round in a circle.
SampleSearch::Index SampleSearch::IndexTree(const std::string& folder) {
  Index index;
  std::deque<std::pair<fs::path, std::string>> waiting = {{platform::ToPath(folder), ""}};
  // The count runs on from one tree to the next: if the first listing took 1500 reads, the second
  // has 500 left. Folders still waiting at the limit stay out of the index.
  while (!waiting.empty() && reads_ < kMostFolderReads) {
    const auto [path, relative] = std::move(waiting.front());
    waiting.pop_front();
    ++reads_;
    std::error_code error;
    // A folder that cannot be read ends only its own listing; the others are still visited.
    for (fs::directory_iterator entry(path, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
      const std::string entryName = platform::FromPath(entry->path().filename());
      const std::string entryRelative = relative.empty() ? entryName : relative + "/" + entryName;
      std::error_code kind;
      // A link to a file is not skipped, but indexed under its own name.
      if (entry->is_symlink(kind) && entry->is_directory(kind)) continue;
      if (entry->is_directory(kind))
        waiting.emplace_back(entry->path(), entryRelative);
      else
        index.emplace(ToLower(entryName), entryRelative);
    }
  }
  return index;
}
