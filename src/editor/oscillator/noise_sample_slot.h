#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/widgets/widget.h"

class NoiseSampleBuf;

namespace editor {

/// .wav, .mp3 or .flac, in any case of letters.
bool IsNoiseSampleFile(const std::string& path);

/// The noise generator's sample as a strip of peaks with two handles for the part it plays. A dropped or chosen audio
/// file becomes the sample, loaded in the background, and the noise plays it; the right-click menu loads or clears.
class NoiseSampleSlot final : public Widget {
 public:
  static constexpr int kSampleNoise = 11;
  static constexpr double kSmallestRegion = 0.01;

  explicit NoiseSampleSlot(EditorContext& context);

  void LoadFile(const std::string& path);
  void PromptLoad();
  /// Pairs (lowest, highest) of the sample per pixel column, none without a sample.
  const std::vector<float>& Peaks() const { return peaks_; }
  const std::string& SampleName() const { return sampleName_; }
  /// A drop held no file that it takes: it says which it takes until the next press or drop.
  bool Refused() const { return refused_; }
  /// The x of the start (0) or end (1) handle.
  float HandleX(int handle) const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnDrop(std::span<const std::string> paths, ui::Point pos) override;
  bool HandlesRightClick() const override { return true; }

 private:
  void RefreshPeaks();
  void FollowLoad();
  /// The handles stand where the region's parameters put them, whoever moved them: undo, a new sound, the host.
  void FollowRegion();
  void DragHandle(float x);
  double Region(int handle) const;

  std::vector<float> peaks_;
  const NoiseSampleBuf* peaksOf_ = nullptr;
  std::shared_ptr<const NoiseSampleBuf> sample_;
  int peaksColumns_ = 0;
  std::string sampleName_;
  int grabbed_ = -1;
  std::pair<double, double> shownRegion_{0, 1};
  bool refused_ = false;
  void SetRefused(bool refused);
  struct Awaited {
    bool waiting = false;
    const void* before = nullptr;  ///< the sample that played when the load began
    int previousType = 0;
  } awaited_;
};

}  // namespace editor
