/*
 * Turns the mouse and the clock into calls on the instrument list and the sampler's actions. Tick
 * does what takes time: it relists the folder, polls the list, collects a scan's result, ends
 * messages and flashes, and starts previews. A press on a folder opens it at once, but a press on
 * a file is only noted, and the release decides between a load and a drop on the zone matrix. The
 * place and the drag live in the context rather than in the browser, so the destructor has to end
 * a drag itself. Row numbers refer to the rows as they are listed now, so they are checked again
 * before use.
 */
#include "editor/instruments/instrument_browser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "editor/pages/control_tags.h"
#include "model/sampler/streamed_sample.h"
#include "platform/files.h"
#include "ui/dialogs/line_editor.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"
#include "ui/text.h"

namespace editor {
namespace {

constexpr float kDragSlop = 5;
// The result line and the buttons' flashes run on the clock rather than on a count of drawn frames: the editor draws
// only what changes, so a count would stall while nothing else moves. 2 s and 300 ms are about 60 and 18 frames. A
// failure keeps its red for as long as its line shows: once its flash ended it would otherwise read as a success.
constexpr std::int64_t kStatusMs = 2000, kFlashMs = 300, kMeterIntervalMs = 700;
/// How often the folder shown is listed again, so that files added, renamed or removed beside the program show.
constexpr std::int64_t kRefreshMs = 1000;
constexpr float kMeterWidth = 190;

const char* const kStarTip =
    "Favorites: show the files and folders you starred. Right-click any row to add or remove it.";
const char* const kScanTip =
    "Scan a folder for instruments — indexes every .sfz and .sf2 file it finds, including subfolders. Orchestral "
    "libraries land in the INSTRUMENTS list above.";
const char* const kSaveTip =
    "Save the loaded instrument as an Ostralune preset (.kvp), with your zone edits (key/velocity ranges, root, "
    "volume, "
    "pan, tune) and every other setting. The save dialog opens in your preset library.";
const char* const kUpTip = "Go up one folder.";
const char* const kMeterTip =
    "Disk-stream activity: live throughput while streaming, amber when the disk cannot keep up. Notes start from the "
    "part already in memory and ping-pong looped zones stay in RAM, so \"idle\" is normal.";
const char* const kHeaderTip = "Current folder. Click a file below to load it; hover a moment to hear a preview.";
const char* const kRowTip =
    "Click to load — folders open, instruments load straight into the sampler. Hover for a moment to preview without "
    "loading. Right-click to add it to your favorites.";

/// A path's last name, or the whole path when it has none.
std::string LastName(const std::string& path) {
  // "/lib/strings" gives "strings"; "/" or a path ending in a slash has no last name and comes
  // back whole.
  const std::string name = platform::FromPath(platform::ToPath(path).filename());
  return name.empty() ? path : name;
}

}  // namespace

InstrumentBrowser::InstrumentBrowser(EditorContext& context, std::string root, std::string favouritesFile,
                                     InstrumentBrowserActions actions)
    : Widget(context, {}),
      list_(std::move(root), std::move(favouritesFile)),
      actions_(std::move(actions)),
      drag_(context.State<BrowserDrag>()),
      place_(context.State<BrowserPlace>()) {
  SetOpaqueGround(true);
  SetTooltip(kHeaderTip);
  // A place kept under another library's root is ignored, since its folder and scroll belong to
  // that library.
  if (place_.kept && place_.root == list_.RootFolder()) ReturnTo(place_);
}

InstrumentBrowser::~InstrumentBrowser() {
  // The drag state is the context's and would otherwise stay active with no browser left to end
  // it.
  drag_.active = false;
  if (previewStarted_ && actions_.stopPreview) actions_.stopPreview();
}

// Kept as it goes, since a rebuild makes the new browser before it takes this one down.
void InstrumentBrowser::RememberPlace() {
  const bool favourites = list_.GetMode() == InstrumentList::Mode::Favourites;
  // This runs at every visible tick, so it compares first and copies the strings only after a
  // change.
  if (place_.kept && place_.root == list_.RootFolder() && place_.folder == list_.CurrentFolder() &&
      place_.search == list_.SearchText() && place_.favourites == favourites && place_.scroll == scroll_ &&
      place_.instrumentCount == instrumentCount_)
    return;
  place_ = {.kept = true,
            .root = list_.RootFolder(),
            .folder = list_.CurrentFolder(),
            .search = list_.SearchText(),
            .favourites = favourites,
            .scroll = scroll_,
            .instrumentCount = instrumentCount_};
}

// The list starts again in the background; the scroll holds once its rows are in.
void InstrumentBrowser::ReturnTo(const BrowserPlace& place) {
  // Opening the folder comes first, and then at most one view goes on top: with the favourites
  // open, the kept search text isn't brought back.
  if (place.folder != list_.CurrentFolder()) list_.OpenFolder(place.folder);
  if (place.favourites)
    list_.ToggleFavouritesView();
  else if (!place.search.empty())
    list_.SetSearchText(place.search);
  // Left unclamped, because the rows may not be there yet; Tick clamps it when Poll reports news.
  scroll_ = place.scroll;
  instrumentCount_ = place.instrumentCount;
}

// Header geometry.
ui::Rect InstrumentBrowser::ScanButton() const {
  // The header has two lines of controls, 3 to 27 and 29 to 53 below the top, both within
  // kHeaderHeight.
  return {Bounds().left + 4, Bounds().top + 3, Bounds().left + 60, Bounds().top + 27};
}
ui::Rect InstrumentBrowser::SaveButton() const {
  return {Bounds().left + 64, Bounds().top + 3, Bounds().left + 120, Bounds().top + 27};
}
ui::Rect InstrumentBrowser::UpButton() const {
  return {Bounds().left + 4, Bounds().top + 29, Bounds().left + 60, Bounds().top + 53};
}
ui::Rect InstrumentBrowser::MeterBox() const {
  return meterVisible_ ? ui::Rect{Bounds().right - kMeterWidth, Bounds().top + 4, Bounds().right - 6, Bounds().top + 52}
                       : ui::Rect{};
}
// The 196 is kMeterWidth plus a gap of 6. The star and the search field hang on this edge, so both
// move when the meter comes or goes.
float InstrumentBrowser::SearchRight() const { return meterVisible_ ? Bounds().right - 196 : Bounds().right - 6; }
ui::Rect InstrumentBrowser::StarButton() const {
  const float e = SearchRight();
  // The star must stay clear of UP, which ends at 60; an empty rectangle means that it isn't
  // there.
  if (e - 28 < Bounds().left + 66) return {};
  return {e - 28, Bounds().top + 29, e, Bounds().top + 53};
}
ui::Rect InstrumentBrowser::SearchField() const {
  const ui::Rect star = StarButton();
  const float right = star.Width() > 0 ? star.left - 4 : SearchRight();
  // A field narrower than 60 is left out. In a browser 300 wide without the meter, the star spans
  // 266 to 294 and the field 66 to 262; with the meter the star moves to 76 to 104, only 6 remain
  // for the field, and it goes.
  if (right - (Bounds().left + 66) < 60) return {};
  return {Bounds().left + 66, Bounds().top + 29, right, Bounds().top + 53};
}
ui::Rect InstrumentBrowser::ClearButton() const {
  const ui::Rect field = SearchField();
  if (field.Width() <= 0 || list_.SearchText().empty()) return {};
  // The box lies inside the field's right end, so a hit test must ask for it before the field.
  return {field.right - 20, field.top, field.right, field.bottom};
}

int InstrumentBrowser::VisibleRows() const {
  // Counts whole rows only: a height of 300 leaves 244 below the header, which is 8 rows and a
  // part. A browser lower than its header has 0.
  return std::max(0, static_cast<int>((Bounds().Height() - kHeaderHeight) / kRowHeight));
}

int InstrumentBrowser::RowAt(ui::Point at) const {
  // The header is ruled out first, because the cast below rounds toward zero and would take a
  // point just above the list for the first row.
  if (!Bounds().Contains(at) || at.y < Bounds().top + kHeaderHeight) return -1;
  // With a scroll of 10, a point 60 below the header is in the third row shown, row 12.
  const int row = scroll_ + static_cast<int>((at.y - Bounds().top - kHeaderHeight) / kRowHeight);
  return row < std::ssize(list_.Rows()) ? row : -1;
}

void InstrumentBrowser::Tick() {
  // While hidden nothing advances: a finished scan waits in scanResult_ until the browser is shown
  // again.
  if (!IsVisible()) return;
  RememberPlace();
  RefreshFolder();
  if (list_.Poll()) {
    // The new list may be shorter than the old one, which would leave the scroll past its end.
    scroll_ = std::clamp(scroll_, 0, std::max(0, static_cast<int>(list_.Rows().size()) - VisibleRows()));
    SetDirty();
  }
  UpdateMeter();
  TakeScanResult();
  const std::int64_t now = GetScene().NowMs();
  if (!status_.empty() && now >= statusUntilMs_) {
    status_.clear();
    SetDirty();
  }
  // Zero means that no flash is running, here and for SAVE.
  if (flashUntilMs_ && now >= flashUntilMs_) {
    flashUntilMs_ = 0;
    SetDirty();
  }
  if (saveFlashUntilMs_ && now >= saveFlashUntilMs_) {
    saveFlashUntilMs_ = 0;
    SetDirty();
  }
  // Resting on an audio file plays it, once a visit.
  if (previewRow_ >= 0 && !previewStarted_ && ++restTicks_ >= kPreviewTicks) {
    // Set for a row of any kind, so that the count ends at the sixth tick even where there is
    // nothing to play.
    previewStarted_ = true;
    // The list may have shrunk since the pointer came to rest on this row.
    if (previewRow_ < std::ssize(list_.Rows())) {
      const InstrumentRow& row = list_.Rows()[previewRow_];
      if (row.kind == InstrumentRow::kAudio && actions_.preview) {
        actions_.preview(list_.PathOf(row));
        SetDirty();
      }
    }
  }
}

void InstrumentBrowser::RefreshFolder() {
  const std::int64_t now = GetScene().NowMs();
  // The folder isn't listed again while a file is pressed or dragged. A negative time means that a
  // listing is due now, whatever the interval.
  if (pressPending_ || dragging_ || (lastRefreshMs_ >= 0 && now - lastRefreshMs_ < kRefreshMs)) return;
  lastRefreshMs_ = now;
  list_.Refresh();
}

void InstrumentBrowser::UpdateMeter() {
  const std::int64_t now = GetScene().NowMs();
  // A reading covers at least 700 ms, and a negative time marks the first one, which only stores
  // the counters because a rate needs two.
  if (lastMeterMs_ >= 0 && now - lastMeterMs_ < kMeterIntervalMs) return;
  const std::uint64_t bytes = kvnode::StreamBytesRead.Get();
  const int drops = kvnode::StreamDropCount.Get();
  if (lastMeterMs_ >= 0) {
    const double seconds = static_cast<double>(now - lastMeterMs_) / 1000;
    // 1 MiB read in 700 ms is 1024 / 0.7, about 1463 KiB/s, which is then shown as 14 tenths.
    streamRate_ = seconds > 0 ? static_cast<float>(static_cast<double>(bytes - lastStreamBytes_) / 1024 / seconds) : 0;
    // Only the drops since the last reading count, so the warning goes after one interval without
    // new ones.
    newDrops_ = drops - lastDrops_;
  }
  lastStreamBytes_ = bytes, lastDrops_ = drops, lastMeterMs_ = now;
  // Traffic or drops bring the meter up even when streaming is switched off.
  const bool visible = (actions_.streaming && actions_.streaming()) || streamRate_ > 0.5f || newDrops_ > 0;
  // Drawn again only when what it shows changes, so that an idle meter costs nothing.
  const int shownRate = static_cast<int>(std::lround(streamRate_ / 1024 * 10));
  if (visible != meterVisible_ || shownRate != shownRate_ || newDrops_ != shownDrops_) SetDirty();
  meterVisible_ = visible, shownRate_ = shownRate, shownDrops_ = newDrops_;
}

void InstrumentBrowser::SetStatus(std::string text, StatusLook look) {
  status_ = std::move(text);
  statusLook_ = look;
  // A new message replaces the old one and gets the full time again.
  statusUntilMs_ = GetScene().NowMs() + kStatusMs;
  SetDirty();
}

void InstrumentBrowser::StopPreview() {
  // The sampler is told only if the rest on the row had run its course; a second call in a row
  // does nothing more. Clearing the count makes the next rest start from zero.
  if (previewStarted_ && actions_.stopPreview) actions_.stopPreview();
  previewStarted_ = false;
  restTicks_ = 0;
}

void InstrumentBrowser::OnVisibilityChanged(bool visible) {
  lastRefreshMs_ = -1;  // shown again, it lists its folder at its next tick
  if (visible) return;
  // Tick does nothing while hidden, so the preview, the press and the drag have to end here; a
  // release that comes later then loads nothing.
  StopPreview();
  previewRow_ = hover_ = -1;
  pressPending_ = dragging_ = false;
  drag_.active = false;
}

void InstrumentBrowser::OnMouseDown(const ui::MouseEvent& event) {
  const ui::Point at = event.pos;
  // The clear box is tested before the field that contains it, or a click on it would only open
  // the field.
  if (ClearButton().Contains(at)) {
    // The text is emptied before the field opens, since the line editor starts with the list's
    // search text.
    list_.SetSearchText("");
    scroll_ = 0;
    OpenSearchField();
    return SetDirty();
  }
  if (SearchField().Contains(at)) return OpenSearchField();
  if (StarButton().Contains(at)) {
    list_.ToggleFavouritesView();
    scroll_ = 0, hover_ = previewRow_ = -1;
    return SetDirty();
  }
  // The header's controls take any mouse button; only PressRow tells left from right.
  if (at.y < Bounds().top + kHeaderHeight) {
    if (ScanButton().Contains(at)) return Scan();
    if (SaveButton().Contains(at)) return Save();
    if (UpButton().Contains(at)) {
      list_.GoUp();
      scroll_ = 0;
      SetDirty();
    }
    return;
  }
  PressRow(event);
}

void InstrumentBrowser::PressRow(const ui::MouseEvent& event) {
  const int index = RowAt(event.pos);
  if (index < 0) return;
  // A copy, so that it stays valid when opening it changes the rows.
  const InstrumentRow row = list_.Rows()[index];
  if (event.IsRight()) {
    // Drives get no menu, so they can't be starred from here.
    if (!row.isDrive) ShowRowMenu(row, event.pos);
    return;
  }
  if (!event.IsLeft()) return;
  if (row.IsFolder() || row.isDrive) {
    StopPreview();
    list_.Open(row);
    scroll_ = 0, hover_ = previewRow_ = -1;
    return SetDirty();
  }
  // Path, name and kind are copied, so the release acts on the file that was pressed even if the
  // rows have moved since.
  pressPending_ = true;
  dragging_ = false;
  pressedPath_ = list_.PathOf(row);
  pressedName_ = row.name;
  pressedKind_ = row.kind;
}

void InstrumentBrowser::OnMouseDrag(const ui::MouseEvent& event) {
  if (!pressPending_) return;
  const ui::Point moved = event.FromPress();
  // The two distances are added: 3 and 2 make 5 and still count as a click, 3 and 3 start a drag.
  // Once set, it stays set until the release, even if the pointer returns.
  if (std::abs(moved.x) + std::abs(moved.y) > kDragSlop) dragging_ = true;
  // Only audio files are carried, and only while the matrix takes them. Any other file moved this
  // way is still loaded at its release.
  const bool draggable =
      dragging_ && pressedKind_ == InstrumentRow::kAudio && actions_.dropsOnMatrix && actions_.dropsOnMatrix();
  if (draggable) {
    // The old position and state are fetched as the new ones are stored, so that the matrix hears
    // where the drag was; the first move has no earlier position to pass on.
    const ui::Point was = std::exchange(drag_.pos, event.pos);
    const bool shown = std::exchange(drag_.active, true);
    drag_.landsOnKeys = false;
    drag_.label = pressedName_;
    MarkCarriedMove(GetScene().Root().FindByTag(TagOf(ControlTag::ZoneMatrix)),
                    shown ? std::optional(was) : std::nullopt, event.pos);
  }
}

void InstrumentBrowser::OnMouseUp(const ui::MouseEvent& event) {
  if (!pressPending_) return;
  pressPending_ = false;
  // An active drag, not mere movement, makes this a drop. It is cleared for a cancelled release
  // too.
  const bool dropped = std::exchange(drag_.active, false);
  dragging_ = false;
  if (dropped) {
    // The whole scene is drawn again, cancelled or not, since the carried label may have been
    // anywhere in it.
    GetScene().InvalidateAll();
    // A drop outside the matrix isn't turned into a load: the result is ignored and the method
    // returns.
    if (!event.cancelled && actions_.dropOnMatrix) actions_.dropOnMatrix(event.pos, pressedPath_);
    return;
  }
  if (event.cancelled || !actions_.load) return;
  // The preview ends before the load is asked for, so it stops even if the load is refused.
  StopPreview();
  if (!actions_.load(pressedPath_)) SetStatus("Another load is under way: try again in a moment", StatusLook::Neutral);
}

void InstrumentBrowser::ShowRowMenu(const InstrumentRow& row, ui::Point at) {
  // The menu's entries run later, when the row may be gone, so they hold the path by value.
  const std::string path = list_.PathOf(row);
  ui::Menu menu;
  menu.Add(list_.IsFavourite(path) ? "Remove from Favorites" : "Add to Favorites", [this, path] {
    if (!list_.ToggleFavourite(path)) SetStatus("The favorites file could not be changed", StatusLook::Bad);
    SetDirty();
  });
  if (list_.GetMode() != InstrumentList::Mode::Folder)
    menu.Add("Show in Folder", [this, path, folder = row.IsFolder()] {
      // A folder is opened itself, a file by way of its parent: "/lib/a/b.sfz" opens "/lib/a".
      list_.OpenFolder(folder ? path : platform::FromPath(platform::ToPath(path).parent_path()));
      scroll_ = 0, hover_ = previewRow_ = -1;
      SetDirty();
    });
  ui::ShowMenu(*this, std::move(menu), at);
}

// The typing is the toolkit's line editor over the field, the one every text field of the editor uses: it takes the
// keys, the clipboard and the byte limit, and draws its own caret where a trailing "_" would otherwise stand. It
// covers the field while it types, the count of what was found with it: the list below follows every key, and the
// count shows again once Enter ends the typing.
void InstrumentBrowser::OpenSearchField() {
  const ui::Rect field = SearchField();
  // A hidden field has nowhere to type, and `editing_` keeps a second editor from opening over the
  // first.
  if (field.Width() <= 0 || editing_) return;
  editing_ = true;
  SetDirty();
  const auto finish = [this] {
    editing_ = false;
    SetDirty();
  };
  ui::EditLine(*this, {.box = {field.left + 18, field.top + 2, field.right - 2, field.bottom - 2},
                       .text = list_.SearchText(),
                       .onCommit = [finish](const std::string&) { finish(); },
                       .maxBytes = InstrumentList::kMostSearchBytes,
                       .textSize = 12,
                       .onChange =
                           [this](const std::string& text) {
                             // Every change of the text restarts the search, so the row being
                             // previewed and the scroll no longer fit the list.
                             StopPreview();
                             list_.SetSearchText(text);
                             scroll_ = 0, hover_ = previewRow_ = -1;
                             SetDirty();
                           },
                       .onCancel =
                           [this, finish] {
                             // Esc drops the search altogether, while Enter keeps its text and
                             // results.
                             list_.SetSearchText("");
                             scroll_ = 0;
                             finish();
                           },
                       // The field takes every key, but the wheel goes on scrolling what it found.
                       .onOwnerKey = [](const ui::KeyEvent&) { return false; }});
}

void InstrumentBrowser::Scan() {
  // The button lights before the checks, so a press shows even when no scan can start.
  flashUntilMs_ = GetScene().NowMs() + kFlashMs;
  SetDirty();
  const std::string folder = list_.CurrentFolder();
  // The folder is empty while the drives are listed, and there is nothing to scan then.
  if (folder.empty() || !actions_.scan) return;
  // The pointer is set from the start of a scan until Tick has taken its result, so one scan runs
  // at a time.
  if (scanResult_) return SetStatus("Scanning…", StatusLook::Neutral);
  auto result = std::make_shared<std::atomic<int>>(kScanRunning);
  // The callback holds the shared number and not `this`, as it may come on another thread or after
  // the browser has gone. Every negative answer becomes kScanDropped; a raw -2 would read as
  // kScanRunning and the scan would never end.
  if (!actions_.scan(folder, [result](int found) { *result = found < 0 ? kScanDropped : found; }))
    return SetStatus("Another load is under way: try again in a moment", StatusLook::Neutral);
  // Kept only once the scan is accepted, so a refusal leaves the way free for another try.
  scanResult_ = std::move(result);
  SetStatus("Scanning…", StatusLook::Neutral);
}

void InstrumentBrowser::TakeScanResult() {
  if (!scanResult_ || *scanResult_ == kScanRunning) return;
  // Taking the pointer away allows the next scan; the number is read before the last owner lets go
  // of it.
  const int found = *std::exchange(scanResult_, nullptr);
  if (found == kScanDropped) return SetStatus("The scan was dropped for the sound loaded meanwhile", StatusLook::Bad);
  // A dropped scan returned above and leaves the earlier count standing.
  instrumentCount_ = found;
  // The files that the scan mapped are listed beside their samples.
  if (found > 0 && list_.GetMode() == InstrumentList::Mode::Folder && list_.SearchText().empty())
    list_.OpenFolder(list_.CurrentFolder());
  SetStatus(found > 0 ? "Found " + std::to_string(found) + (found == 1 ? " instrument" : " instruments")
                      : "No instruments found here",
            found > 0 ? StatusLook::Good : StatusLook::Neutral);
}

void InstrumentBrowser::Save() {
  saveFlash_ = StatusLook::Neutral;
  // This flash answers the press. The outcome may come long after it has ended, so the callback
  // starts a flash of its own.
  saveFlashUntilMs_ = GetScene().NowMs() + kFlashMs;
  SetDirty();
  if (!actions_.save) return;
  actions_.save(*this, [this](std::string text, bool saved) {
    saveFlash_ = saved ? StatusLook::Good : StatusLook::Bad;
    saveFlashUntilMs_ = GetScene().NowMs() + kFlashMs;
    SetStatus(std::move(text), saveFlash_);
  });
}

void InstrumentBrowser::OnMouseOver(const ui::MouseEvent& event) {
  const int row = RowAt(event.pos);
  // Moving within a row leaves the rest count running; only a change of row starts it again.
  if (row != previewRow_) {
    StopPreview();
    previewRow_ = row;
  }
  // The clear box lies in the header, where RowAt gives -1, so its mark can't hide a row.
  const int hovered = row < 0 && ClearButton().Contains(event.pos) ? kClearHovered : row;
  if (std::exchange(hover_, hovered) != hovered) SetDirty();
  UpdateTooltip(event.pos);
}

void InstrumentBrowser::UpdateTooltip(ui::Point at) {
  if (at.y >= Bounds().top + kHeaderHeight) return SetTooltip(kRowTip);
  if (StarButton().Contains(at)) return SetTooltip(kStarTip);
  if (SearchField().Contains(at))
    return SetTooltip("Search " + list_.SearchScope() +
                      " and all of its subfolders by name. Click and type; Enter to finish, Esc to clear.");
  if (ScanButton().Contains(at)) return SetTooltip(kScanTip);
  if (SaveButton().Contains(at)) return SetTooltip(kSaveTip);
  if (UpButton().Contains(at)) return SetTooltip(kUpTip);
  SetTooltip(at.x >= Bounds().right - kMeterWidth ? kMeterTip : kHeaderTip);
}

void InstrumentBrowser::OnMouseOut() {
  StopPreview();
  previewRow_ = -1;
  if (std::exchange(hover_, -1) != -1) SetDirty();
}

bool InstrumentBrowser::OnWheel(const ui::WheelEvent& event) {
  const int most = std::max(0, static_cast<int>(list_.Rows().size()) - VisibleRows());
  // When all rows fit, the wheel is reported as unused.
  if (most == 0) return false;
  // A delta of 1 moves three rows toward the top: from 10 to 7.
  scroll_ = std::clamp(scroll_ - static_cast<int>(std::lround(event.delta * 3)), 0, most);
  // The rows move under a still pointer, so the row beneath it is looked up again and its rest
  // starts anew.
  hover_ = previewRow_ = RowAt(event.pos);
  StopPreview();
  SetDirty();
  return true;
}

std::string InstrumentBrowser::PathLine() const {
  switch (list_.GetMode()) {
    case InstrumentList::Mode::Search: {
      // The buffer suffices: the longest count has 10 digits and the fixed words add 40. The
      // folder's name is joined on outside it, so a long name isn't cut.
      char head[64];
      std::snprintf(head, sizeof head, "%d found%s%s in ", static_cast<int>(list_.Rows().size()),
                    list_.Truncated() ? " (first results)" : "", list_.Done() ? "" : ", searching...");
      return head + LastName(list_.SearchRoot());
    }
    case InstrumentList::Mode::Favourites:
      return "Favorites (" + std::to_string(list_.FavouriteCount()) + ") - right-click a row to remove";
    case InstrumentList::Mode::Folder: break;
  }
  const std::string folder = list_.CurrentFolder().empty() ? "(drives)" : list_.CurrentFolder();
  const std::string listing = list_.Done() ? "" : "  (listing...)";
  // After a scan that found 12 the line reads " [12] " and then the folder; a count of 0 isn't
  // shown.
  return (instrumentCount_ > 0 ? " [" + std::to_string(instrumentCount_) + "] " : "") + folder + listing;
}

}  // namespace editor
