#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "files/library/favourites.h"
#include "files/state/preset_meta.h"

/// The bank of files that lie directly in the presets folder.
inline constexpr char kUserBank[] = "User";

/// One preset file as the browser lists it.
struct PresetEntry {
  std::string name;          ///< The file's stem.
  std::string path;          ///< Full path, UTF-8.
  std::string relativePath;  ///< Below the presets folder, with '/' between names: the key of the favourites.
  std::string bank;          ///< The first folder below the presets folder, or `kUserBank`.
  PresetMeta meta;           ///< From the file's header; empty for the older forms, which have none.
  bool favourite = false;
  bool readable = true;  ///< False when its header could not be read. It is listed all the same.

  bool operator==(const PresetEntry&) const = default;
};

/// What the browser filters by. Empty fields and false let everything through.
struct PresetQuery {
  std::string bank;      ///< Exact.
  std::string category;  ///< The metadata's category, or a style among its tags; in any letter case.
  /// Words that must all appear, in any letter case, in the name, bank, author, category, tags or description.
  std::string text;
  bool favouritesOnly = false;
};

/// Whether a style is one of the world's regions, which the browser groups apart.
bool IsWorldStyle(std::string_view style);

/// By bank and then by name, byte by byte in lower case and then as they stand; a text before those that it begins.
/// Entries of the same bank and name follow their paths, so that no two are equal.
bool PresetListLess(const PresetEntry& a, const PresetEntry& b);

/// A preset file as its folder lists it, without its header.
struct ListedPreset {
  std::string name;  ///< The file's stem.
  std::string path;
  std::string bank;  ///< As `PresetEntry::bank`.
};

/// The presets that `folder` holds now, read on the calling thread without their headers, in the order of
/// `PresetListLess`: a fraction of an index's scan, which also reads each file's stamps.
std::vector<ListedPreset> ListPresetFolder(const std::string& folder);

/// The user's presets: the files below the presets folder with their headers, the favourites and the user's own styles.
/// Headers are kept in preset_index.dat beside the favourites, so a scan reads only files that are new or changed.
/// Any thread but the audio thread, unless a member says otherwise.
class PresetIndex {
 public:
  /// `presetsFolder` holds the presets; `dataFolder` preset_index.dat, favorites.cfg and user_styles.txt. An empty
  /// folder lists nothing.
  PresetIndex(std::string presetsFolder, std::string dataFolder);
  /// Waits for a scan that is under way.
  ~PresetIndex();
  PresetIndex(const PresetIndex&) = delete;
  PresetIndex& operator=(const PresetIndex&) = delete;

  const std::string& Folder() const { return folder_; }

  /// Lists the folder again on a thread of its own; a scan under way starts over. Returns at once.
  void Rescan();
  /// Tells that the caller will call `Rescan` shortly: it counts as scanning from now on.
  void ExpectRescan() { rescanExpected_ = true; }
  /// The same, and waits for it.
  void ScanNow();
  bool Scanning() const { return scanning_.load() || rescanExpected_.load(); }
  /// Rises whenever what the members below report has changed.
  std::uint64_t Generation() const { return generation_.load(); }

  /// All presets, sorted by `PresetListLess`.
  std::vector<PresetEntry> Entries() const;
  std::vector<PresetEntry> Search(const PresetQuery& query) const;
  std::optional<PresetEntry> Find(std::string_view path) const;
  /// The banks that hold presets, sorted, `kUserBank` among them only when it holds one.
  std::vector<std::string> Banks() const;
  /// The categories that presets name, then the user's styles, each once, sorted without letter case.
  std::vector<std::string> Categories() const;

  bool IsFavourite(std::string_view path) const;
  /// Kept in favorites.cfg. A file that could not be read is not written over, and the change is refused.
  Outcome SetFavourite(std::string_view path, bool favourite);
  /// Reads favorites.cfg again, which another instance may have changed.
  Outcome ReloadFavourites();

  /// Category names that the user added, kept in user_styles.txt, in the order added.
  std::vector<std::string> Styles() const;
  Outcome AddStyle(std::string_view style);
  Outcome RemoveStyle(std::string_view style);

  /// Where a preset of this bank and name is saved. Neither can lead out of the presets folder: separators and other
  /// signs that a system does not take in a file name are replaced. An empty bank is `kUserBank`, the folder itself.
  std::string PathFor(std::string_view bank, std::string_view name) const;
  /// Lists a file that was just written, or drops one that is gone, without waiting for a scan.
  void Refresh(const std::string& path);

 private:
  /// What a scan found, whole; replaced, never changed.
  struct Listing {
    std::vector<PresetEntry> entries;  ///< Sorted; `favourite` is filled in as they are handed out.
    std::vector<std::pair<std::uint64_t, std::int64_t>> stamps;  ///< Size and time of each entry's file.
  };

  std::shared_ptr<const Listing> Current() const;
  void Publish(std::shared_ptr<const Listing> listing);
  void RunScans();
  /// False when a newer request or the end overtook it.
  bool Scan(std::uint64_t request);
  std::vector<PresetEntry> WithFavourites(std::vector<PresetEntry> entries) const;
  std::string RelativeKey(std::string_view path) const;
  Outcome SaveStyles(const std::vector<std::string>& styles);

  const std::string folder_, dataFolder_;
  mutable std::mutex mutex_;  ///< Guards the listing, the favourites and the styles.
  std::shared_ptr<const Listing> listing_;
  Favourites favourites_;
  std::vector<std::string> styles_;
  bool stylesReadable_ = true;
  std::atomic<std::uint64_t> generation_{0}, scanRequest_{0};
  std::atomic<bool> scanning_{false}, ending_{false}, rescanExpected_{false};
  std::mutex scanMutex_;
  std::thread scanThread_;
};
