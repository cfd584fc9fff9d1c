/*
 * Switches the editor between its full pages and the simple view, rearranging the keyboard strip
 * to suit. SimpleViewMemory carries the strip's full-view places from switching on to switching
 * off, so both calls need the same one. SimpleViewRect serves both the real and the advance
 * layout, which keeps the two in agreement.
 */
#include "editor/simple/simple_view.h"

#include "editor/editor_size.h"
#include "editor/simple/simple_overlay.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"

namespace editor {
namespace {

constexpr float kStripHeight = 160, kFootInset = 4, kOverlayGap = 8;

void Place(ui::Control* control, const ui::Rect& rect, bool shown = true) {
  if (!control) return;
  control->SetBounds(rect);
  control->SetHidden(!shown);
}

}  // namespace

ui::Rect SimpleViewRect(const SimpleViewFrame& frame) {
  if (!frame.overlay) return {};
  const ui::Rect home = frame.overlay->HomeRect();
  if (frame.keyboardHidden) return home;
  // Ends a gap above the strip: at an editor height of 900 the strip runs from 736 to 896 and the
  // view ends at 728.
  return {home.left, home.top, home.right, frame.editorHeight - kFootInset - kStripHeight - kOverlayGap};
}

void LayOutSimpleViewAhead(const SimpleViewFrame& frame) {
  KVSimpleOverlay* overlay = frame.overlay;
  if (!overlay || overlay->IsShown()) return;
  overlay->SetBounds(SimpleViewRect(frame));
  overlay->LayOutHidden();
}

void SetSimpleView(const SimpleViewFrame& frame, SimpleViewMemory& memory, bool on, Preferences* preferences) {
  if (preferences) (void)preferences->Set(preference::kSimpleView, on);
  if (frame.showPages) frame.showPages(!on);
  // The simple view always plays from its keys.
  if (frame.pads) {
    if (frame.keys) frame.keys->SetHidden(!on && frame.padsChosen);
    frame.pads->SetHidden(on || !frame.padsChosen);
  }
  KVSimpleOverlay* overlay = frame.overlay;
  const bool strip = overlay && frame.pitchWheel && frame.modWheel && frame.keys && frame.keyboardPanel;
  if (strip && on) {
    // When switched on again, the strip already has its simple layout. Saving now would overwrite
    // the full view's places, so only the first key is read back.
    if (memory.saved) {
      if (frame.firstKey) memory.simpleFirstKey = frame.firstKey();
    } else {
      memory.pitchWheel = frame.pitchWheel->Bounds();
      memory.modWheel = frame.modWheel->Bounds();
      memory.keys = frame.keys->Bounds();
      memory.keyboardPanel = frame.keyboardPanel->Bounds();
      memory.saved = true;
    }
    // A hidden strip is placed as it will show, at the foot of the editor at its full height.
    const float height = frame.keyboardHidden ? kEditorHeight : frame.editorHeight;
    const float w = frame.editorWidth, o = height - kFootInset, t = o - kStripHeight;
    const bool shown = !frame.keyboardHidden;
    Place(frame.keyboardPanel, {2, t - 4, w - 2, o + 2}, shown);
    Place(frame.octaveUp, {8, t, 64, t + 76}, shown);
    Place(frame.octaveDown, {8, t + 84, 64, o}, shown);
    Place(frame.pitchWheel, {74, t, 108, o});
    Place(frame.modWheel, {114, t, 148, o});
    Place(frame.keys, {158, t, w - 6, o});
    // The end is exclusive: from first key 48 the range is 48 to 85, which makes 37 keys.
    if (frame.setKeyRange)
      frame.setKeyRange(memory.simpleFirstKey, memory.simpleFirstKey + SimpleViewMemory::kSimpleKeyCount);
    // Laid out anew only where its place changed: else the picture drawn ahead of it serves.
    overlay->SetBounds(SimpleViewRect(frame));
  } else if (strip && !on && memory.saved) {
    // Reached only after a switch on has saved the places, so switching off without one leaves the
    // strip where it is.
    frame.pitchWheel->SetBounds(memory.pitchWheel);
    frame.modWheel->SetBounds(memory.modWheel);
    frame.keys->SetBounds(memory.keys);
    frame.keyboardPanel->SetBounds(memory.keyboardPanel);
    // Read before the full range is set, which would replace the first key that the next switch on
    // returns to.
    if (frame.firstKey) memory.simpleFirstKey = frame.firstKey();
    if (frame.setKeyRange) frame.setKeyRange(SimpleViewMemory::kFullFirstKey, SimpleViewMemory::kFullEndKey);
    memory.saved = false;
  }
  // Runs even when other parts of the strip are missing, so the octave buttons do not linger in
  // the full view.
  for (ui::Control* button : {frame.octaveDown, frame.octaveUp})
    if (button) button->SetHidden(!on || frame.keyboardHidden);
  if (overlay) {
    overlay->Show(on);
    if (overlay->IsAttached()) overlay->GetScene().InvalidateAllButKept();
  }
  // Comes after the overlay is hidden, because the call returns at once while it is shown.
  if (!on) LayOutSimpleViewAhead(frame);
}

}  // namespace editor
