#include "editor/keys/keyboard_strip.h"

#include "editor/keys/mini_keys.h"
#include "editor/keys/octave_button.h"
#include "editor/keys/wheel.h"
#include "ui/canvas.h"

namespace {

constexpr ui::Rect kStripRect(2, 840, 1588, 904);
constexpr ui::Rect kPitchWheelRect(4, 842, 30, 902), kModWheelRect(34, 842, 60, 902);
constexpr ui::Rect kKeysRect(70, 842, 1588, 902);

class StripPanel final : public ui::Control {
 public:
  explicit StripPanel(const ui::Rect& bounds) : Control(bounds) { SetIgnoresMouse(true); }
  void Draw(ui::Canvas& canvas) const override {
    canvas.FillRoundRect(Bounds(), 9, ui::Rgb(18, 19, 24));
    canvas.StrokeRoundRect(Bounds(), 9, ui::Rgba(50, 52, 58, 80), 1);
  }
};

}  // namespace

KeyboardStrip BuildKeyboardStrip(ui::Control& root, Ostralune& plugin) {
  KeyboardStrip strip;
  strip.panel = &root.Add<StripPanel>(kStripRect);
  strip.pitch = &strip.panel->Add<Wheel>(kPitchWheelRect, Wheel::Kind::Pitch, "PITCH", plugin);
  strip.modulation = &strip.panel->Add<Wheel>(kModWheelRect, Wheel::Kind::Modulation, "MOD", plugin);
  strip.keys = &strip.panel->Add<MiniKeys>(kKeysRect, plugin);
  strip.octaveDown = &root.Add<OctaveButton>(*strip.keys, -1);
  strip.octaveUp = &root.Add<OctaveButton>(*strip.keys, +1);
  strip.octaveDown->SetHidden(true);
  strip.octaveUp->SetHidden(true);
  return strip;
}

void KeyboardStrip::ReleaseHeldInput() const {
  if (keys) keys->ReleaseAll();
  for (Wheel* wheel : {pitch, modulation})
    if (wheel) wheel->Release();
}
