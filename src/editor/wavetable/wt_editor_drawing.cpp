#include "editor/wavetable/wt_editor.h"

#include <algorithm>

#include "editor/links/param_edits.h"
#include "files/library/wavetable_library.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {

std::string KVWtEditor::StatusText() const {
  if (!session_) return {};
  if (stroke_ && stroke_->OnLayer() && session_->Selected()) {
    constexpr std::size_t kMaxNameCharacters = 63;
    std::string name = LayerDisplayName(*session_->Selected());
    // Cut at a character, not inside one.
    std::size_t characters = 0, at = 0;
    for (; at < name.size(); ++at)
      if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && ++characters > kMaxNameCharacters) break;
    return "EDITING LAYER: " + name.substr(0, at);
  }
  if (session_->Notice() != WtNotice::None) return "\u2022 " + session_->NoticeText();
  // The table is edited, but the oscillator plays something else.
  const int osc = session_->EditOsc();
  const ParamEdits* params = Context().Links().params;
  if (!params || !tables_->IsEditorLive(osc)) return {};
  const int source = params->Index(kOscIds.source[osc]), wave = params->Index(kOscIds.wave[osc]);
  const std::string name = "Not playing: OSC " + std::to_string(osc + 1);
  constexpr std::string_view kHint = ". Edit to play this table, or Load from OSC.";
  if (source == 1 || source == 3 || source == 5) return "\u2022 " + name + " plays a sample" + std::string(kHint);
  // "EditorLive" with no table of the oscillator's own in the engine plays nothing of the editor's either.
  if (wave == kEditorLiveWave && tables_->HasOwnTable(osc)) return {};
  WavetableLibrary* library = Context().Links().wavetables;
  const std::string waveName = library ? library->NameAt(wave) : "Wave " + std::to_string(wave);
  return "\u2022 " + name + " is set to " + waveName + std::string(kHint);
}

void KVWtEditor::DrawHeader(ui::Canvas& canvas, const WtRegions& regions) const {
  const ui::Rect b = Bounds();
  canvas.FillRect({b.left, b.top, b.right, b.top + 40}, ui::Rgb(30, 33, 41));
  canvas.Line({b.left, b.top + 40}, {b.right, b.top + 40}, ui::Rgb(60, 66, 80), 1);
  canvas.Text("WAVETABLE EDITOR", {b.left + 14, b.top, b.left + 170, b.top + 40},
              {14, ui::Rgb(220, 226, 236), ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
  const ui::Rect status{b.left + 684, b.top + 4, b.right - 396, b.top + 36};
  const bool editingLayer = stroke_ && stroke_->OnLayer();
  const std::string text = StatusText();
  // A long layer name or wave name shrinks the line until it fits; only below a legible size is it cut.
  constexpr float kSmallest = 7;
  const float largest = editingLayer ? 12 : 10, width = ui::TextWidth(text, largest);
  const float size = width > status.Width() ? std::max(kSmallest, largest * status.Width() / width) : largest;
  canvas.Text(ui::Ellipsized(text, status.Width(), size), status,
              {size, editingLayer ? ui::Rgb(120, 200, 255) : ui::Rgb(255, 200, 110), ui::Align::Centre,
               ui::VAlign::Middle, ui::Font::Regular, true});
  (void)regions;
}

ui::Rect KVWtEditor::OpaqueArea() const { return open_ && session_ ? Bounds() : ui::Rect(); }

void KVWtEditor::Draw(ui::Canvas& canvas) const {
  if (!open_ || !session_) return;
  auto& self = const_cast<KVWtEditor&>(*this);
  const WtRegions regions = self.Regions();
  const ui::Rect b = Bounds();
  canvas.FillRect(b, ui::Rgb(20, 22, 28));
  DrawHeader(canvas, regions);
  views_.Draw(canvas, b);
  const ui::Rect panel{b.right - 310, b.top + 50, b.right - 10, b.bottom - 10};
  canvas.FillRoundRect(panel, 5, ui::Rgb(27, 30, 37));
  canvas.StrokeRoundRect(panel, 5, ui::Rgb(60, 66, 80), 1);
  const WtPageContext page{self, *self.session_, self.settings_, b, hover_};
  switch (settings_.page) {
    case WtEditorPage::Generate: WtGeneratePage::Draw(canvas, page); break;
    case WtEditorPage::Layers: WtLayersPage::Draw(canvas, page); break;
    case WtEditorPage::Sculpt: WtSculptPage::Draw(canvas, page); break;
    case WtEditorPage::Image: WtImagePage::Draw(canvas, page); break;
    case WtEditorPage::Harmonics: WtHarmonicsPage::Draw(canvas, page); break;
  }
  WtTablePanel::Draw(canvas, page, page.PagesTop() + PageHeight(settings_.page));
  for (const WtRegion& region : regions) DrawRegion(canvas, region, region.rect.Contains(hover_));
  DrawBrushCursor(canvas);
}

// Where a dab would land and how far it would reach: in the top view along its axes, in the perspective view as large
// as the brush looks at the view's zoom.
void KVWtEditor::DrawBrushCursor(ui::Canvas& canvas) const {
  if (rotating_ || scrub_ != Scrub::None) return;
  const WtViewLayout views(Bounds());
  const int view = strokeView_ >= 0                     ? strokeView_
                   : views.perspective.Contains(hover_) ? 0
                   : views.top.Contains(hover_)         ? 1
                                                        : -1;
  if (view < 0) return;
  const ui::Rect rect = view == 0 ? views.perspective : views.top;
  const ui::Point radii = BrushSpotRadii(view, rect, views_.Data().viewZoom, settings_.brushSize);
  const auto clip = canvas.Clip(rect);
  const ui::Rect spot = ui::Rect::Around(hover_, 2 * radii.x, 2 * radii.y);
  const auto alpha = static_cast<uint8_t>(settings_.brushStrength * 110 + 30);
  // A stronger brush shows a denser spot; the outline stays plain to see over a bright surface.
  constexpr uint8_t kOutlineAlpha = 220;
  canvas.FillEllipse(spot, ui::Rgba(255, 255, 255, alpha));
  canvas.StrokeEllipse(spot, ui::Rgba(255, 255, 255, kOutlineAlpha), 1.4f);
  canvas.FillRect(ui::Rect::Around(hover_, 3, 3), ui::Rgb(255, 255, 255));
}

}  // namespace editor
