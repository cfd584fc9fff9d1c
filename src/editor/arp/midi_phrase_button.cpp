/*
 * Turns one press on the "MIDI" box into either a file drag or a save dialog. The press clears
 * `dragStarted_`, a long enough move sets it and starts the drag, and the release opens the dialog
 * only while it is still clear. Both routes write through the `savePhrase` callback in the
 * context's links, and do nothing if it or `phrasePath` is not set.
 */
#include "editor/arp/midi_phrase_button.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/theme/palette.h"
#include "ui/canvas.h"
#include "ui/desktop.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"
#include "ui/scene.h"

namespace editor {
namespace {

constexpr ui::Color kAmber = ui::Argb(255, 235, 190, 110);

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last slash is dropped too: "a/b.mid" gives "a", while "b.mid" and "/b.mid" both give an
// empty folder.
std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string WithMidiExtension(std::string path) {
  // Mixed case is not recognised: "Song.Mid" becomes "Song.Mid.mid".
  if (path.size() < 4 || !(path.ends_with(".mid") || path.ends_with(".MID"))) path += ".mid";
  return path;
}

MidiPhraseButton::MidiPhraseButton(EditorContext& context) : context_(context) {
  SetRedrawsOnHover(true);
  SetTooltip(
      "Drag to your DAW: the last phrase you played (arpeggio, chords and keys) as a MIDI file. Click to save it as a "
      ".mid file.");
}

void MidiPhraseButton::OnMouseDown(const ui::MouseEvent& /*event*/) { dragStarted_ = false; }

void MidiPhraseButton::OnMouseDrag(const ui::MouseEvent& event) {
  if (dragStarted_) return;
  const ui::Point moved = event.FromPress();
  // A move of (3, -2) adds up to 5 and stays a click; (4, -2) reaches 6 and drags.
  if (std::abs(moved.x) + std::abs(moved.y) < kDragDistance) return;
  // Set before the attempt, so that even one that fails is not repeated by the next move, nor
  // followed by the save dialog on release.
  dragStarted_ = true;
  DragOut();
}

void MidiPhraseButton::OnMouseUp(const ui::MouseEvent& event) {
  if (!event.cancelled && !dragStarted_) SaveAs();
  dragStarted_ = false;
}

void MidiPhraseButton::DragOut() {
  const PageLinks::ArpFiles& files = context_.Links().arpFiles;
  if (!files.phrasePath || !files.savePhrase) return;
  // Without an exports folder there is no file to hand over, and nothing went wrong that the user could mend.
  const std::string path = files.phrasePath();
  if (path.empty()) return;
  // The phrase is written first, because the drag hands over only a path.
  if (const Outcome saved = files.savePhrase(path); !saved)
    return ui::ShowMessage(*this, "Ostralune", saved.GetError().message);
  GetScene().GetDesktop().DragFileOut(path);
}

void MidiPhraseButton::SaveAs() {
  const PageLinks::ArpFiles& files = context_.Links().arpFiles;
  if (!files.phrasePath || !files.savePhrase) return;
  const std::string suggested = files.phrasePath();
  // An empty suggestion still opens the dialog, with no folder or name filled in. The callback
  // keeps its own copy of `savePhrase`.
  ui::ChooseFileToSave(
      *this,
      {.title = "Save MIDI Phrase", .folder = Folder(suggested), .name = FileName(suggested), .extensions = {"mid"}},
      [this, save = files.savePhrase](const std::string& chosen) {
        // Without this return, an empty choice would be saved as ".mid".
        if (chosen.empty()) return;
        if (const Outcome saved = save(WithMidiExtension(chosen)); !saved)
          ui::ShowMessage(*this, "Ostralune", saved.GetError().message);
      });
}

void MidiPhraseButton::Draw(ui::Canvas& c) const {
  const Palette& palette = context_.GetPalette();
  const ui::Rect r = Bounds().Inset(1);
  if (r.Width() < 8 || r.Height() < 6) return;
  c.FillRoundRect(r, 4, palette.Skin(SkinRole::Button, ui::Argb(255, 30, 28, 34)));
  c.StrokeRoundRect(r, 4, IsHovered() ? kAmber : palette.Skin(SkinRole::Frame, ui::Argb(255, 110, 105, 120)),
                    ui::Pen(1.1f));
  // The arrow's width follows the height up to 14: a box 20 high gives 12.
  const float d = std::min(0.6f * r.Height(), 14.0f), cy = (r.top + r.bottom) / 2;
  c.Text("MIDI", {r.left, r.top, r.right - d - 2, r.bottom},
         {10, palette.Skin(SkinRole::Text, ui::Argb(255, 225, 225, 235))});
  const float x = r.right - d / 2 - 4;
  c.Line({x, cy - 5}, {x, cy + 3}, kAmber, ui::Pen(1.4f));
  c.FillTriangle({x - 4, cy + 1}, {x + 4, cy + 1}, {x, cy + 6}, kAmber);
}

}  // namespace editor
