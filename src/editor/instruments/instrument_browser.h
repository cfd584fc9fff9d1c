#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/instruments/instrument_list.h"
#include "editor/widgets/widget.h"
#include "editor/zones/zone_selection.h"

namespace editor {

/// What the instrument browser asks of the sampler. Each may be empty, and then its button or row does nothing.
struct InstrumentBrowserActions {
  /// Loads an instrument, sample or sampler preset; false when nothing was started, as while another load runs.
  std::function<bool(const std::string& path)> load;
  /// Scans a folder in the background for an orchestral library or instruments and loads what it found; `found` gets
  /// their number, on any thread, or a negative number when the scan was dropped unrun. False when the scan was
  /// refused, as while another load runs.
  std::function<bool(const std::string& folder, std::function<void(int found)> found)> scan;
  /// Asks where to save the sampler as a preset; `done` gets the text to show and whether it worked.
  std::function<void(ui::Control& owner, std::function<void(std::string, bool)> done)> save;
  std::function<void(const std::string& path)> preview;
  std::function<void()> stopPreview;
  /// Drops an audio file on a key of the zone matrix; false when the point lies outside it.
  std::function<bool(ui::Point at, const std::string& path)> dropOnMatrix;
  /// Whether dragged audio files go to the zone matrix ("Samp Slice Mode").
  std::function<bool()> dropsOnMatrix;
  /// The sampler's disk streaming is switched on.
  std::function<bool()> streaming;
};

/// Where the window's browser stood when it was last taken down, so that a rebuild of the page (a theme, a skin)
/// brings it back to the folder, search or favourites the user had open below the same library.
struct BrowserPlace {
  bool kept = false;
  std::string root, folder, search;
  bool favourites = false;
  int scroll = 0, instrumentCount = 0;
};

/// The path line of a browser `browserWidth` wide: a line of more letters than the browser has room for keeps its last
/// ones behind "…", since a folder's end names it.
std::string ShortenedPathLine(std::string_view line, float browserWidth);

/// The SAMPLER page's browser of instruments, samples and sampler presets: SCAN and SAVE, the way up, a search below
/// the folder, the favourites, and the list. A click on a file loads it, resting on an audio file plays it, and with
/// "Samp Slice Mode" on an audio file can be dragged onto a key of the zone matrix. A small meter shows the disk
/// streaming.
class InstrumentBrowser final : public Widget {
 public:
  static constexpr float kRowHeight = 28, kHeaderHeight = 56;
  static constexpr int kPreviewTicks = 6;

  InstrumentBrowser(EditorContext& context, std::string root, std::string favouritesFile,
                    InstrumentBrowserActions actions);
  ~InstrumentBrowser() override;

  InstrumentList& List() { return list_; }
  const std::string& Status() const { return status_; }
  enum class StatusLook { Neutral, Good, Bad };
  /// How SAVE is lit now: unlit, or in the look of its press or its outcome.
  std::optional<StatusLook> SaveFlash() const { return saveFlashUntilMs_ ? std::optional(saveFlash_) : std::nullopt; }
  int Scroll() const { return scroll_; }
  /// The row under the point, or -1.
  int RowAt(ui::Point at) const;

  // Where Draw puts its parts.
  ui::Rect ScanButton() const;
  ui::Rect SaveButton() const;
  ui::Rect UpButton() const;
  ui::Rect StarButton() const;
  ui::Rect SearchField() const;
  ui::Rect ClearButton() const;
  ui::Rect MeterBox() const;

  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  /// The first press has done what the click does; the second would act on what that press put under the pointer, as
  /// a file listed where the folder opened lay, which nobody chose.
  void OnDoubleClick(const ui::MouseEvent&) override {}
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  void OnVisibilityChanged(bool visible) override;

 private:
  float SearchRight() const;
  void PressRow(const ui::MouseEvent& event);
  void ShowRowMenu(const InstrumentRow& row, ui::Point at);
  void OpenSearchField();
  void Scan();
  void TakeScanResult();
  void Save();
  void SetStatus(std::string text, StatusLook look);
  void StopPreview();
  void RefreshFolder();
  void UpdateMeter();
  void UpdateTooltip(ui::Point at);
  void DrawHeader(ui::Canvas& canvas) const;
  void DrawSearch(ui::Canvas& canvas) const;
  void DrawRows(ui::Canvas& canvas) const;
  std::string PathLine() const;
  int VisibleRows() const;

  void ReturnTo(const BrowserPlace& place);
  void RememberPlace();

  InstrumentList list_;
  InstrumentBrowserActions actions_;
  BrowserDrag& drag_;
  BrowserPlace& place_;
  int scroll_ = 0;
  /// `hover_` while the pointer is on the search's clear box.
  static constexpr int kClearHovered = -5;
  int hover_ = -1;  ///< A row, `kClearHovered`, or -1.
  int instrumentCount_ = 0;
  std::int64_t lastRefreshMs_ = -1;
  /// The number that the running scan found, kScanRunning until it has; shared with the scan, which may outlive this.
  static constexpr int kScanRunning = -2, kScanDropped = -1;
  std::shared_ptr<std::atomic<int>> scanResult_;

  // A press on a file waits for its release.
  bool pressPending_ = false, dragging_ = false;
  std::string pressedPath_, pressedName_;
  int pressedKind_ = -1;

  // Resting on a row plays it.
  int previewRow_ = -1, restTicks_ = 0;
  bool previewStarted_ = false;

  std::string status_;
  StatusLook statusLook_ = StatusLook::Neutral;
  std::int64_t statusUntilMs_ = 0;
  std::int64_t flashUntilMs_ = 0;
  /// SAVE lights grey while pressed, then green or red with its outcome.
  StatusLook saveFlash_ = StatusLook::Neutral;
  std::int64_t saveFlashUntilMs_ = 0;
  bool editing_ = false;

  // The disk-stream meter.
  std::int64_t lastMeterMs_ = -1;
  std::uint64_t lastStreamBytes_ = 0;
  int lastDrops_ = 0, newDrops_ = 0;
  float streamRate_ = 0;  ///< KiB per second.
  bool meterVisible_ = false;
  int shownRate_ = 0, shownDrops_ = 0;  ///< Tenths of MB/s, and drops, as last drawn.
};

}  // namespace editor
