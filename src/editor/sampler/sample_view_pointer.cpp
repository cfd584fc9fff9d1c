/*
 * Turns presses, drags, the wheel and dropped files into actions on the sample view. OnMouseDown
 * picks one gesture_, OnMouseDrag carries it out and OnMouseUp ends it; meanwhile grabbed_, edge_,
 * selectedPiece_ and pieceDragging_ say what it acts on. A marker drag edits a parameter between
 * Begin and End, and a carried piece can be dropped on a key of the mini keys or the zone matrix.
 * Hovering updates edge_ only while no gesture runs.
 */
#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/text.h"
#include "editor/editor_context.h"
#include "editor/keys/mini_keys.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "editor/sampler/sample_view_parts.h"
#include "editor/sampler/sampler_mode.h"
#include "editor/zones/zone_matrix.h"
#include "editor/zones/zone_selection.h"
#include "files/audio/audio_file.h"
#include "files/instruments/instrument_file.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/undo/undo_history.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"

namespace editor {

// Takes what OnDrop has left over. Two audio files and an instrument, for example, become one
// multisample of the two, and the instrument is ignored.
void SampleView::OpenDroppedFiles(std::span<const std::string> paths) {
  if (!instruments_ || paths.empty()) return;
  // Several audio files make one multisample; otherwise the first file the sampler can load is loaded, and the rest
  // of what was dropped is left alone.
  std::vector<std::string> audio;
  std::string first;
  for (const std::string& path : paths) {
    const bool isAudio = HasAudioExtension(path);
    if (isAudio) audio.push_back(path);
    if (first.empty() && (isAudio || HasInstrumentExtension(path) || EndsWithIgnoreCase(path, ".kvp"))) first = path;
  }
  if (audio.size() > 1) {
    // If the build does not start, the method ends here without showing the notice.
    if (!instruments_->BuildMultisampleFromFiles(audio, FollowSamplerLoad(Context(), audio.front(), true))) return;
    return ShowLoadNotice(Format("Mapping %zu files...", audio.size()));
  }
  // A lone audio file goes before an instrument file, even one that came earlier in the drop.
  if (!audio.empty()) first = audio.front();
  if (first.empty()) return;
  if (!instruments_->StartInstrumentLoad(first, FollowSamplerLoad(Context(), first)))
    return ShowMessage("Another load is under way");
  ShowLoadNotice(std::string(kLoadingNotice));
}

// A preset or a tuning dropped here is opened as anywhere else in the editor; the sampler takes the rest.
void SampleView::OnDrop(std::span<const std::string> paths, ui::Point) {
  const auto& open = Context().Links().openDroppedFile;
  std::vector<std::string> rest;
  for (const std::string& path : paths) {
    const bool whole =
        EndsWithIgnoreCase(path, ".kvxp") || EndsWithIgnoreCase(path, ".scl") || EndsWithIgnoreCase(path, ".tun");
    // A path goes on to the sampler if it has another extension, if no opener is set, or if the
    // opener returns false.
    if (!whole || !open || !open(path)) rest.push_back(path);
  }
  OpenDroppedFiles(rest);
}

// The order of the tests decides who gets the press: live chop first, then the spectrum box, the
// scroll bar, the right button, a Shift pan, and last the pieces or the markers. Returning early
// leaves gesture_ at None, so the drag that follows does nothing.
void SampleView::OnMouseDown(const ui::MouseEvent& event) {
  gesture_ = Gesture::None;
  if (!params_ || !editing_) return;
  if (LiveChopOn()) return PressLiveChop(event);
  if (event.IsLeft() && !ShowsPieces() && SpectrumBox().Contains(event.pos)) {
    spectrumOn_ = !spectrumOn_;
    // The analyser is made at the first switch-on and then kept; clearing it at each toggle stops
    // old levels from showing up again.
    if (spectrumOn_ && !spectrum_) spectrum_ = std::make_unique<OutputSpectrum>();
    if (spectrum_) spectrum_->Clear();
    return SetDirty();
  }
  if (zoom_.IsZoomed() && ScrollBar().Contains(event.pos) && event.IsLeft()) {
    gesture_ = Gesture::Scroll;
    // The press is handled as a first drag, so the view jumps to the clicked place at once.
    return OnMouseDrag(event);
  }
  if (event.IsRight()) {
    // With nothing to offer in a menu, the right button pans instead.
    ui::Menu menu = ContextMenu(event.pos.x);
    if (!menu.items.empty()) return ui::ShowMenu(*this, std::move(menu), event.pos);
    gesture_ = Gesture::Pan;
    return;
  }
  if (!event.IsLeft()) return;
  if (event.mods.shift) {
    gesture_ = Gesture::Pan;
    return;
  }
  if (ShowsPieces()) {
    // Edges are tried before pieces, because a point close to an edge usually lies in a piece too.
    edge_ = EdgeAt(event.pos.x);
    if (edge_.first >= 0) {
      gesture_ = Gesture::Edge;
      SelectPiece(edge_.first);
      return;
    }
    SelectPiece(PieceAt(event.pos.x));
    if (selectedPiece_ < 0) return;
    gesture_ = Gesture::Piece;
    // The press selects and previews the piece; it is not carried until the pointer has moved far
    // enough in OnMouseDrag.
    pieceDragging_ = false;
    if (editing_->Slices().PreviewSlice(selectedPiece_)) FollowPlayhead();
    return;
  }
  grabbed_ = MarkerAt(event.pos.x);
  if (grabbed_ == SampleMarker::None) return;
  gesture_ = Gesture::Marker;
  // Begin needs its End, which OnMouseUp calls for the same marker, also when the gesture was
  // cancelled.
  params_->Begin(kSampleMarkerParams[static_cast<int>(grabbed_)]);
  DragMarker(event);
}

void SampleView::DragMarker(const ui::MouseEvent& event) {
  const ParamId id = kSampleMarkerParams[static_cast<int>(grabbed_)];
  double value = FractionAt(event.pos.x, !event.mods.ctrl);
  // The start and end count within the part of the sample that the zone plays.
  if (grabbed_ == SampleMarker::Start || grabbed_ == SampleMarker::End) value = shown_.RangeValueAt(value);
  // The start stays before the end, and the loop inside them.
  const auto at = [this](SampleMarker m) { return params_->Normalized(kSampleMarkerParams[static_cast<int>(m)]); };
  // A marker stops at its partner and does not push it: with the end at 0.7, dragging the start to
  // 0.8 leaves it at 0.7. Equal values are allowed.
  if (grabbed_ == SampleMarker::Start) value = std::min(value, at(SampleMarker::End));
  if (grabbed_ == SampleMarker::End) value = std::max(value, at(SampleMarker::Start));
  if (grabbed_ == SampleMarker::LoopStart) value = std::min(value, at(SampleMarker::LoopEnd));
  if (grabbed_ == SampleMarker::LoopEnd) value = std::max(value, at(SampleMarker::LoopStart));
  params_->ChangeNormalized(id, value);
  SetDirty();
}

void SampleView::OnMouseDrag(const ui::MouseEvent& event) {
  switch (gesture_) {
    case Gesture::Marker: return DragMarker(event);
    case Gesture::Scroll: {
      const ui::Rect bar = ScrollBar();
      // The pointer's place along the bar as a fraction; a bar without width gives 0 instead of a
      // division by zero.
      zoom_.ScrollTo(bar.Width() > 0 ? (event.pos.x - bar.left) / bar.Width() : 0);
      return SetDirty();
    }
    case Gesture::Pan:
      if (WaveArea().Width() > 0) zoom_.Pan(event.delta.x / WaveArea().Width());
      return SetDirty();
    case Gesture::Edge:
      // Alt holds the pieces apart; otherwise a start takes the end of the piece before along.
      if (editing_->Slices().MoveSliceEdge(edge_.first, edge_.second, FrameAt(event.pos.x), !event.mods.alt)) {
        // The pieces held here are read again after a successful move, so that the next draw shows
        // the new edges.
        ReadPieces();
        SetDirty();
      }
      return;
    case Gesture::Piece: {
      const ui::Point moved = event.FromPress();
      // The distance is the sum of both directions, so 3 across and 4 down count as 7. Once
      // passed, the piece stays carried even if the pointer comes back.
      if (!pieceDragging_ && std::abs(moved.x) + std::abs(moved.y) > kPieceDragDistance) {
        pieceDragging_ = true;
        SetDirty();
      }
      if (pieceDragging_) MarkCarriedPiece(event.pos);
      return;
    }
    case Gesture::None: return;
  }
}

// Gives the key at a point, asking the mini keys first and then the zone matrix, or -1 if neither
// is visible there. A control that is not in the scene yields a null pointer and is skipped.
int SampleView::KeyUnderPointer(ui::Point pos) const {
  ui::Control& root = GetScene().Root();
  if (auto* keys = dynamic_cast<MiniKeys*>(root.FindByTag(TagOf(ControlTag::MiniKeys))))
    if (!keys->IsHidden() && keys->Bounds().Contains(pos)) return keys->KeyAt(pos);
  if (auto* matrix = dynamic_cast<ZoneMatrix*>(root.FindByTag(TagOf(ControlTag::ZoneMatrix))))
    if (!matrix->IsHidden() && matrix->Bounds().Contains(pos)) return matrix->KeyAtX(pos.x);
  return -1;
}

// Shows the selected piece as carried at pos, or ends the carrying when pos is empty.
void SampleView::MarkCarriedPiece(std::optional<ui::Point> pos) {
  BrowserDrag& carried = Context().State<BrowserDrag>();
  // The old position has to be saved before the shared drag state is overwritten, since
  // MarkCarriedMove needs both the old and the new one.
  const std::optional<ui::Point> was = carried.active ? std::optional(carried.pos) : std::nullopt;
  carried.active = pos.has_value();
  carried.landsOnKeys = true;
  carried.label = Format("Piece #%d", selectedPiece_ + 1);
  if (pos) carried.pos = *pos;
  MarkCarriedMove(GetScene().Root().FindByTag(TagOf(ControlTag::ZoneMatrix)), was, pos);
}

void SampleView::DropPiece(ui::Point pos) {
  const int key = KeyUnderPointer(pos);
  if (key < 0 || selectedPiece_ < 0) return;
  int status = 0;
  // An undo step is pushed only if the piece was placed. On failure, status chooses the message,
  // with 1 meaning that a sample is still loading.
  if (editing_->Slices().PlaceSliceOnKey(selectedPiece_, key, &status)) {
    if (UndoHistory* history = Context().Links().history) history->PushMatrixUndoStep(true);
  } else {
    ShowMessage(status == 1 ? "Still loading a sample - drop the piece again in a moment"
                            : "Could not place that piece - slice the sample again");
  }
  // The whole scene is redrawn because the keys and the zone matrix lie outside this view.
  GetScene().InvalidateAll();
}

void SampleView::OnMouseUp(const ui::MouseEvent& event) {
  // Only a held marker and a carried piece are drawn lit while pressed: a click that grabbed neither draws as before.
  const bool lit = grabbed_ != SampleMarker::None || pieceDragging_;
  // End looks up its parameter by grabbed_, so it must run before the reset below.
  if (gesture_ == Gesture::Marker) params_->End(kSampleMarkerParams[static_cast<int>(grabbed_)]);
  // The carried mark goes away on a cancelled release too, but the piece is placed only on a real
  // one.
  if (gesture_ == Gesture::Piece && pieceDragging_) MarkCarriedPiece(std::nullopt);
  if (gesture_ == Gesture::Piece && pieceDragging_ && !event.cancelled) DropPiece(event.pos);
  pieceDragging_ = false;
  gesture_ = Gesture::None;
  grabbed_ = SampleMarker::None;
  if (lit) SetDirty();
}

void SampleView::OnMouseOver(const ui::MouseEvent& event) {
  // While a gesture runs, edge_ must keep naming the edge that was grabbed, whatever the pointer
  // passes over.
  if (gesture_ != Gesture::None) return;
  const std::pair<int, bool> edge =
      ScrollBar().Contains(event.pos) && zoom_.IsZoomed() ? std::pair{-1, false} : EdgeAt(event.pos.x);
  if (edge != edge_) {
    edge_ = edge;
    SetDirty();
  }
}

void SampleView::OnMouseOut() {
  // An edge being dragged stays lit when the pointer leaves the view.
  if (gesture_ == Gesture::None && edge_.first >= 0) {
    edge_ = {-1, false};
    SetDirty();
  }
}

bool SampleView::OnWheel(const ui::WheelEvent& event) {
  if (outline_.Empty()) return false;
  if (event.mods.ctrl) {
    // Ctrl with the wheel toggles snapping and does not zoom.
    snap_ = !snap_;
  } else if (!streamed_) {
    const ui::Rect area = WaveArea();
    if (area.Width() < 1) return false;
    // The pointer's place across the waveform goes along with the wheel's step; the width test
    // above keeps the division sound.
    zoom_.Wheel(event.delta, (event.pos.x - area.left) / area.Width());
  }
  SetDirty();
  return true;
}

// An edge drag keeps its cursor even where the pointer has slipped off the edge.
ui::Cursor SampleView::CursorAt(ui::Point pos) const {
  if (gesture_ == Gesture::Edge || (gesture_ == Gesture::None && EdgeAt(pos.x).first >= 0))
    return ui::Cursor::LeftRight;
  return MarkerAt(pos.x) != SampleMarker::None ? ui::Cursor::LeftRight : ui::Cursor::Arrow;
}

}  // namespace editor
