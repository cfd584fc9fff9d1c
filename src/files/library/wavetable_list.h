#pragma once

#include <string>
#include <vector>

#include "model/wavetable/builtin_waves.h"
#include "platform/files.h"

/// As many as a wave parameter has values.
inline constexpr int kMaxLibraryWaves = 2048;

/// What the library holds at most, as the user reads it.
std::string LibraryLimitText();

/// A file of the wavetable library.
struct WavetableEntry {
  platform::ListedFile file;
  bool missingFile = false;
  int failedLoads = 0;

  /// Its sub-folder, a slash and its file name: what a saved sound remembers it by.
  const std::string& Key() const { return file.relativePath; }
  std::string Name() const;
  std::string Folder() const;
  bool IsUsable() const;
};

/// The .wav and .wt files at any depth below a folder, sorted by key.
std::vector<platform::ListedFile> ListWavetableFiles(const std::string& folder);

/// Gives the user's files their library indices, from `kFirstFileWave` on. An index keeps its key for as long as the
/// list lives, because parameters of running instances hold it: new files go to the end, and lost ones are only marked.
class WavetableList {
 public:
  /// Takes up the result of a scan. Returns the indices whose file is new, changed, lost or back.
  std::vector<int> Update(const std::vector<platform::ListedFile>& files);

  /// The files of the last scan that found no index, because every index was taken.
  int LeftOut() const { return leftOut_; }
  /// The built-in waves included.
  int Count() const { return kFirstFileWave + static_cast<int>(entries_.size()); }
  /// Null unless the index is that of a file.
  WavetableEntry* At(int index);

  /// True when a file with this key keeps or takes an index at the next scan, files that came before it apart: one
  /// holds it, lost or not, or one is free.
  bool HasRoomFor(std::string_view key) const;

  /// The usable entry with exactly this key, or -1.
  int FindExact(std::string_view key) const;
  /// The first usable entry with the file name of this key, or -1.
  int FindByFileName(std::string_view key) const;

 private:
  template <class Predicate>
  int FindUsable(Predicate matches) const;

  std::vector<WavetableEntry> entries_;
  int leftOut_ = 0;
};
