#pragma once

#include <atomic>
#include <memory>

#include "model/effects/eq_compare.h"
#include "model/shapes/source_curves.h"
#include "plugin/midi/qwerty_piano.h"

/// The tabs chosen on the VOICE page, which the next opening of the editor shows again.
struct VoicePageTabs {
  int env = 0;     ///< 0..5
  int filter = 0;  ///< 0..2
  int osc = 0;     ///< 0..2
  int oscSub = 0;  ///< 0 MAIN, 1 SHAPE & MOD, 2 UNISON, 3 GRANULAR
  int random = 0;  ///< 0..3 the random generators, 4 and 5 the XY pads
  int lfo = 0;     ///< 0..7
};

/// The SAMPLER page's mode, which the next opening of the editor shows again. It is chosen for good when the page
/// first shows: PERFORM for an instrument of several zones and EDIT otherwise. Until then it is what that choice
/// would be, so that the page laid out and drawn while hidden shows what its first showing will.
struct SamplerPageTabs {
  static constexpr int kUnset = -1, kEdit = 0, kPerform = 1;
  int mode = kUnset;
  /// The mode was not chosen by a showing or a load yet: the first showing chooses it again.
  bool provisional = false;
  /// Raised when a load chose another mode; the page lays itself out again on its next tick.
  bool changed = false;
  /// The mode that a load started from the page chose, set by its loading thread once the result is in place and
  /// taken by the page; kUnset between. A load that fails leaves the mode as it was.
  std::shared_ptr<std::atomic<int>> landedMode = std::make_shared<std::atomic<int>>(kUnset);
};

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
  VoicePageTabs voiceTabs;
  SamplerPageTabs samplerTabs;
  /// The shapes that the envelope and LFO editors publish for each other's overlays.
  SourceCurveTables sourceCurves;
};
