#pragma once

#include <set>
#include <string>

#include "base/result.h"

/// The presets, waves or samples that the user has starred: a file with one key a line. The keys are kept and written
/// sorted, since no browser shows them in the order they were starred: the wave browser lists its favourites in the
/// library's order, the instrument browser by path.
class Favourites {
 public:
  explicit Favourites(std::string path) : path_(std::move(path)) {}

  /// A missing file is an empty list. After a failure the list stays as it was.
  Outcome Load();
  bool Contains(const std::string& key) const { return keys_.contains(key); }
  const std::set<std::string>& Keys() const { return keys_; }
  /// Changes the file as it is now. One that cannot be read is not written over.
  Outcome Set(const std::string& key, bool favourite);

 private:
  std::string path_;
  std::set<std::string> keys_;
};
