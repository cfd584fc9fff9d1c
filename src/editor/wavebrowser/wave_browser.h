#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/wavebrowser/wave_browser_geometry.h"
#include "editor/wavebrowser/wave_card_loader.h"
#include "editor/wavebrowser/wave_preview.h"
#include "editor/widgets/widget.h"
#include "files/library/favourites.h"
#include "ui/dirty_region.h"

class GLWaterfall;
struct PreviewPCM;

namespace editor {

/// The wavetable library as cards: a column of categories, and two columns of cards that preview each wave as its
/// frames one behind the other, or as one cycle. It opens for one oscillator beside the control that asked; clicking a
/// card gives the oscillator that wave, its dot makes it a favourite and its button plays it. Clicking outside, or
/// Escape, closes it.
class WaveBrowser final : public Widget {
 public:
  struct Entry {
    int id = 0;  ///< the library index, which the wave parameter takes
    int kind = 1;
    std::string category, name;
    /// Null until the loader has made it.
    std::shared_ptr<const WaveCardPreview> preview;
    bool loaded = false, favourite = false;
    float yawOffset = 0, pitchOffset = 0;
    std::shared_ptr<GLWaterfall> waterfall;
  };
  /// Each card's first waterfall is drawn on a frame of its own, so that a screen of new cards never holds the window.
  static constexpr int kNewPassesPerFrame = 1;
  /// From one frame to the next, in ms, beyond which the next frame comes without a rest and makes no new pass.
  static constexpr int64_t kLongFrameMs = 40;
  /// After a step of the wheel, how long no new pass is made, in ms: a hand turning it comes back within that.
  static constexpr int64_t kPassesAfterWheelMs = 250;
  static constexpr float kWheelStep = 80, kMaxPitchOffset = 1.2f, kTurnPerPixel = 0.008f;

  explicit WaveBrowser(EditorContext& context);
  ~WaveBrowser() override;

  /// For the wave of oscillator `osc`, below or above `anchor`.
  void Open(int osc, const ui::Rect& anchor);
  void Close();
  bool IsOpen() const { return open_; }
  std::function<void(bool open)> onOpenChanged;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  /// The two panels with their outlines and shadows: the page around them is left as it was.
  ui::Rect DrawArea() const override;
  /// Each panel with its outline and shadow, apart: beside a tall column the list may be short, or the other way round.
  void SetDirty() override;
  ui::Rect OpaqueArea() const override;
  ui::Rect SecondOpaqueArea() const override;
  /// Each panel with its outline and shadow, as `SetDirty` marks them: the window keeps what lies beneath them while it
  /// is open, so that its closing puts that back rather than drawing the page there again.
  ui::Rect KeptArea() const override;
  ui::Rect SecondKeptArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  /// The first press of a double click did what a click does; the second would take back the star or the audition
  /// it gave.
  void OnDoubleClick(const ui::MouseEvent&) override {}
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool OnKeyDown(const ui::KeyEvent& event) override;
  /// Its cards take the arrows, Enter and Space; what is typed plays the computer keyboard.
  bool TakesTyping() const override { return false; }
  bool HandlesRightClick() const override { return true; }

  /// Gives the oscillator the wave: a fresh start for its wavetable document, and its wavetable in place of a sample.
  void ChooseWave(int id);
  void ToggleFavourite(int entry);
  void TogglePreview(int entry);
  /// The library index being auditioned, -1 for none.
  int PreviewingId() const;

  // What it shows, for the layout's checks and for tests.
  const std::vector<Entry>& Entries() const { return entries_; }
  const std::vector<std::string>& Categories() const { return categories_; }
  int Category() const { return category_; }
  /// Indices into `Entries` of the cards of the chosen category.
  const std::vector<int>& Visible() const { return visible_; }
  /// A card's place on the screen, the scroll applied.
  ui::Rect CardRect(int visibleSlot) const;
  ui::Rect CategoryRow(int category) const;
  /// The category column's rows and its scroll bar.
  WaveCategoryColumn Column() const;
  WaveBrowserPanel Panel() const { return WaveBrowserPanel(Bounds(), anchor_, metrics_); }
  float Scroll() const { return scroll_; }
  float CategoryScroll() const { return categoryScroll_; }
  float ContentHeight() const { return contentHeight_; }
  /// The favourites that could not be read or stored, or the audition that could not start, in the user's words, until
  /// the next press in the browser; empty otherwise.
  const std::string& Notice() const { return notice_; }
  /// What the library left out for want of room, in the user's words; empty when it holds every file.
  std::string LimitNotice() const;
  /// Whether previews or a scan of the folder are still to come.
  bool Loading() const { return loader_ && loader_->Busy(); }
  /// The entry under a point, -1 for none.
  int EntryAt(ui::Point at) const;
  /// The category row under a point, -1 for none.
  int CategoryAt(ui::Point at) const;

 private:
  ParamId WaveParam() const;
  int CurrentWave() const;
  bool InCategory(const Entry& entry, int category) const;
  void RebuildEntries();
  void RefreshFavouriteFlags();
  /// Lays the panels out for the chosen category, and marks where the list stood, and the column if it moves.
  void Layout();
  /// A panel with its outline and shadow.
  void MarkPanel(const ui::Rect& box);
  void SelectCategory(int category);
  /// Takes what the loader made, asks for the previews near the cards in sight, and makes their passes.
  void FollowLoader();
  void TakeLoaderResults();
  /// Adds the card to `newCards_`, which `Tick` repaints.
  void RedrawCard(int visibleSlot, const WaveBrowserPanel& panel);
  void AskForPreviews();
  /// Marks the cards whose look the pointer and the wheel's steps changed since the last frame: the one lit under the
  /// pointer, and the flat waves that the list's edges cut.
  void MarkCardsTheWheelChanged(const WaveBrowserPanel& panel);
  /// Marks the cards of the wave lit before and of the one lit now, when a new sound, undo or the host changed it.
  void MarkCardsOfANewWave(const WaveBrowserPanel& panel);
  /// Marks a card of the chosen category, if it is there.
  void MarkCardOfEntry(int entry, const WaveBrowserPanel& panel);
  /// The slots of the cards with a flat wave that an edge of the list cuts, in order.
  std::vector<int> CutFlatWaves(const WaveBrowserPanel& panel) const;
  std::string FavouriteKey(int id) const;
  void ScrollTo(float scroll);
  void ScrollCategoriesTo(float scroll);
  /// Scrolls the column just far enough to show the chosen category.
  void ShowCategoryRow();
  void DrawCard(ui::Canvas& canvas, const Entry& entry, const ui::Rect& card, int current, int previewing) const;
  void DrawCategories(ui::Canvas& canvas, const WaveBrowserPanel& panel) const;

  int osc_ = 0;
  bool open_ = false;
  ui::Rect anchor_;
  WaveBrowserMetrics metrics_;
  int category_ = 0;
  float scroll_ = 0, contentHeight_ = 0, categoryScroll_ = 0;
  std::vector<std::string> categories_;
  std::vector<Entry> entries_;
  std::vector<int> visible_;
  std::vector<int> categoryCounts_;
  void CountCategories();
  std::unique_ptr<WaveCardLoader> loader_;
  Favourites favourites_;
  std::string notice_;
  void ShowNotice(std::string text);
  ui::Point mouse_{-1, -1};
  int hoveredEntry_ = -1, hoveredHotspot_ = 0, hoveredCategory_ = -1;
  // The card lit, and the flat waves cut, as the frame to come draws them where it draws them: the marks so far.
  int litMarked_ = -1, hotspotMarked_ = 0;
  int currentMarked_ = -1;  ///< the library index of the oscillator's wave, as the cards were marked for it
  std::vector<int> cutMarked_;
  int rotatingEntry_ = -1;
  bool draggingThumb_ = false, draggingCategoryThumb_ = false;
  int previewingId_ = -1;
  const PreviewPCM* audition_ = nullptr;
  int auditionId_ = -1;
  ui::DirtyRegion newCards_;
  int64_t lastTickMs_ = 0;
  int64_t lastWheelMs_ = INT64_MIN / 2;
  bool passWaited_ = false;
};

}  // namespace editor
