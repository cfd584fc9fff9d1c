#pragma once

#include <array>
#include <vector>

#include "editor/voice/voice_section.h"

namespace editor {

class Panel;

/// The strip beside the page's columns: the audio-input panel above the chakra figure, and the routing rail in what
/// they leave free.
class SideStrip final : public VoiceSection {
 public:
  explicit SideStrip(EditorContext& context) : VoiceSection(context) {}

  ui::Rect AreaIn(const VoiceFrame& frame) const override;
  void Build(ui::Control& page) override;
  void LayoutIn(const VoiceFrame& frame) override;
  void Layout(const ui::Rect& area) override;
  void Sync() override;
  void ParamChanged(ParamId id) override;

 private:
  VoiceFrameOptions options_;
  Panel *audioPanel_ = nullptr, *chakraPanel_ = nullptr;
  ui::Control *mode_ = nullptr, *inputMeter_ = nullptr, *rail_ = nullptr, *chakraFigure_ = nullptr,
              *chakraOsc_ = nullptr, *chakraVolume_ = nullptr;
  /// The level and the pitch tracker's settings, shown in every mode, then each mode's own.
  std::vector<ui::Control*> base_;
  std::array<std::vector<ui::Control*>, 9> byMode_{};
  bool audioShown_ = false, chakraShown_ = false, railShown_ = false;
};

/// The audio-input mode's own controls, after the base ones; modes 0 to 3 have none.
std::vector<ParamId> AudioInModeParams(int mode);

}  // namespace editor
