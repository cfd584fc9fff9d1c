#include "editor/simple/simple_view.h"

#include "editor/simple/simple_overlay.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"

namespace editor {
namespace {

constexpr float kStripHeight = 160, kFootInset = 4, kOverlayGap = 8;

void Place(ui::Control* control, const ui::Rect& rect) {
  if (!control) return;
  control->SetBounds(rect);
  control->SetHidden(false);
}

}  // namespace

void SetSimpleView(const SimpleViewFrame& frame, SimpleViewMemory& memory, bool on, Preferences* preferences) {
  if (preferences) (void)preferences->Set(preference::kSimpleView, on);
  if (frame.showPages) frame.showPages(!on);
  KVSimpleOverlay* overlay = frame.overlay;
  const bool strip = overlay && frame.pitchWheel && frame.modWheel && frame.keys && frame.keyboardPanel;
  if (strip && on) {
    if (!memory.saved) {
      memory.pitchWheel = frame.pitchWheel->Bounds();
      memory.modWheel = frame.modWheel->Bounds();
      memory.keys = frame.keys->Bounds();
      memory.keyboardPanel = frame.keyboardPanel->Bounds();
      memory.saved = true;
    }
    const float w = frame.editorWidth, o = frame.editorHeight - kFootInset, t = o - kStripHeight;
    Place(frame.keyboardPanel, {2, t - 4, w - 2, o + 2});
    Place(frame.octaveUp, {8, t, 64, t + 76});
    Place(frame.octaveDown, {8, t + 84, 64, o});
    Place(frame.pitchWheel, {74, t, 108, o});
    Place(frame.modWheel, {114, t, 148, o});
    Place(frame.keys, {158, t, w - 6, o});
    if (frame.setKeyRange)
      frame.setKeyRange(memory.simpleFirstKey, memory.simpleFirstKey + SimpleViewMemory::kSimpleKeyCount);
    const ui::Rect home = overlay->HomeRect();
    overlay->SetBounds({home.left, home.top, home.right, t - kOverlayGap});
    overlay->ClearLayout();
  } else if (strip && !on && memory.saved) {
    frame.pitchWheel->SetBounds(memory.pitchWheel);
    frame.modWheel->SetBounds(memory.modWheel);
    frame.keys->SetBounds(memory.keys);
    frame.keyboardPanel->SetBounds(memory.keyboardPanel);
    if (frame.firstKey) memory.simpleFirstKey = frame.firstKey();
    if (frame.setKeyRange) frame.setKeyRange(SimpleViewMemory::kFullFirstKey, SimpleViewMemory::kFullEndKey);
    overlay->SetBounds(overlay->HomeRect());
    overlay->ClearLayout();
    memory.saved = false;
  }
  for (ui::Control* button : {frame.octaveDown, frame.octaveUp})
    if (button) button->SetHidden(!on);
  if (overlay) {
    overlay->Show(on);
    if (overlay->IsAttached()) overlay->GetScene().InvalidateAll();
  }
}

}  // namespace editor
