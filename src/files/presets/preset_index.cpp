/*
 * Keeps a sorted list of the preset files below one folder, with their metadata, and answers the
 * browser's queries from it. A background thread scans the folder, reuses what it knows of
 * unchanged files and publishes a new listing in place of the old; a single saved or deleted file
 * can be updated without a scan. Readers take a shared pointer to a listing that is not altered
 * once published. `mutex_` guards that pointer, the favourites and the styles, while `scanMutex_`
 * guards the start and end of the scan thread. `generation_` rises when something shown may have
 * changed.
 */
#include "files/presets/preset_index.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

#include "base/text.h"
#include "files/library/user_data_folder.h"
#include "files/presets/preset_file.h"
#include "files/presets/preset_index_file.h"
#include "platform/files.h"
#include "platform/thread_priority.h"

namespace {

constexpr std::string_view kExtension = ".kvxp";
constexpr char kIndexFile[] = "preset_index.dat", kFavouritesFile[] = "favorites.cfg",
               kStylesFile[] = "user_styles.txt";
constexpr std::size_t kLargestListFile = 64 << 20, kLongestStyle = 64;
constexpr std::string_view kNewPresetName = "New Preset";

// The first folder names the bank: "Bass/Old/Deep.kvxp" belongs to "Bass", and a file directly in
// the presets folder to the user bank.
std::string BankOf(std::string_view relativePath) {
  const std::size_t slash = relativePath.find('/');
  return slash == relativePath.npos ? kUserBank : std::string(relativePath.substr(0, slash));
}

std::string StemOf(std::string_view relativePath) {
  // Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, so nothing is removed. The path
  // must end with the extension, whose length is cut off below without a check.
  relativePath.remove_prefix(relativePath.rfind('/') + 1);
  return std::string(relativePath.substr(0, relativePath.size() - kExtension.size()));
}

PresetEntry MakeEntry(const platform::ListedFile& file, bool readable, PresetMeta meta) {
  // The favourite flag starts as false in every stored entry; it is filled in on the copies that
  // queries return.
  return {StemOf(file.relativePath), file.path, file.relativePath, BankOf(file.relativePath),
          std::move(meta),           false,     readable};
}

bool HasStyle(const std::vector<std::string>& styles, std::string_view style) {
  return std::ranges::any_of(styles, [&](const std::string& s) { return EqualsIgnoreCase(s, style); });
}

bool InCategory(const PresetEntry& entry, std::string_view category) {
  // The tags count as categories too, so "dark" finds a preset tagged "Bass, Dark".
  if (EqualsIgnoreCase(entry.meta.category, category)) return true;
  return std::ranges::any_of(Split(entry.meta.tags, ','),
                             [&](std::string_view tag) { return EqualsIgnoreCase(Trim(tag), category); });
}

/// Every word in one of the texts that a search reads.
bool MatchesText(const PresetEntry& entry, const std::vector<std::string_view>& words) {
  const std::string_view texts[] = {entry.name,          entry.bank,      entry.meta.author,
                                    entry.meta.category, entry.meta.tags, entry.meta.desc};
  // Different words may match different texts, and an empty list of words matches every entry.
  return std::ranges::all_of(words, [&](std::string_view word) {
    return std::ranges::any_of(texts, [word](std::string_view text) { return ContainsIgnoreCase(text, word); });
  });
}

std::vector<IndexedPreset> ToIndexed(const std::vector<PresetEntry>& entries,
                                     const std::vector<std::pair<std::uint64_t, std::int64_t>>& stamps) {
  // Relies on the stamps running parallel to the entries: stamp i belongs to entry i.
  std::vector<IndexedPreset> indexed;
  for (std::size_t i = 0; i < entries.size(); ++i)
    indexed.push_back(
        {entries[i].relativePath, stamps[i].first, stamps[i].second, entries[i].readable, entries[i].meta});
  return indexed;
}

}  // namespace

bool IsWorldStyle(std::string_view style) {
  constexpr std::string_view kWorldStyles[] = {"Africa",    "Afro",  "Anatolia", "Balkan",     "Celtic Folk",
                                               "East Asia", "India", "Latin",    "Middle East"};
  // An exact match with regard to case, unlike the comparison of user styles.
  return std::ranges::find(kWorldStyles, style) != std::end(kWorldStyles);
}

bool PresetListLess(const PresetEntry& a, const PresetEntry& b) {
  // Without case first, then byte by byte, so that two banks or names that differ only in case keep one order, and
  // the banks stay together.
  const auto order = [](std::string_view x, std::string_view y) {
    if (LessIgnoreCase(x, y)) return -1;
    if (LessIgnoreCase(y, x)) return +1;
    return x < y ? -1 : x > y ? +1 : 0;
  };
  if (const int bank = order(a.bank, b.bank)) return bank < 0;
  if (const int name = order(a.name, b.name)) return name < 0;
  // Deeper folders can hold the same name within one bank, as "Bass/A/Deep" and "Bass/B/Deep" do,
  // so the path settles the order.
  return a.path < b.path;
}

std::vector<ListedPreset> ListPresetFolder(const std::string& folder) {
  // Each bank and name lowered once rather than at every comparison.
  struct Listed {
    std::string lowBank, lowName;
    ListedPreset preset;
  };
  std::vector<Listed> listed;
  if (!folder.empty())
    for (platform::ListedFile& file : platform::ListFileNames(folder, kExtension)) {
      ListedPreset preset{StemOf(file.relativePath), std::move(file.path), BankOf(file.relativePath)};
      // The lowered copies come first in the braces, which are evaluated left to right, so the
      // preset is moved only after they are made.
      listed.push_back({ToLower(preset.bank), ToLower(preset.name), std::move(preset)});
    }
  // Ties references, not copies, in the same sequence of keys as `PresetListLess`; a change to one
  // order has to be made in the other.
  const auto order = [](const Listed& l) {
    return std::tie(l.lowBank, l.preset.bank, l.lowName, l.preset.name, l.preset.path);
  };
  std::ranges::sort(listed, [&](const Listed& a, const Listed& b) { return order(a) < order(b); });
  std::vector<ListedPreset> presets;
  presets.reserve(listed.size());
  for (Listed& each : listed) presets.push_back(std::move(each.preset));
  return presets;
}

// Loads the favourites and styles but does not scan, so the listing is empty until a scan is asked
// for. `favourites_` is built from the member `dataFolder_`, which must therefore be declared
// before it.
PresetIndex::PresetIndex(std::string presetsFolder, std::string dataFolder)
    : folder_(std::move(presetsFolder)),
      dataFolder_(std::move(dataFolder)),
      listing_(std::make_shared<Listing>()),
      favourites_(dataFolder_.empty() ? "" : JoinPath(dataFolder_, kFavouritesFile)) {
  if (dataFolder_.empty()) return;
  static_cast<void>(favourites_.Load());
  const std::string stylesPath = JoinPath(dataFolder_, kStylesFile);
  if (platform::IsMissing(stylesPath)) return;
  const Result<Bytes> styles = platform::ReadFile(stylesPath, kLargestListFile);
  // Remembers a list that exists but could not be read. Saving then refuses, as it would replace
  // the user's styles with the few known here.
  stylesReadable_ = static_cast<bool>(styles);
  if (styles)
    for (const std::string_view line : SplitLines(AsText(*styles)))
      if (!Trim(line).empty() && !HasStyle(styles_, Trim(line))) styles_.emplace_back(Trim(line));
}

PresetIndex::~PresetIndex() {
  // Set before the join, so that a running scan gives up at its next file instead of finishing the
  // folder.
  ending_ = true;
  // The scan takes the lock once more as it ends.
  std::thread scan;
  {
    const std::lock_guard lock(scanMutex_);
    // Moved out so that the join happens without the lock; joining while holding it would deadlock
    // with the scan that waits for it.
    scan = std::move(scanThread_);
  }
  if (scan.joinable()) scan.join();
}

void PresetIndex::Rescan() {
  // Raised before the lock is taken. The running scan compares this number under the same lock
  // before it ends, so a request is either picked up by that scan or finds `scanning_` false and
  // starts a thread.
  ++scanRequest_;
  const std::lock_guard lock(scanMutex_);
  if (!scanning_) {
    // A finished thread stays joinable, and assigning over it would end the program. It cleared
    // `scanning_` in its last hold of the lock, so this wait cannot deadlock.
    if (scanThread_.joinable()) scanThread_.join();
    scanning_ = true;
    scanThread_ = std::thread([this] { RunScans(); });
  }  // else the running scan sees the new request
  rescanExpected_ = false;
}

// Blocks until no scan runs, which includes any further requests made meanwhile. It must not be
// called from the scan thread, which would wait for itself.
void PresetIndex::ScanNow() {
  Rescan();
  while (scanning_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void PresetIndex::RunScans() {
  // The browser asks for a scan as it opens: on a machine of few cores the scan must not take them from the window's
  // frame, nor from the renderer's threads that draw it.
  platform::LowerThreadPriority(platform::BackgroundWork::Loading);
  for (;;) {
    // Read before the scan begins, so that a request arriving during it makes the numbers differ
    // and the loop goes round again.
    const std::uint64_t request = scanRequest_;
    Scan(request);
    const std::lock_guard lock(scanMutex_);
    // The test and the clearing of `scanning_` share one hold of the lock; otherwise a request
    // could slip in between and be lost.
    if (ending_ || scanRequest_ == request) {
      scanning_ = false;
      return;
    }
  }
}

// Returns false when a newer request or the destructor overtakes it, leaving the published listing
// and the index file as they were.
bool PresetIndex::Scan(std::uint64_t request) {
  const std::shared_ptr<const Listing> before = Current();
  std::map<std::string, IndexedPreset, std::less<>> known;
  for (IndexedPreset& preset : ToIndexed(before->entries, before->stamps))
    known[preset.relativePath] = std::move(preset);
  const std::string indexPath = dataFolder_.empty() ? "" : JoinPath(dataFolder_, kIndexFile);
  // The index file serves only while no entries are in memory, typically at the first scan; later
  // scans compare with the published listing.
  if (known.empty() && !indexPath.empty())
    if (const Result<Bytes> file = platform::ReadFile(indexPath, kLargestListFile))
      for (IndexedPreset& preset : ReadPresetIndexFile(*file, folder_)) known[preset.relativePath] = std::move(preset);

  auto listing = std::make_shared<Listing>();
  bool readAny = false;
  const auto overtaken = [&] { return ending_ || scanRequest_ != request; };
  for (const platform::ListedFile& file :
       folder_.empty() ? std::vector<platform::ListedFile>() : platform::ListFiles(folder_, kExtension)) {
    if (overtaken()) return false;
    const auto cached = known.find(file.relativePath);
    // Size and time must both match to spare opening the file. The readable flag is reused as
    // well, so a damaged preset is not tried again until it changes.
    if (cached != known.end() && cached->second.size == file.size && cached->second.modified == file.modified) {
      listing->entries.push_back(MakeEntry(file, cached->second.readable, cached->second.meta));
    } else {
      Result<PresetMeta> meta = ReadPresetHeader(file.path);
      listing->entries.push_back(MakeEntry(file, static_cast<bool>(meta), meta ? std::move(*meta) : PresetMeta()));
      readAny = true;
    }
    listing->stamps.emplace_back(file.size, file.modified);
  }
  // Sorted together, the stamps staying with their entries.
  std::vector<std::size_t> order(listing->entries.size());
  // Positions are sorted instead of entries, so that both lists can be rearranged alike: an order
  // of 2, 0, 1 puts the third entry and its stamp first.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::stable_sort(
      order, [&](std::size_t a, std::size_t b) { return PresetListLess(listing->entries[a], listing->entries[b]); });
  auto sorted = std::make_shared<Listing>();
  for (const std::size_t i : order) {
    // Each position occurs once in the order, so no entry is moved from twice.
    sorted->entries.push_back(std::move(listing->entries[i]));
    sorted->stamps.push_back(listing->stamps[i]);
  }

  const bool changed = sorted->entries != before->entries || sorted->stamps != before->stamps;
  // Written only if a header was read or the count differs: 100 known and 99 listed means that one
  // was deleted. The folder is made last, only when there is something to write.
  if (!indexPath.empty() && (readAny || sorted->entries.size() != known.size()) && EnsureFolder(dataFolder_))
    static_cast<void>(platform::WriteFileSafely(
        indexPath, WritePresetIndexFile(folder_, ToIndexed(sorted->entries, sorted->stamps))));
  // Comes after the index is written, since publishing gives the listing away.
  if (changed) Publish(std::move(sorted));
  return true;
}

std::shared_ptr<const PresetIndex::Listing> PresetIndex::Current() const {
  const std::lock_guard lock(mutex_);
  // The copied pointer keeps this listing alive for the caller even if another is published
  // straight after.
  return listing_;
}

void PresetIndex::Publish(std::shared_ptr<const Listing> listing) {
  {
    const std::lock_guard lock(mutex_);
    listing_ = std::move(listing);
  }
  // Raised once the new listing is in place, so that whoever notices the new number does not fetch
  // the old one.
  ++generation_;
}

std::vector<PresetEntry> PresetIndex::WithFavourites(std::vector<PresetEntry> entries) const {
  const std::lock_guard lock(mutex_);
  for (PresetEntry& entry : entries) entry.favourite = favourites_.Contains(entry.relativePath);
  return entries;
}

std::vector<PresetEntry> PresetIndex::Entries() const { return WithFavourites(Current()->entries); }

// Copies only what it finds: a search runs at every key typed, over libraries of many thousands.
std::vector<PresetEntry> PresetIndex::Search(const PresetQuery& query) const {
  std::vector<std::string_view> words;
  for (const std::string_view word : Split(query.text, ' '))
    if (!Trim(word).empty()) words.push_back(Trim(word));
  // Taken before the lock below, because `Current` locks the same mutex itself.
  const std::shared_ptr<const Listing> listing = Current();
  std::vector<PresetEntry> found;
  const std::lock_guard lock(mutex_);
  for (const PresetEntry& entry : listing->entries) {
    // The bank must match exactly, while the category ignores case. These tests come before the
    // costlier text search.
    if (!query.bank.empty() && entry.bank != query.bank) continue;
    if (!query.category.empty() && !InCategory(entry, query.category)) continue;
    const bool favourite = favourites_.Contains(entry.relativePath);
    if ((query.favouritesOnly && !favourite) || !MatchesText(entry, words)) continue;
    found.push_back(entry);
    // Set on the copy; the shared listing stays as it is.
    found.back().favourite = favourite;
  }
  return found;
}

std::optional<PresetEntry> PresetIndex::Find(std::string_view path) const {
  // Compares the path as it is spelled in the listing, without normalizing it first.
  for (PresetEntry& entry : Entries())
    if (entry.path == path) return std::move(entry);
  return std::nullopt;
}

std::vector<std::string> PresetIndex::Banks() const {
  std::vector<std::string> banks;
  for (const PresetEntry& entry : Current()->entries)
    if (banks.empty() || banks.back() != entry.bank) banks.push_back(entry.bank);
  return banks;
}

std::vector<std::string> PresetIndex::Categories() const {
  // Presets come before the user's styles, and the first spelling met is kept: "bass" and "Bass"
  // make one category.
  std::vector<std::string> categories;
  for (const PresetEntry& entry : Current()->entries)
    if (!Trim(entry.meta.category).empty() && !HasStyle(categories, Trim(entry.meta.category)))
      categories.emplace_back(Trim(entry.meta.category));
  for (const std::string& style : Styles())
    if (!HasStyle(categories, style)) categories.push_back(style);
  std::ranges::stable_sort(categories, LessIgnoreCase);
  return categories;
}

std::string PresetIndex::RelativeKey(std::string_view path) const {
  if (folder_.empty()) return {};
  // Works on the text of the paths without touching the disk, so it also serves a file that has
  // just been deleted. With the folder "/P", "/P/Bass/../Lead/A.kvxp" becomes "Lead/A.kvxp".
  const std::filesystem::path relative =
      platform::ToPath(path).lexically_normal().lexically_relative(platform::ToPath(folder_).lexically_normal());
  const std::string key = platform::FromPath(relative.generic_u8string());
  // Paths outside the folder, and the folder itself, give an empty key, which callers take as "not
  // one of ours".
  return key.empty() || key == "." || key.starts_with("..") ? "" : key;
}

bool PresetIndex::IsFavourite(std::string_view path) const {
  const std::string key = RelativeKey(path);
  const std::lock_guard lock(mutex_);
  return !key.empty() && favourites_.Contains(key);
}

Outcome PresetIndex::SetFavourite(std::string_view path, bool favourite) {
  const std::string key = RelativeKey(path);
  // Favourites are stored by relative key, so a preset without one cannot be marked.
  if (key.empty() || dataFolder_.empty()) return Error{"This preset is not in the presets folder."};
  Outcome outcome;
  {
    const std::lock_guard lock(mutex_);
    outcome = favourites_.Set(key, favourite);
  }
  ++generation_;
  return outcome;
}

Outcome PresetIndex::ReloadFavourites() {
  if (dataFolder_.empty()) return {};
  Outcome outcome;
  {
    const std::lock_guard lock(mutex_);
    outcome = favourites_.Load();
  }
  ++generation_;
  return outcome;
}

std::vector<std::string> PresetIndex::Styles() const {
  const std::lock_guard lock(mutex_);
  return styles_;
}

Outcome PresetIndex::SaveStyles(const std::vector<std::string>& styles) {
  // Does not lock: both callers already hold `mutex_`. It takes the new list as an argument so
  // that `styles_` can stay unchanged until the file is written.
  if (dataFolder_.empty()) return Error{"There is no folder for the user's data."};
  if (!stylesReadable_) return Error{"The list of styles could not be read, so it is left as it is."};
  std::string text;
  // One style a line, as the constructor reads them back.
  for (const std::string& style : styles) text += style + '\n';
  if (!EnsureFolder(dataFolder_)) return Error{"The folder for the user's data cannot be made."};
  return platform::WriteFileSafely(JoinPath(dataFolder_, kStylesFile), AsBytes(text));
}

Outcome PresetIndex::AddStyle(std::string_view style) {
  style = Trim(style);
  // A line break within a name would turn into two styles when the list is read again.
  if (style.empty() || style.size() > kLongestStyle || style.find_first_of("\r\n\t") != style.npos)
    return Error{"This name cannot be a style."};
  const std::lock_guard lock(mutex_);
  if (HasStyle(styles_, style)) return {};
  std::vector<std::string> styles = styles_;
  styles.emplace_back(style);
  // Saved before `styles_` is replaced, so that a failed write leaves the list in memory as it
  // was.
  Outcome saved = SaveStyles(styles);
  if (saved) styles_ = std::move(styles), ++generation_;
  return saved;
}

Outcome PresetIndex::RemoveStyle(std::string_view style) {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> styles = styles_;
  std::erase_if(styles, [&](const std::string& s) { return EqualsIgnoreCase(s, Trim(style)); });
  // Nothing matched, which counts as success and leaves the file untouched.
  if (styles.size() == styles_.size()) return {};
  Outcome saved = SaveStyles(styles);
  if (saved) styles_ = std::move(styles), ++generation_;
  return saved;
}

std::string PresetIndex::PathFor(std::string_view bank, std::string_view name) const {
  if (folder_.empty()) return {};
  // A blank name becomes "New Preset.kvxp".
  const std::string file = SafeFileName(Trim(name).empty() ? kNewPresetName : name) + std::string(kExtension);
  bank = Trim(bank);
  // Presets of the user bank go directly into the folder, which is where `BankOf` looks for them.
  // Whether the file already exists is not checked.
  if (bank.empty() || bank == kUserBank) return JoinPath(folder_, file);
  return JoinPath(JoinPath(folder_, SafeFileName(bank)), file);
}

// Drops the old entry and adds a fresh one if the file exists, so one call serves a new, an
// overwritten and a deleted preset.
void PresetIndex::Refresh(const std::string& path) {
  const std::string key = RelativeKey(path);
  if (key.empty() || !EndsWithIgnoreCase(key, kExtension)) return;
  const std::shared_ptr<const Listing> before = Current();
  // Changes are made to a copy, since readers may still be using the published listing.
  auto listing = std::make_shared<Listing>(*before);
  const auto found = std::ranges::find(listing->entries, key, &PresetEntry::relativePath);
  if (found != listing->entries.end()) {
    // The stamp goes first, while `found` can still give its position; erasing the entry makes the
    // iterator invalid.
    listing->stamps.erase(listing->stamps.begin() + (found - listing->entries.begin()));
    listing->entries.erase(found);
  }
  // With an error code these calls do not throw if the file vanishes in between.
  std::error_code error;
  const std::filesystem::path file = platform::ToPath(path);
  if (std::filesystem::is_regular_file(file, error)) {
    const platform::ListedFile listed{path, key, std::filesystem::file_size(file, error),
                                      std::filesystem::last_write_time(file, error).time_since_epoch().count()};
    Result<PresetMeta> meta = ReadPresetHeader(path);
    const PresetEntry entry = MakeEntry(listed, static_cast<bool>(meta), meta ? std::move(*meta) : PresetMeta());
    // Relies on the listing being sorted by the same comparison, as the scan leaves it, and keeps
    // it sorted.
    const auto at = std::ranges::upper_bound(listing->entries, entry, PresetListLess);
    // Again the stamp first, as inserting the entry would invalidate `at`.
    listing->stamps.insert(listing->stamps.begin() + (at - listing->entries.begin()), {listed.size, listed.modified});
    listing->entries.insert(at, entry);
  }
  Publish(std::move(listing));
  // A scan that listed the folder before the change would undo it.
  if (Scanning()) Rescan();
}
