/*
 * Keeps one window's wavetable editor in step with its edit session, and builds the list of areas
 * that can be clicked. Changes go into the session, whose edit counter shows that the table moved
 * on; FollowSession compares it with the last count seen and copies table, oscillator and frame
 * scope into the views. Tick does this for changes that arrive from elsewhere while the editor is
 * open. Open and Close frame the whole: what Open takes, such as the undo keys, Close gives back.
 */
#include "editor/wavetable/wt_editor.h"

#include <algorithm>

namespace editor {
namespace {

constexpr int kTag = 126;

}  // namespace

// The session exists exactly when `tables` is given, so a check of session_ also covers tables_.
// Without it the editor stays hidden, as Open returns at once.
KVWtEditor::KVWtEditor(EditorContext& context, OscTables* tables)
    : Widget(context, kBounds), session_(tables ? std::make_unique<WtEditSession>(*tables) : nullptr), tables_(tables) {
  SetTag(kTag);
  // Its ground hides the pages: what moves there while it is open, a meter or a scope, is kept beneath it.
  SetCoversBeneath(true);
  SetHidden(true);
}

KVWtEditor::~KVWtEditor() = default;

// May be called while already open, to change the oscillator: the session and views follow, but
// the steps taken once per opening are skipped.
void KVWtEditor::Open(int osc) {
  if (!session_) return;
  // Compared before session_->Open, while EditOsc() still names the previous oscillator, whose
  // wave points must not carry over. The clamp makes an `osc` of 5 compare as 2.
  if (std::clamp(osc, 0, 2) != session_->EditOsc()) ClearWavePoints();
  session_->Open(osc);
  const bool wasOpen = std::exchange(open_, true);
  SetHidden(false);
  if (!wasOpen) {
    // Over whatever came after it; the window puts its own overlays back above it when it is told of the opening.
    BringToFront();
    GetScene().Input().NotePanelPress();
    undoHold_ = Context().Keys().SetUndo([this](bool redo) {
      // As the undo button's click does, the keys end a refusal's notice, which spoke of the state before.
      session_->ClearNotice();
      redo ? session_->Redo() : session_->Undo();
      SetDirty();
      return true;
    });
    // open_ is already true here, so a listener that asks IsOpen() gets the new state. Close keeps
    // the same order.
    if (onOpenChanged) onOpenChanged(true);
  }
  FollowSession();
  SetDirty();
}

// Does nothing when already closed, so onOpenChanged(false) comes once per opening. The session
// object is kept for the next Open.
void KVWtEditor::Close() {
  if (!open_) return;
  // A drag may still be running, and its release may come when the editor is hidden. Without this
  // reset the next opening would start with a slider or stroke still held.
  dragHold_.reset();
  stroke_.reset();
  slider_ = strokeView_ = -1;
  drawingBars_ = rotating_ = wavePan_ = drawing_ = false;
  scrub_ = Scrub::None;
  if (session_) {
    session_->ClearNotice();
    session_->EndEdit();
  }
  open_ = false;
  GetScene().Input().NotePanelPress();
  undoHold_.Release();
  SetHidden(true);
  if (onOpenChanged) onOpenChanged(false);
}

// Works on a closed editor too, which Tick leaves alone, so the view data does not go stale while
// it is hidden.
void KVWtEditor::ReloadDocuments() {
  if (!session_) return;
  session_->FollowPluginResets();
  if (open_) session_->EnsureOscTable();
  FollowSession();
}

void KVWtEditor::FollowSession() {
  if (!session_) return;
  // The table is handed over when the counter has moved, not when merely the selected frame or
  // range differs.
  if (session_->EditCounter() != seenCounter_) {
    seenCounter_ = session_->EditCounter();
    views_.SetTable(session_->Table());
  }
  WtViewData& data = views_.Data();
  // During a brush stroke the points are left alone and pointsCounter_ stays behind, so the first
  // call after the stroke finds the difference and drops them.
  if (!stroke_ && seenCounter_ != pointsCounter_) {
    pointsCounter_ = seenCounter_;
    ClearWavePoints();
  }
  const FrameScope& scope = session_->Scope();
  // Copied on every call, because the scope can change without an edit: SelectFrame writes
  // selFrame and moves no counter itself.
  data.osc = session_->EditOsc();
  data.selFrame = scope.selFrame;
  data.rangeStart = scope.rangeStart;
  data.rangeEnd = scope.rangeEnd;
  data.rangeMode = scope.mode;
  data.frameInScope = scope.Contains(scope.selFrame);
  if (session_->TakeLayersPageRequest()) settings_.page = WtEditorPage::Layers;
  SetDirty();
}

// A table read in the background is installed first, so the counter test at the end sees its edit
// in the same tick. When nothing changed, FollowSession is not called and the tick asks for no
// redraw. While the editor is closed, a finished read is not taken here.
void KVWtEditor::Tick() {
  if (!open_ || !session_) return;
  if (const std::optional<OscTables::ReadTable> read = tables_->TakeReadTable()) InstallReadTable(*read);
  // A sound restored from the host lands between frames: the editor shows its table at once.
  session_->FollowPluginResets();
  session_->EnsureOscTable();
  if (session_->EditCounter() != seenCounter_) FollowSession();
}

// Built anew on each call. The actions capture values of that moment, such as the selected frame,
// so a list kept across a selection change would step from the old frame. Later regions lie above
// earlier ones, which makes the order of the appends matter.
WtRegions KVWtEditor::Regions() {
  WtRegions regions;
  if (!session_) return regions;
  const WtPageContext page{*this, *session_, settings_, Bounds()};
  const auto append = [&](WtRegions more) {
    for (WtRegion& region : more) regions.push_back(std::move(region));
  };
  append(WtHeaderBar::Regions(page));
  append(WtPageTabs::Regions(page));
  switch (settings_.page) {
    case WtEditorPage::Generate: append(WtGeneratePage::Regions(page)); break;
    case WtEditorPage::Layers: append(WtLayersPage::Regions(page)); break;
    case WtEditorPage::Sculpt: append(WtSculptPage::Regions(page)); break;
    case WtEditorPage::Image: append(WtImagePage::Regions(page)); break;
    case WtEditorPage::Harmonics: append(WtHarmonicsPage::Regions(page)); break;
  }
  // The table panel starts where the shown page ends, so its place changes with the page's height.
  append(WtTablePanel::Regions(page, page.PagesTop() + PageHeight(settings_.page)));
  // The frame view's modes, over its top edge.
  const WtViewLayout views(Bounds());
  constexpr std::array<std::string_view, 3> kModes = {"WAVE", "SPECTRUM", "DRAW"};
  constexpr std::array<std::string_view, 3> kModeHelp = {
      "Wave view: the selected frame's waveform, edited with points.",
      "Spectrum view: the selected frame's harmonics, 1 to 1023, drawn and erased directly while you listen.",
      "Draw view: draw the selected frame's waveform freehand; hold Shift for a straight line. Brush Radius spreads "
      "the stroke to nearby frames, Frame Range limits it."};
  for (int j = 0; j < 3; ++j) {
    const float left = views.frame.left + 8 + 78.0f * static_cast<float>(j);
    // The tab's position is cast to the mode, so kModes and kModeHelp must keep the order of
    // WtFrameMode's values. Tabs are 74 wide at a pitch of 78, which leaves 4 between them.
    const auto mode = static_cast<WtFrameMode>(j);
    regions.push_back({{left, views.frame.top + 6, left + 74, views.frame.top + 24},
                       std::string(kModes[j]),
                       kModeHelp[j],
                       [this, mode] { SetFrameMode(mode); },
                       WtRegionLook::Tab,
                       views_.Data().frameMode == mode});
  }
  // The frame strip: its arrows step thirteen frames, a cell selects its frame.
  constexpr std::string_view kHelpStrip =
      "Selects the frame to edit. The wavetable position slider morphs through these 256 frames.";
  constexpr std::string_view kHelpArrows = "Scrolls the frame strip.";
  const int selected = session_->Scope().selFrame, first = WtFrameStrip::FirstFrame(selected);
  regions.push_back({views.stripLeft,
                     {},
                     kHelpArrows,
                     [this, selected] { SelectFrame(selected - WtViewLayout::kStripCells); },
                     WtRegionLook::Plain});
  regions.push_back({views.stripRight,
                     {},
                     kHelpArrows,
                     [this, selected] { SelectFrame(selected + WtViewLayout::kStripCells); },
                     WtRegionLook::Plain});
  for (int k = 0; k < WtViewLayout::kStripCells; ++k)
    regions.push_back(
        {views.StripCell(k), {}, kHelpStrip, [this, frame = first + k] { SelectFrame(frame); }, WtRegionLook::Plain});
  return regions;
}

// Accepts any number and clamps it to the table. Wave points belong to one frame, so they go when
// the frame changes, but choosing the same frame again keeps them. FollowSession is called
// directly because Tick would see no new edit count.
void KVWtEditor::SelectFrame(int frame) {
  if (!session_) return;
  frame = std::clamp(frame, 0, kWtFrames - 1);
  if (frame != session_->Scope().selFrame) ClearWavePoints();
  session_->Scope().selFrame = frame;
  FollowSession();
}

void KVWtEditor::SetPage(WtEditorPage page) {
  settings_.page = page;
  SetDirty();
}

}  // namespace editor
