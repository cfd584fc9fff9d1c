#pragma once

namespace editor {

/// The editor-wide tags of the controls that are found from outside the part that made them: by the shell, the
/// key handler, the main menu, the tooltips and the skin editor. Inside a page, a section names its controls by its own
/// handles and needs no tag.
enum class ControlTag : int {
  None = -1,
  Scope = 1,
  MiniKeys = 6,
  WavePopup = 7,
  Pages = 9,
  PresetSelector = 11,
  PresetBrowser = 12,
  SamplerName = 15,
  LissajousPopup = 16,
  WaveBrowser = 17,
  PitchWheel = 18,
  ModWheel = 19,
  SampleView = 21,
  FxPatternEditor = 82,
  WavetableEditor = 126,
  InstrumentBrowser = 127,
  About = 131,
  Preferences = 132,
  SkinEditor = 167,
  PadGrid = 168,
  SimpleOverlay = 231,
  SimpleModeButton = 232,
  FullModeButton = 233,
  KeyboardPanel = 234,
  OctaveDown = 235,
  OctaveUp = 236,
  ShowPadsButton = 169,
  ZoneMatrix = 20,
  RotaryPreview = 181,
};

constexpr int TagOf(ControlTag tag) { return static_cast<int>(tag); }

}  // namespace editor
