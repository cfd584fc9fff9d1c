/*
 * Stores editor documents as lists of shared frames, so that an undo step costs memory only for
 * what changed. Encoding reuses the frames of the previous snapshot, and that sharing lets steps
 * be compared and measured by pointer rather than by sample.
 */
#include "plugin/wavetables/wt_edit_history.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Compares bits, not numbers: 0.0 and -0.0 differ, while identical NaNs match. A null frame never
// matches.
bool SameBytes(const WtFrameRef& frame, const float* samples) {
  return frame && std::memcmp(frame->data(), samples, kWtFrameBytes) == 0;
}

// Counts frames of a whose pointer differs from the one at the same place in b; equal samples in
// separate copies still count.
std::uint64_t UnsharedFrames(const WtFrames& a, const WtFrames* b) {
  std::uint64_t count = 0;
  for (std::size_t f = 0; f < a.size(); ++f)
    if (!b || f >= b->size() || (*b)[f] != a[f]) ++count;
  return count;
}

}  // namespace

bool WtUndoStep::SameAs(const WtUndoStep& other) const {
  if (selectedLayer != other.selectedLayer || layers.size() != other.layers.size()) return false;
  // These compare pointers, so two steps are equal only if their frames were shared when encoded.
  if (tableFrames != other.tableFrames || baseFrames != other.baseFrames) return false;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (!(layers[i].settings == other.layers[i].settings) || layers[i].frames != other.layers[i].frames) return false;
  return true;
}

WtFrames EncodeSnapshotFrames(std::span<const float> table, const WtFrames& previous, std::uint64_t& newBytes) {
  WtFrames frames;
  if (table.size() != kWtTableSamples) return frames;
  frames.reserve(kWtFrames);
  // Without a whole previous snapshot each frame is copied.
  const bool comparable = previous.size() == kWtFrames;
  for (int f = 0; f < kWtFrames; ++f) {
    const float* samples = table.data() + std::size_t{kWtFrameSize} * f;
    if (comparable && SameBytes(previous[f], samples)) {
      frames.push_back(previous[f]);
      continue;
    }
    auto copy = std::make_shared<std::array<float, kWtFrameSize>>();
    std::memcpy(copy->data(), samples, kWtFrameBytes);
    frames.push_back(std::move(copy));
    newBytes += kWtFrameBytes;
  }
  return frames;
}

std::vector<float> DecodeFrames(const WtFrames& frames) {
  std::vector<float> table;
  table.reserve(frames.size() * kWtFrameSize);
  for (const WtFrameRef& frame : frames) table.insert(table.end(), frame->begin(), frame->end());
  return table;
}

const WtLayerStep* MatchingLayer(const WtUndoStep& step, int id, std::size_t position) {
  // Id 0 stands for no id, and only then does position decide. A nonzero id that is not found
  // gives null, even if another layer sits at that position.
  if (id != 0) {
    const auto found = std::ranges::find(step.layers, id, [](const WtLayerStep& layer) { return layer.settings.id; });
    return found == step.layers.end() ? nullptr : &*found;
  }
  return position < step.layers.size() ? &step.layers[position] : nullptr;
}

// One-sided: frames that only b holds are not counted. One changed table frame gives 2048 * 4 =
// 8192 bytes.
std::uint64_t UnsharedBytes(const WtUndoStep& a, const WtUndoStep& b) {
  std::uint64_t frames = UnsharedFrames(a.tableFrames, &b.tableFrames) + UnsharedFrames(a.baseFrames, &b.baseFrames);
  for (std::size_t i = 0; i < a.layers.size(); ++i) {
    const WtLayerStep* match = MatchingLayer(b, a.layers[i].settings.id, i);
    frames += UnsharedFrames(a.layers[i].frames, match ? &match->frames : nullptr);
  }
  return frames * kWtFrameBytes;
}

// The newest step is at the back, so trimming starts at the front: a 33rd step pushes out the
// first. The total is summed anew after each removal.
void WtEditHistory::PushUndo(int osc, WtUndoStep step) {
  std::vector<WtUndoStep>& steps = Undo(osc);
  steps.push_back(std::move(step));
  const auto total = [&] {
    return std::accumulate(steps.begin(), steps.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const WtUndoStep& s) { return sum + s.byteSize; });
  };
  while (steps.size() > kMaxSteps || (steps.size() > 1 && total() > kMaxBytes)) steps.erase(steps.begin());
}

void WtEditHistory::Clear(int osc) {
  Undo(osc).clear();
  Redo(osc).clear();
  // Lets go of the last shared frames too, so the next snapshot copies everything afresh.
  LastSnapshot(osc) = {};
}
