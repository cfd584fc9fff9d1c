/*
 * Fills one vector of rows from a background listing or search, the drive roots or the favourites.
 * Results from the background enter only through Poll, which replaces the rows as a whole; drives
 * and favourites are built at once, after the background work is stopped. One FileListing serves
 * both listing and search, so the mode tells which of them its results belong to. current_
 * outlives a search or the favourites view, which is how leaving them returns to the same folder;
 * when it is empty, the drives are listed.
 */
#include "editor/instruments/instrument_list.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/files.h"

namespace editor {
namespace {

// Strips spaces only, not tabs; text of nothing but spaces gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == text.npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

InstrumentRow RowOf(const ListedEntry& entry) {
  InstrumentRow row;
  row.name = entry.name;
  row.fullPath = entry.path;
  row.folderLabel = entry.folderLabel;
  row.kind = entry.isFolder ? InstrumentRow::kFolder : static_cast<InstrumentRow::Kind>(entry.kind);
  return row;
}

// Order matters, and vectors of different lengths are unequal. The folder label is not compared.
bool SameRows(const std::vector<InstrumentRow>& a, const std::vector<InstrumentRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const InstrumentRow& x, const InstrumentRow& y) {
    return x.kind == y.kind && x.name == y.name && x.fullPath == y.fullPath;
  });
}

}  // namespace

int InstrumentKindOf(std::string_view extension) {
  for (const char* e : {".sfz", ".sf2", ".dspreset", ".exs"})
    if (extension == e) return InstrumentRow::kInstrument;
  for (const char* e : {".wav", ".mp3", ".flac", ".aif", ".aiff"})
    if (extension == e) return InstrumentRow::kAudio;
  return extension == ".kvp" ? InstrumentRow::kPreset : -1;
}

std::string FavouriteKey(std::string_view path) {
  if (!platform::PathsFoldCase()) return std::string(path);
  std::string key = LowerAscii(path);
  for (char& c : key)
    if (c == '/') c = '\\';
  return key;
}

// current_ copies root_, not the moved-from parameter, which relies on root_ being declared first.
// A failed load of the favourites is ignored, and the folder is listed all the same.
InstrumentList::InstrumentList(std::string root, std::string favouritesFile)
    : root_(std::move(root)),
      current_(root_),
      favourites_(favouritesFile),
      hasFavouritesFile_(!favouritesFile.empty()) {
  if (hasFavouritesFile_) (void)favourites_.Load();
  ListCurrent();
}

std::string InstrumentList::SearchScope() const {
  if (mode_ == Mode::Search) return searchRoot_;
  return current_.empty() ? root_ : current_;
}

// A row without a full path is joined to current_, so this holds only for rows of the folder now
// listed.
std::string InstrumentList::PathOf(const InstrumentRow& row) const {
  if (!row.fullPath.empty()) return row.fullPath;
  return platform::FromPath(platform::ToPath(current_) / platform::ToPath(row.name));
}

bool InstrumentList::Poll() {
  FileListing::Results results;
  if (mode_ == Mode::Favourites || !listing_.Take(results)) return false;
  std::vector<InstrumentRow> rows;
  rows.reserve(results.entries.size());
  for (const ListedEntry& entry : results.entries) rows.push_back(RowOf(entry));
  // exchange ends the refresh whether or not the rows differ; a flag left set would block later
  // calls of Refresh. Equal rows are kept and reported as no change.
  if (std::exchange(refreshing_, false) && SameRows(rows, rows_)) return false;
  rows_ = std::move(rows);
  done_ = results.done;
  truncated_ = results.truncated;
  return true;
}

void InstrumentList::Refresh() {
  // done_ stays true during a refresh, so refreshing_ is what prevents a second one from starting.
  if (mode_ != Mode::Folder || current_.empty() || !done_ || refreshing_) return;
  refreshing_ = true;
  listing_.List(current_);
}

void InstrumentList::ListCurrent() {
  refreshing_ = false;
  // ListDrives only appends, so the rows have to be cleared before it runs.
  rows_.clear();
  truncated_ = false;
  if (current_.empty()) return ListDrives();
  done_ = false;
  listing_.List(current_);
}

void InstrumentList::ListDrives() {
  listing_.Stop();
  done_ = true;
  for (const std::string& root : platform::DriveRoots()) {
    InstrumentRow row;
    // The root "C:\" is shown as "C:", but the full path keeps the backslash, as "C:" alone means
    // the current folder of that drive. A root of one character such as "/" stays whole.
    row.name = root.size() > 1 && root.back() == '\\' ? root.substr(0, root.size() - 1) : root;
    row.fullPath = root;
    row.isDrive = true;
    rows_.push_back(std::move(row));
  }
}

void InstrumentList::OpenFolder(const std::string& folder) {
  current_ = folder;
  mode_ = Mode::Folder;
  searchText_.clear();
  ListCurrent();
}

void InstrumentList::Open(const InstrumentRow& row) {
  // PathOf returns a string of its own, which matters because OpenFolder clears the rows that
  // `row` may be part of.
  if (row.IsFolder()) OpenFolder(PathOf(row));
}

void InstrumentList::GoUp() {
  if (mode_ != Mode::Folder) return OpenFolder(current_);
  if (current_.empty()) return;
  const std::filesystem::path path = platform::ToPath(current_);
  // From "C:\Kits" this goes to "C:\". A root counts as its own parent, so `up` equals current_
  // and the result is empty, which lists the drives. A parent that no longer exists leads there
  // too.
  const std::filesystem::path parent = path.has_relative_path() ? path.parent_path() : path;
  std::error_code error;
  const std::string up = platform::FromPath(parent);
  current_ = up != current_ && !up.empty() && std::filesystem::exists(parent, error) ? up : "";
  ListCurrent();
}

void InstrumentList::SetSearchText(std::string text) {
  searchText_ = std::move(text);
  refreshing_ = false;
  // Only the needle is trimmed and lowered; searchText_ keeps what was typed. "  Kick " searches
  // for "kick".
  const std::string needle = LowerAscii(Trimmed(searchText_));
  truncated_ = false;
  if (needle.empty()) {
    listing_.Stop();
    done_ = true;
    if (mode_ == Mode::Search) {
      mode_ = Mode::Folder;
      ListCurrent();
    }
    return;
  }
  mode_ = Mode::Search;
  rows_.clear();
  searchRoot_ = current_;
  done_ = false;
  listing_.Search(searchRoot_, needle);
}

void InstrumentList::ToggleFavouritesView() {
  if (mode_ == Mode::Favourites) return OpenFolder(current_);
  // Loading again picks up stars that another window has written since.
  if (hasFavouritesFile_) (void)favourites_.Load();
  mode_ = Mode::Favourites;
  refreshing_ = false;
  searchText_.clear();
  listing_.Stop();
  done_ = true;
  truncated_ = false;
  BuildFavouritesList();
}

// Favourites whose file is gone get no row but stay stored, so FavouriteCount can be higher than
// the number of rows.
void InstrumentList::BuildFavouritesList() {
  rows_.clear();
  for (const std::string& path : favourites_.Keys()) {
    std::error_code error;
    const std::filesystem::path p = platform::ToPath(path);
    InstrumentRow row;
    row.name = platform::FromPath(p.filename());
    row.fullPath = path;
    row.folderLabel = platform::FromPath(p.parent_path().filename());
    if (std::filesystem::is_directory(p, error)) {
      row.kind = InstrumentRow::kFolder;
    } else {
      const int kind = InstrumentKindOf(LowerAscii(platform::FromPath(p.extension())));
      // The check for a negative kind has to come before the cast: -1 is also the value of
      // kFolder, so an unknown file would turn into a folder.
      if (kind < 0 || !std::filesystem::is_regular_file(p, error)) continue;  // gone, or not for the sampler
      row.kind = static_cast<InstrumentRow::Kind>(kind);
    }
    rows_.push_back(std::move(row));
  }
  // The sort works on ListedEntry, so the rows are converted and then rebuilt with RowOf.
  std::vector<ListedEntry> sorted;
  for (const InstrumentRow& row : rows_)
    sorted.push_back({row.name, row.fullPath, row.folderLabel, row.IsFolder(), row.kind});
  SortIgnoringCase(sorted);
  rows_.clear();
  for (const ListedEntry& entry : sorted) rows_.push_back(RowOf(entry));
}

// Favourites are stored as they were given, so both sides are folded for each comparison.
bool InstrumentList::IsFavourite(const std::string& path) const {
  const std::string key = FavouriteKey(path);
  for (const std::string& stored : favourites_.Keys())
    if (FavouriteKey(stored) == key) return true;
  return false;
}

bool InstrumentList::ToggleFavourite(const std::string& path) {
  if (!hasFavouritesFile_ || !favourites_.Load()) return false;
  const std::string key = FavouriteKey(path);
  for (const std::string& stored : favourites_.Keys())
    if (FavouriteKey(stored) == key) {
      // The stored spelling is the one to remove; `path` may differ from it in case or slashes.
      const std::string existing = stored;  // Set changes the set it walks
      const bool removed = static_cast<bool>(favourites_.Set(existing, false));
      if (mode_ == Mode::Favourites) BuildFavouritesList();
      return removed;
    }
  const bool added = static_cast<bool>(favourites_.Set(path, true));
  if (mode_ == Mode::Favourites) BuildFavouritesList();
  return added;
}

}  // namespace editor
