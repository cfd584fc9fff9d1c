#pragma once

#include <cstdint>

#include "editor/widgets/widget.h"
#include "model/grain_display.h"

namespace editor {

/// The grains of the granular effect, drawn where they read in its recording: a dot a grain, swelling and fading with
/// its window and lifted by its pan, over a line whose colour follows the effect's pitch. It animates only while
/// grains sound, and takes no pointer.
class GranularDisplay final : public Widget {
 public:
  static constexpr int kFrameMs = 33;

  explicit GranularDisplay(EditorContext& context);

  /// The grains of every rack that sounds through the effect: the master and the four sources.
  GrainDots Grains() const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;

 private:
  std::uint64_t SettingsHash() const;

  std::uint64_t settings_ = 0;
  std::uint32_t grainVersion_ = 0;
  bool showedGrains_ = false;
  GrainDots shownGrains_;  ///< as taken at the tick that last marked the display for them
};

}  // namespace editor
