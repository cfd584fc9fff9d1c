/*
 * Holds a drawn envelope as a plain node list between Pull, which copies the stored shape in and
 * clamps its indices, and Commit, which returns a normalised copy. The pointer edits and
 * whole-shape commands change the list in place, and some of them leave levels unclamped until
 * Commit. Sustain and loop positions are indices into the list, so inserting or deleting a node
 * has to shift them as well. LoadShape builds a new list from sampled levels by simplifying them
 * first and thinning the result.
 */
#include "model/shapes/envelope_nodes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The farthest a dropped point may lie from its chord, measured where both axes run 0..1.
constexpr float kShapeTolerance = 0.02f;
constexpr float kShapeLength = 4;  ///< Time units that a loaded drawing spans.
constexpr int kAdsrNodes = 4;

struct Point {
  float x, y;
};

/// The points that a drawing keeps within the tolerance, by Ramer-Douglas-Peucker, first and last included.
std::vector<Point> Simplify(const std::vector<Point>& p) {
  // Needs at least one point, since both ends are marked at once; LoadShape passes eight or more.
  std::vector<bool> keep(p.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<size_t, size_t>> stack{{0, p.size() - 1}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    const float dx = p[b].x - p[a].x, dy = p[b].y - p[a].y;
    // The small term keeps the division below finite when both ends of the run coincide.
    const float chord = std::hypot(dx, dy) + 1e-9f;
    // Index 0 can stand for "none", because an inner point always has a higher index.
    size_t worst = 0;
    float farthest = kShapeTolerance;
    for (size_t i = a + 1; i < b; ++i) {
      // The cross product over the chord length is the perpendicular distance. For a chord from
      // (0, 0) to (1, 0), the point (0.5, 0.1) gives 0.1, so it is kept.
      const float d = std::abs((p[i].x - p[a].x) * dy - (p[i].y - p[a].y) * dx) / chord;
      if (d > farthest) farthest = d, worst = i;
    }
    if (worst == 0) continue;
    keep[worst] = true;
    stack.push_back({a, worst});
    stack.push_back({worst, b});
  }
  std::vector<Point> kept;
  for (size_t i = 0; i < p.size(); ++i)
    if (keep[i]) kept.push_back(p[i]);
  return kept;
}

/// Drops the inner points whose neighbours lie closest together until at most `limit` remain.
void Thin(std::vector<Point>& p, size_t limit) {
  // The limit must be at least 2, so that index 1 is an inner point whenever one is dropped. On a
  // tie the earliest goes.
  while (p.size() > limit) {
    size_t drop = 1;
    for (size_t i = 2; i + 1 < p.size(); ++i)
      if (p[i + 1].x - p[i - 1].x < p[drop + 1].x - p[drop - 1].x) drop = i;
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(drop));
  }
}

}  // namespace

EnvNodeList EnvNodeList::Pull(const MultiPointEnvData& data) {
  EnvNodeList list;
  const int n = std::clamp(data.count, kMinEnvNodes, kMaxEnvNodes);
  list.nodes_.assign(data.nodes.begin(), data.nodes.begin() + n);
  list.sustain_ = std::clamp(data.sustainIndex, 0, n - 1);
  list.loopOn_ = data.loopOn;
  list.loopStart_ = std::clamp(data.loopStart, 0, n - 1);
  list.loopEnd_ = std::clamp(data.loopEnd, 0, n - 1);
  // A start on the last node leaves start and end equal: with 4 nodes, start 3 and end 0 give end
  // 3, which `EnvLoopPlays` refuses.
  if (list.loopStart_ >= list.loopEnd_) list.loopEnd_ = std::min(list.loopStart_ + 1, n - 1);
  return list;
}

void EnvNodeList::Normalise() {
  // Runs from left to right, so each node is pushed off a predecessor that is already corrected:
  // times 0, 0.5, 0.5, 0.2 become 0, 0.5, 0.501, 0.502.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    EnvNode& node = nodes_[i];
    // NaN would pass through std::clamp unchanged, hence the finite test before it.
    node.level = std::clamp(std::isfinite(node.level) ? node.level : 0.0f, 0.0f, 1.0f);
    node.curve = std::clamp(std::isfinite(node.curve) ? node.curve : 0.0f, -1.0f, 1.0f);
    if (i == 0) {
      node.time = 0;
    } else {
      const float earliest = nodes_[i - 1].time + kMinGap;
      node.time = std::isfinite(node.time) ? std::max(node.time, earliest) : earliest;
    }
  }
}

MultiPointEnvData EnvNodeList::Commit() const {
  // Works on a copy, so the list being edited keeps its raw values.
  EnvNodeList normal = *this;
  normal.Normalise();
  MultiPointEnvData data;
  const int n = std::min(normal.Count(), kMaxEnvNodes);
  std::copy_n(normal.nodes_.begin(), n, data.nodes.begin());
  data.count = n;
  data.sustainIndex = std::clamp(sustain_, 0, std::max(n - 1, 0));
  data.loopStart = std::clamp(loopStart_, 0, std::max(n - 1, 0));
  data.loopEnd = std::clamp(loopEnd_, 0, std::max(n - 1, 0));
  data.loopOn = loopOn_;
  return data;
}

float EnvNodeList::TimeSpan() const { return nodes_.empty() ? 0.5f : std::max(0.5f, nodes_.back().time * 1.2f); }

int EnvNodeList::Insert(float time, float level) {
  if (Count() >= kMaxEnvNodes) return -1;
  // Starting at 1 keeps the first node first. A node at an equal time ends up after the new one.
  int at = 1;
  while (at < Count() && nodes_[static_cast<size_t>(at)].time < time) ++at;
  nodes_.insert(nodes_.begin() + at, EnvNode{time, level, 0, EnvStageLabel::None});
  for (int* index : {&sustain_, &loopStart_, &loopEnd_})
    if (*index >= at) ++*index;
  return at;
}

// Runs after the erase, so Count() is already the smaller number. If the sustain node itself went,
// its index now names the node that followed it, or the new last one.
void EnvNodeList::NodeRemovedAt(int node) {
  if (sustain_ > Count() - 1) {
    sustain_ = Count() - 1;
  } else if (sustain_ > node) {
    --sustain_;
  }
  if (loopStart_ > node) --loopStart_;
  if (loopEnd_ > node) --loopEnd_;
}

bool EnvNodeList::Delete(int node) {
  if (Count() < 3 || !Has(node)) return false;
  nodes_.erase(nodes_.begin() + node);
  NodeRemovedAt(node);
  return true;
}

void EnvNodeList::CycleLabel(int node) {
  if (!Has(node)) return;
  EnvStageLabel& label = nodes_[static_cast<size_t>(node)].label;
  // Relies on the declared order of the labels, with R as the last.
  label = label == EnvStageLabel::R ? EnvStageLabel::None : static_cast<EnvStageLabel>(static_cast<int>(label) + 1);
}

void EnvNodeList::Move(int node, float time, float level) {
  if (!Has(node)) return;
  EnvNode& n = nodes_[static_cast<size_t>(node)];
  n.level = level;
  if (node == 0) return;
  // The upper bound is applied last and wins when the neighbours are less than two gaps apart, so
  // the node never passes the next one.
  const float upper = node + 1 < Count() ? nodes_[static_cast<size_t>(node) + 1].time - kMinGap : kLastNodeLimit;
  n.time = std::min(upper, std::max(time, nodes_[static_cast<size_t>(node) - 1].time + kMinGap));
}

void EnvNodeList::SetCurve(int node, float curve) {
  if (Has(node)) nodes_[static_cast<size_t>(node)].curve = std::clamp(curve, -1.0f, 1.0f);
}

void EnvNodeList::SetSustain(int node) {
  if (Has(node)) sustain_ = node;
}

// The inner max keeps the upper bound from falling below 0, as std::clamp requires.
void EnvNodeList::DragLoopStart(int node) { loopStart_ = std::clamp(node, 0, std::max(loopEnd_ - 1, 0)); }

void EnvNodeList::DragLoopEnd(int node) {
  const int sustain = sustain_ < 0 || sustain_ >= Count() ? Count() - 1 : sustain_;
  // When the sustain node is not after the start, the end rests right behind the start: start 2
  // and sustain 1 give end 3, a loop that does not play.
  loopEnd_ = std::min(std::max(node, loopStart_ + 1), std::max(loopStart_ + 1, sustain));
}

void EnvNodeList::LoopStartHere(int node) {
  if (!Has(node)) return;
  // The start stops one node short of the last, to leave a node for the end. The end moves only if
  // the start has reached it.
  loopStart_ = std::clamp(node, 0, std::max(Count() - 2, 0));
  if (loopStart_ >= loopEnd_) loopEnd_ = std::min(loopStart_ + 1, Count() - 1);
  loopOn_ = true;
}

void EnvNodeList::LoopEndHere(int node) {
  if (!Has(node)) return;
  loopEnd_ = std::clamp(node, 1, std::max(Count() - 1, 1));
  if (loopStart_ >= loopEnd_) loopStart_ = std::max(loopEnd_ - 1, 0);
  loopOn_ = true;
}

void EnvNodeList::ToggleLoop() {
  loopOn_ = !loopOn_;
  // A range that is still valid is kept when the loop comes back on.
  if (loopOn_ && (loopStart_ < 0 || loopStart_ >= loopEnd_ || loopEnd_ > Count() - 1)) {
    loopStart_ = 0;
    loopEnd_ = std::min(std::max(sustain_, 1), Count() - 1);
  }
}

void EnvNodeList::ResetSustain() { sustain_ = std::max(Count() - 2, 0); }

void EnvNodeList::Reset() {
  nodes_ = {{0, 0}, {0.1f, 1}, {0.5f, 0.7f}, {1.0f, 0}};
  sustain_ = 2;
  adsrAdded_ = false;
}

bool EnvNodeList::AddAdsrStage() {
  if (Count() + kAdsrNodes > kMaxEnvNodes) return false;
  if (nodes_.empty()) nodes_.push_back({0, 0});
  // The old shape counts as one part per four nodes, and the new stages take one more part. Four
  // nodes ending at 1 give a squeeze of 1/2: they now end at 0.5, and the stages fill 2 to 4.
  const int a = std::max(1, Count() / 4);
  const float squeeze = static_cast<float>(a) / static_cast<float>(a + 1);
  // The new stages end where the shape ended, or at 4: so a shape longer than 4 keeps its nodes in order.
  const float end = std::max(kShapeLength, nodes_.back().time);
  for (EnvNode& node : nodes_) node.time *= squeeze;
  const float from = end * squeeze, room = end - from;
  // S repeats the level of D, because a segment ending at an S node holds the level before it.
  constexpr struct {
    float at, level;
    EnvStageLabel label;
  } kStages[] = {{0.15f, 1, EnvStageLabel::A},
                 {0.4f, 0.55f, EnvStageLabel::D},
                 {0.65f, 0.55f, EnvStageLabel::S},
                 {0.95f, 0, EnvStageLabel::R}};
  for (const auto& stage : kStages) nodes_.push_back({room * stage.at + from, stage.level, 0, stage.label});
  nodes_.back().time = end;
  sustain_ = Count() - 1;
  adsrAdded_ = true;
  return true;
}

void EnvNodeList::Smooth() {
  if (Count() < 3) return;
  // The means read this copy; otherwise each would include a left neighbour that is already
  // smoothed. Levels 0, 1, 0 give 0.5 in the middle.
  const std::vector<EnvNode> before = nodes_;
  for (size_t i = 1; i + 1 < nodes_.size(); ++i)
    nodes_[i].level = (before[i - 1].level + 2 * before[i].level + before[i + 1].level) / 4;
}

void EnvNodeList::Normalize() {
  float largest = 0;
  for (const EnvNode& node : nodes_) largest = std::max(largest, std::abs(node.level));
  // A nearly silent shape stays as it is, which also avoids dividing by zero.
  if (largest < 0.001f) return;
  for (EnvNode& node : nodes_) node.level = std::clamp(node.level / largest, -1.0f, 1.0f);
}

void EnvNodeList::Invert() {
  for (EnvNode& node : nodes_) node.level = 1 - node.level;
}

bool EnvNodeList::LoadShape(std::span<const float> values) {
  const size_t n = values.size();
  // Refused before anything changes; it also keeps n - 1 above zero for the division below.
  if (n <= 7) return false;
  std::vector<Point> points(n);
  for (size_t i = 0; i < n; ++i)
    points[i] = {static_cast<float>(i) / static_cast<float>(n - 1), std::clamp(values[i], 0.0f, 1.0f)};
  std::vector<Point> kept = Simplify(points);
  Thin(kept, kMaxShapeNodes);
  nodes_.clear();
  for (const Point& p : kept) nodes_.push_back({p.x * kShapeLength, p.y, 0, EnvStageLabel::None});
  nodes_.front().time = 0;
  sustain_ = Count() - 1;
  adsrAdded_ = false;
  // The loop indices keep their old values; ToggleLoop replaces them if they do not fit the new
  // list.
  loopOn_ = false;
  return true;
}
