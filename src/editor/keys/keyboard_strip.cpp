/*
 * Assembles the controls at the foot of the editor and later lets go of whatever they hold. The
 * wheels, the keys and the pad grid are added to a panel under the root, while the two octave
 * buttons go on the root itself. The returned struct carries plain pointers into that tree, so it
 * is usable only as long as those controls live.
 */
#include "editor/keys/keyboard_strip.h"

#include "editor/keys/mini_keys.h"
#include "editor/keys/octave_button.h"
#include "editor/keys/wheel.h"
#include "editor/pages/control_tags.h"
#include "editor/widgets/widget.h"
#include "editor/zones/pad_grid.h"

namespace {

constexpr ui::Rect kStripRect(2, 840, 1588, 904);
constexpr ui::Rect kPitchWheelRect(4, 842, 30, 902), kModWheelRect(34, 842, 60, 902);
constexpr ui::Rect kKeysRect(70, 842, 1588, 902);

class StripPanel final : public editor::Decoration {
 public:
  using Decoration::Decoration;
  void Draw(ui::Canvas& canvas) const override {
    canvas.FillRoundRect(Bounds(), 9, Skin(editor::SkinRole::Panel, ui::Rgb(18, 19, 24)));
    canvas.StrokeRoundRect(Bounds(), 9, Skin(editor::SkinRole::Frame, ui::Rgba(50, 52, 58, 80)), 1);
  }
};

}  // namespace

KeyboardStrip BuildKeyboardStrip(editor::EditorContext& context, ui::Control& root, Ostralune& plugin) {
  KeyboardStrip strip;
  strip.panel = &root.Add<StripPanel>(context, kStripRect);
  strip.pitch = &strip.panel->Add<Wheel>(context, kPitchWheelRect, Wheel::Kind::Pitch, "PITCH", plugin);
  strip.modulation = &strip.panel->Add<Wheel>(context, kModWheelRect, Wheel::Kind::Modulation, "MOD", plugin);
  strip.keys = &strip.panel->Add<MiniKeys>(context, kKeysRect, plugin);
  strip.keys->SetTag(editor::TagOf(editor::ControlTag::MiniKeys));
  // The pads' callback can run after this function has returned, so it captures a copy of the
  // panel pointer and not the local strip.
  ui::Control* panel = strip.panel;
  // The sampler, preferences and editor state are dereferenced below, so those links must be set
  // before the strip is built.
  const editor::PageLinks& links = context.Links();
  editor::PadLinks padLinks{.sampler = *links.sampler,
                            .preferences = *links.preferences,
                            .sendMidi = links.sendMidi,
                            .shownKeys = links.shownKeys,
                            .editorState = *links.editorState};
  strip.pads = &strip.panel->Add<editor::PadGrid>(context, kKeysRect, std::move(padLinks),
                                                  [panel] { editor::ShowPadsOrKeys(*panel, false); });
  strip.pads->Follow(strip.keys);
  // Pads and keys fill the same rectangle, so one of them has to be hidden from the start.
  const bool showPads = strip.pads->Settings().showPads;
  strip.pads->SetHidden(!showPads);
  strip.keys->SetHidden(showPads);
  // The buttons are built with empty bounds, so whatever shows them has to place them too.
  strip.octaveDown = &root.Add<OctaveButton>(context, *strip.keys, -1);
  strip.octaveUp = &root.Add<OctaveButton>(context, *strip.keys, +1);
  strip.octaveDown->SetHidden(true);
  strip.octaveUp->SetHidden(true);
  return strip;
}

void KeyboardStrip::ReleaseHeldInput() const {
  // A default-made strip holds null pointers, and the call then does nothing.
  if (keys) keys->ReleaseAll();
  if (pads) pads->ReleaseAllHeld();
  for (Wheel* wheel : {pitch, modulation})
    if (wheel) wheel->Release();
}
