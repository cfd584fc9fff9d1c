#pragma once

#include <array>

#include "editor/passes/gl_spectrum.h"
#include "editor/widgets/widget.h"

namespace editor {

/// The outline of the scope and of the Lissajous view beside it, before the skin has its say.
inline constexpr ui::Color kScopeFrameColour = ui::Argb(190, 72, 190, 165);

/// Each bin the mean of its neighbours within seven bins, weighed by a bell of 2.5 bins.
void SmoothSpectrumBins(std::span<const float, 256> input, std::span<float, 256> output);

/// The scope's level bars: RMS taken at once when it rises and followed over 0.3 s when it falls; peaks held for a
/// second and then falling 20 dB a second.
struct ScopeLevels {
  std::array<float, 2> rms{}, peak{}, held{};

  void Update(std::array<float, 2> newPeak, std::array<float, 2> newRms, float seconds);
  void Decay(float seconds) { Update({}, {}, seconds); }
};

/// The header's live view of the output: its spectrum with falling bars and peak lines, the channels' levels, a CLIP
/// light and the mid signal's waveform. It animates while the output sounds and for as long as its bars fall, then
/// stops drawing.
class OutputScope : public Widget {
 public:
  static constexpr int kFrames = 256;

  OutputScope(EditorContext& context, const ui::Rect& bounds);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

  bool Active() const { return active_; }
  const ScopeLevels& Levels() const { return levels_; }

 private:
  /// Where the level bars and the wave are drawn, in sixteenths of a unit, a level too low to show as -1: a change
  /// smaller than that would draw them again as they stand.
  struct Look {
    std::array<int, 4> levels{};
    std::array<int, kFrames> wave{};
    bool operator==(const Look&) const = default;
  };

  using Bins = std::array<float, GLSpectrum::kBins>;

  /// Takes the blocks that the audio thread queued; true when the newest one sounded.
  bool Receive(float seconds);
  /// `draws` is how many of its paced draws the time since the last tick holds.
  void Animate(bool fresh, float seconds, int draws);
  /// Takes what the tick found for drawing where it would change the picture; true when it did.
  bool TakeShown(int64_t nowMs);
  Look LookOf(const ScopeLevels& levels, const std::array<float, kFrames>& wave) const;
  /// The spectrum's bins as drawn.
  Bins Held(const Bins& bins) const;
  ui::Rect SpectrumBox() const;
  float LevelX(float level) const;
  float WaveY(float value) const;
  ui::Rect ClipBox() const;

  std::array<float, kFrames> left_{}, right_{};
  std::array<float, GLSpectrum::kBins> bars_{}, peaks_{}, smoothBars_{}, smoothPeaks_{};
  ScopeLevels levels_;
  float gain_ = 1;
  // What the scope draws, as taken at the tick that last marked it: the blocks arrive every frame, the pictures are
  // paced, and a repaint of a neighbour between two such ticks draws the scope as the window shows it.
  ScopeLevels shownLevels_;
  std::array<float, kFrames> shownWave_{};
  Bins shownBars_{}, shownPeaks_{};
  int framesSinceMessage_ = 1000;
  int64_t lastTickMs_ = -1;
  uint64_t seenBlocks_ = 0;
  bool clipShown_ = false;
  int64_t blocksSeenAtMs_ = 0;
  bool active_ = false;
  GLSpectrum spectrum_;
};

}  // namespace editor
