/*
 * Shows a folder's drawings as tiles over an envelope's or an LFO's editor and loads the clicked
 * one into that unit. Becoming visible lists the folder into state_, which the mouse handlers and
 * Draw then share. A press goes through the family's own Click, which names an action, and from
 * there to LoadEntry, ChooseFolder or Close. The folder is held outside the widget, one for each
 * family, so a choice made here reaches another panel of that family when it next lists.
 */
#include "editor/modsources/shape_library_panel.h"

#include "editor/links/param_edits.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "files/wavetables/image_wavetable.h"
#include "model/params/param_families.h"
#include "model/shapes/envelope_nodes.h"
#include "plugin/session/shape_edits.h"
#include "ui/dialogs/choosers.h"

namespace editor {
namespace {

constexpr int kCustomLfoShape = 5;  ///< "Custom" in the LFO's "Shape" menu.
constexpr float kEnvWheelPixels = 26, kLfoWheelPixels = 28;

}  // namespace

ShapeLibraryPanel::ShapeLibraryPanel(EditorContext& context, const ui::Rect& bounds, Family family, int unit)
    : Widget(context, bounds), family_(family), unit_(unit) {}

std::string& ShapeLibraryPanel::Folder() const {
  return family_ == Family::Envelope ? EnvShapeFolder() : LfoShapeFolder();
}

std::string ShapeLibraryPanel::PreferredFolder() const {
  const Preferences* preferences = Context().Links().preferences;
  if (!preferences) return {};
  return preferences->GetLibraryFolderPath(family_ == Family::Envelope ? preference::kEnvShapes
                                                                       : preference::kLfoShapes);
}

ShapeGrid ShapeLibraryPanel::Grid() const {
  return family_ == Family::Envelope ? ShapeGrid::Envelope(Bounds()) : ShapeGrid::Lfo(Bounds());
}

void ShapeLibraryPanel::OnVisibilityChanged(bool visible) {
  // Showing the library changes nothing of the sound: only a loaded shape does.
  if (!visible) return;
  // The preference fills the folder only while none is set, so one chosen earlier in the process
  // outranks it. If the preference gives nothing either, the next showing asks again.
  if (Folder().empty()) Folder() = PreferredFolder();
  List();
}

void ShapeLibraryPanel::List() {
  // The two flags are opposites: an envelope's previews are stretched to 0..1, while an LFO's keep
  // the values they were read with and lose the name prefix.
  state_.Open(ListShapes(Folder(), family_ == Family::Envelope, family_ == Family::Lfo));
  SetDirty();
}

void ShapeLibraryPanel::Close() {
  state_.Close();
  SetHidden(true);
}

void ShapeLibraryPanel::ChooseFolder() {
  ui::ChooseFileToOpen(*this, {.title = "Choose a Shape Folder", .folder = PreferredFolder(), .extensions = {"svg"}},
                       [this](const std::string& path) {
                         if (path.empty()) return;
                         // Used when the chosen path names no folder: an envelope then takes the
                         // path itself as its folder, an LFO the preferred folder.
                         const std::string fallback = family_ == Family::Envelope ? path : PreferredFolder();
                         Folder() = FolderOfChosenFile(path, fallback);
                         List();
                       });
}

bool ShapeLibraryPanel::LoadEntry(int entry) {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes || entry < 0 || entry >= static_cast<int>(state_.entries.size())) return false;
  const ShapeEntry& shape = state_.entries[static_cast<size_t>(entry)];
  // An envelope takes the preview read at listing time, so a file deleted since then still loads.
  // The LFO branch below reads the file again and can fail there.
  if (family_ == Family::Envelope) {
    EnvNodeList nodes = EnvNodeList::Pull(shapes->EnvelopeShape(unit_));
    if (!nodes.LoadShape(shape.preview)) return false;
    // The nodes play in the drawn mode, which the loaded shape chooses.
    shapes->LoadEnvelopeShape(unit_, nodes.Commit());
    return true;
  }
  // The drawing as it is now becomes the LFO's curve, and those very values are what the LFO shows and plays.
  LfoTable values{};
  if (!ImportSvgPathAsWaveform(shape.path, values)) return false;
  // The curve is published before the menu is switched, so "Custom" is not selected while the
  // previous curve is still in place.
  shapes->PublishUserShape(unit_, values);
  if (ParamEdits* params = Context().Links().params)
    params->SetPlain(kLfoIds.shape[static_cast<size_t>(unit_)], kCustomLfoShape);
  return true;
}

void ShapeLibraryPanel::OnMouseDown(const ui::MouseEvent& event) {
  const ShapePanelClick click = family_ == Family::Envelope
                                    ? EnvShapePanel::Click(state_, Bounds(), event.pos)
                                    : LfoShapePanel::Click(state_, Bounds(), event.pos, event.IsRight());
  switch (click.kind) {
    case ShapePanelClick::Close: return Close();
    case ShapePanelClick::ChooseFolder: return ChooseFolder();
    case ShapePanelClick::Load:
      LoadEntry(click.entry);  // a drawing that can no longer be read changes nothing, and the panel closes
      return Close();
    case ShapePanelClick::Nothing: return;
  }
}

void ShapeLibraryPanel::OnMouseOver(const ui::MouseEvent& event) {
  if (state_.Hover(Grid(), event.pos)) SetDirty();
}

void ShapeLibraryPanel::OnMouseOut() {
  if (std::exchange(state_.hover, -1) != -1) SetDirty();
}

bool ShapeLibraryPanel::OnWheel(const ui::WheelEvent& event) {
  if (event.delta == 0) return false;
  state_.Wheel(Grid(), event.delta, family_ == Family::Envelope ? kEnvWheelPixels : kLfoWheelPixels);
  // Scrolling moves the tiles under a pointer that stands still, so the hovered tile is looked up
  // again.
  state_.Hover(Grid(), event.pos);
  SetDirty();
  return true;
}

void ShapeLibraryPanel::Draw(ui::Canvas& canvas) const {
  const ui::Color frame = Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180));
  if (family_ == Family::Envelope) return EnvShapePanel::Draw(canvas, state_, Bounds(), frame);
  // Passing the panel's own right edge tells Draw that no other control covers the header.
  LfoShapePanel::Draw(canvas, state_, Bounds(), Bounds().right, frame);
}

}  // namespace editor
