/*
 * Lists one folder, or searches a whole tree, on worker threads and lets the caller poll for the
 * rows. List and Search go through Start, which stops the job before, joins workers that have
 * finished and gives the new thread a Job of its own. The worker publishes into that Job under its
 * mutex, and Take copies the latest rows out. The current job, the workers and the request count
 * have no lock, so calls on one FileListing must not overlap.
 */
#include "files/library/file_listing.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

/// How often a search shows what it has found so far.
constexpr auto kPublishInterval = std::chrono::milliseconds(40);

bool IsHidden(const std::string& name) { return name.empty() || name.front() == '.'; }

/// The entry as a row, when it is a folder or a file of a kind.
bool MakeEntry(const fs::directory_entry& item, const FileKindOf& kindOf, ListedEntry& out) {
  std::error_code error;
  out.name = platform::FromPath(item.path().filename());
  out.path = platform::FromPath(item.path());
  out.isFolder = item.is_directory(error);
  // The kind is asked for with the dot and in lower case: "Kick.WAV" asks for ".wav". A negative
  // answer leaves the file out.
  out.kind = out.isFolder ? -1 : kindOf(LowerAscii(platform::FromPath(item.path().extension())));
  return out.isFolder || out.kind >= 0;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  // Bytes outside A to Z stay as they are, which keeps UTF-8 intact but leaves accented letters
  // case-sensitive.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

void SortIgnoringCase(std::vector<ListedEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    return LowerAscii(a.name) < LowerAscii(b.name);
  });
}

std::vector<ListedEntry> ListFolder(const std::string& folder, const FileKindOf& kindOf,
                                    const std::atomic<bool>* stop) {
  std::vector<ListedEntry> folders, files;
  std::error_code error;
  fs::directory_iterator it(platform::ToPath(folder), fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    if (stop && stop->load(std::memory_order_relaxed)) break;
    ListedEntry entry;
    if (IsHidden(platform::FromPath(it->path().filename())) || !MakeEntry(*it, kindOf, entry)) continue;
    entry.path.clear();  // a row of the folder listed is found by its name
    (entry.isFolder ? folders : files).push_back(std::move(entry));
  }
  // Compares bytes, so "Zed" comes before "amp", unlike in SortIgnoringCase.
  const auto byName = [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  folders.insert(folders.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  return folders;
}

FileListing::~FileListing() {
  Stop();
  for (Worker& worker : workers_) worker.thread.join();
}

void FileListing::Stop() {
  // Does not wait for the worker, which holds its own reference to the Job. What it still
  // publishes there is never taken, as Take looks at the current job alone.
  if (job_) job_->stop = true;
  job_.reset();
}

void FileListing::RetireFinished() {
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.job->finished) return false;
    // A std::thread must be joined before it is destroyed. The wait is short, since setting
    // `finished` is the last thing the worker's function does.
    worker.thread.join();
    return true;
  });
}

int FileListing::Start(std::function<void(Job&)> work) {
  Stop();
  RetireFinished();
  auto job = std::make_shared<Job>();
  // Set before the thread exists, so it needs no lock. The caller can match it with the number
  // returned.
  job->results.request = ++requests_;
  job_ = job;
  workers_.push_back({job, std::thread([job, work = std::move(work)] {
                        work(*job);
                        job->finished = true;
                      })});
  return requests_;
}

int FileListing::List(const std::string& folder) {
  // `kindOf` is copied, but a stopped worker may still be calling its copy while the next one
  // runs, so it must bear calls from several threads.
  return Start([folder, kindOf = kindOf_](Job& job) {
    std::vector<ListedEntry> entries = ListFolder(folder, kindOf, &job.stop);
    const std::lock_guard lock(job.mutex);
    job.results.entries = std::move(entries);
    job.results.done = true;
    job.changed = true;
  });
}

int FileListing::Search(const std::string& folder, const std::string& needle) {
  return Start([folder, needle = LowerAscii(needle), kindOf = kindOf_](Job& job) {
    const fs::path root = platform::ToPath(folder);
    std::vector<ListedEntry> found;
    bool truncated = false;
    auto lastPublish = std::chrono::steady_clock::now();
    const auto publish = [&](bool done) {
      const std::lock_guard lock(job.mutex);
      // Copied, since the search goes on adding to `found`. Rows come in the order found until the
      // last publish sorts them.
      job.results.entries = found;
      if (done) SortIgnoringCase(job.results.entries);
      job.results.done = done;
      job.results.truncated = truncated;
      job.changed = true;
    };
    // One open folder a level. A folder that cannot be read, or an entry that goes while it is read, ends that
    // folder's listing only, as a whole tree such as the system's root always holds a few.
    std::vector<fs::directory_iterator> open;
    const auto enter = [&open](const fs::path& folder) {
      std::error_code error;
      fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
      // Iterators already at their end are not pushed, so the last one in `open` can always be
      // read.
      if (!error && it != fs::directory_iterator()) open.push_back(std::move(it));
    };
    enter(root);
    while (!open.empty() && !truncated) {
      if (job.stop.load(std::memory_order_relaxed)) return;
      // The entry is copied and the iterator moved on before `enter` may push another. A folder's
      // contents are thus searched before its remaining siblings.
      const fs::directory_entry item = *open.back();
      std::error_code error;
      if (open.back().increment(error); error || open.back() == fs::directory_iterator()) open.pop_back();
      const std::string name = platform::FromPath(item.path().filename());
      if (IsHidden(name)) continue;
      std::error_code kindError;
      // Links to folders are not followed: they may lead back up the tree.
      if (item.is_directory(kindError) && !item.is_symlink(kindError)) enter(item.path());
      ListedEntry entry;
      if (LowerAscii(name).find(needle) == std::string::npos || !MakeEntry(item, kindOf, entry)) continue;
      // Checked on a further match, so a search with exactly kMostResults matches does not count
      // as truncated.
      if (found.size() == kMostResults) {
        truncated = true;
        break;
      }
      // For the root "/s", "/s/drums/kick.wav" gets the label "drums", and a file directly in "/s"
      // gets none.
      const fs::path parent = item.path().parent_path().lexically_relative(root);
      entry.folderLabel = parent.empty() || parent == "." ? "" : platform::FromPath(parent);
      found.push_back(std::move(entry));
      if (const auto now = std::chrono::steady_clock::now(); now - lastPublish > kPublishInterval) {
        lastPublish = now;
        publish(false);
      }
    }
    publish(true);
  });
}

bool FileListing::Take(Results& out) {
  if (!job_) return false;
  const std::lock_guard lock(job_->mutex);
  if (!job_->changed) return false;
  // Cleared so that the next call returns false until the worker publishes again. Each publish
  // replaces the whole list, so one that was missed loses nothing.
  job_->changed = false;
  out = job_->results;
  return true;
}
