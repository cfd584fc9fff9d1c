#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Finds the samples of an instrument that was made on another machine, whose stored paths are stale as a rule. It
/// only looks in folders inside the instrument's own folder or one of the roots, and reads a bounded number of
/// folders for the whole instrument.
class SampleSearch {
 public:
  static constexpr int kMostFolderReads = 2000;

  SampleSearch(const std::string& instrumentFolder, const std::vector<std::string>& roots);

  /// Where the sample lies: as stored; beside the instrument; below it; in the stored folder's last one or two
  /// folders under the instrument's folder, its parent or its grandparent; anywhere below the parent. The plain
  /// file name when it is nowhere.
  std::string Locate(std::string_view storedFolder, std::string_view fileName);

  int FolderReads() const { return reads_; }

 private:
  /// The files at any depth below a folder by their names in lower case, the shallowest of each name.
  using Index = std::map<std::string, std::string, std::less<>>;

  bool MaySearch(const std::string& folder) const;
  std::optional<std::string> InTree(std::optional<Index>& index, const std::string& folder, std::string_view name);
  std::optional<std::string> AtTail(std::string_view storedFolder, std::string_view name);
  Index IndexTree(const std::string& folder);

  std::string folder_, parent_, grandparent_;
  std::vector<std::string> roots_;
  std::optional<Index> below_, belowParent_;
  int reads_ = 0;
};
