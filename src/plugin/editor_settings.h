#pragma once

#include "model/effects/eq_compare.h"
#include "plugin/midi/qwerty_piano.h"

/// What the editor's switches hold for one instance, so that it outlives each opening of the editor. Main thread.
struct EditorSettings {
  QwertyPiano piano;
  /// Clicks on the on-screen keys play notes. Not stored.
  bool playableKeyboard = true;
  bool keyboardHidden = false;
  bool tooltipsOn = true;
  /// It comes back when the editor is built again.
  bool skinEditorShown = false;
  /// Not stored, and dropped with the sound's documents.
  EqCompare eqCompare;
};
