#pragma once

#include <string>
#include <vector>

#include "files/library/favourites.h"
#include "files/library/file_listing.h"

namespace editor {

/// One row of the instrument browser.
struct InstrumentRow {
  enum Kind { kFolder = -1, kInstrument, kAudio, kPreset };

  std::string name;
  /// Set for search results, favourites and drives; a row of the folder listed is found by its name.
  std::string fullPath;
  std::string folderLabel;
  Kind kind = kFolder;
  bool isDrive = false;

  bool IsFolder() const { return kind == kFolder; }
};

/// The kind of a file by its lower-case extension: .sfz .sf2 .dspreset .exs instruments, .wav .mp3 .flac .aif .aiff
/// audio, .kvp sampler presets; -1 for the rest, which the browser does not show.
int InstrumentKindOf(std::string_view extension);

/// The favourites' file names paths as they were given; two name one favourite when they fold to one key, which they do
/// in letter case and slashes only where the file system does.
std::string FavouriteKey(std::string_view path);

/// What the instrument browser lists: a folder, the results of a name search below it, or the favourites. Listing and
/// searching run in the background: `Poll` takes up what they have found.
class InstrumentList {
 public:
  enum class Mode { Folder, Search, Favourites };
  static constexpr std::size_t kMostSearchBytes = 96;

  /// `root` is where it starts; `favouritesFile` keeps the stars (none without one).
  InstrumentList(std::string root, std::string favouritesFile);

  Mode GetMode() const { return mode_; }
  const std::vector<InstrumentRow>& Rows() const { return rows_; }
  const std::string& CurrentFolder() const { return current_; }
  const std::string& RootFolder() const { return root_; }
  const std::string& SearchText() const { return searchText_; }
  const std::string& SearchRoot() const { return searchRoot_; }
  /// The listing or search has ended.
  bool Done() const { return done_; }
  bool Truncated() const { return truncated_; }
  /// The folder a search covers, or would.
  std::string SearchScope() const;

  std::string PathOf(const InstrumentRow& row) const;
  /// Takes up what the background has found; true when the rows changed.
  bool Poll();

  /// Lists the folder shown again in the background, for files added, renamed or removed while it is shown; its rows
  /// stay until the new listing differs from them. Nothing while a listing or search runs, nor outside a folder.
  void Refresh();

  void OpenFolder(const std::string& folder);
  /// Opens a folder or drive row.
  void Open(const InstrumentRow& row);
  /// From a search or the favourites back to the folder; else to the parent folder, and from a root to the drives.
  void GoUp();
  /// A needle of spaces only lists the folder again.
  void SetSearchText(std::string text);
  void ToggleFavouritesView();

  bool IsFavourite(const std::string& path) const;
  /// Reads the file first, so that several windows share one list. False when the file could not be changed.
  bool ToggleFavourite(const std::string& path);
  std::size_t FavouriteCount() const { return favourites_.Keys().size(); }

 private:
  void ListCurrent();
  void ListDrives();
  void BuildFavouritesList();

  std::string root_, current_;
  Mode mode_ = Mode::Folder;
  std::string searchText_, searchRoot_;
  std::vector<InstrumentRow> rows_;
  bool done_ = true, truncated_ = false;
  bool refreshing_ = false;
  Favourites favourites_;
  bool hasFavouritesFile_;
  FileListing listing_{InstrumentKindOf};
};

}  // namespace editor
