#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/// What kind of file a lower-case extension (".sfz") names for a list; -1 leaves the file out.
using FileKindOf = std::function<int(std::string_view extension)>;

/// One row of a file list.
struct ListedEntry {
  std::string name;         ///< As shown.
  std::string path;         ///< The whole path.
  std::string folderLabel;  ///< Where it lies, for a row that does not lie in the folder listed.
  bool isFolder = false;
  int kind = -1;  ///< Of a file, as `FileKindOf` gave it.
};

/// The folders and files of one folder, without those whose names begin with '.': the folders, then the files, each
/// by name with a plain byte-wise comparison. What cannot be read ends the list with what was found.
std::vector<ListedEntry> ListFolder(const std::string& folder, const FileKindOf& kindOf,
                                    const std::atomic<bool>* stop = nullptr);
/// Folders first, then by name ignoring ASCII letter case; equal ones keep their order.
void SortIgnoringCase(std::vector<ListedEntry>& entries);
/// An ASCII lower-case copy.
std::string LowerAscii(std::string_view text);

/// Lists a folder or searches below it by name on a thread of its own, so that a folder of thousands of files never
/// holds up the window. A new request replaces the one before, and its results are taken as they come.
class FileListing {
 public:
  static constexpr std::size_t kMostResults = 500;

  struct Results {
    int request = 0;  ///< Which request they answer.
    std::vector<ListedEntry> entries;
    bool done = false;
    bool truncated = false;  ///< The search stopped at `kMostResults`.
  };

  explicit FileListing(FileKindOf kindOf) : kindOf_(std::move(kindOf)) {}
  /// Stops what runs, and waits for it.
  ~FileListing();
  FileListing(const FileListing&) = delete;
  FileListing& operator=(const FileListing&) = delete;

  // One thread, the window's.
  /// See `ListFolder`. Returns the request's number.
  int List(const std::string& folder);
  /// The folders, and the files of a kind, at any depth below `folder` whose names hold `needle` in any letter case;
  /// folders whose names begin with '.' are not entered. Sorted as `SortIgnoringCase` once the search has ended.
  int Search(const std::string& folder, const std::string& needle);
  /// Stops what runs; nothing more comes of it.
  void Stop();
  /// The latest results, when they changed since the last call.
  bool Take(Results& out);

 private:
  struct Job {
    std::atomic<bool> stop{false}, finished{false};
    std::mutex mutex;
    Results results;
    bool changed = false;
  };

  int Start(std::function<void(Job&)> work);
  void RetireFinished();

  FileKindOf kindOf_;
  int requests_ = 0;
  std::shared_ptr<Job> job_;
  struct Worker {
    std::shared_ptr<Job> job;
    std::thread thread;
  };
  std::vector<Worker> workers_;
};
