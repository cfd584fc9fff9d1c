/*
 * Lets the copies of a unison stack play warped cycles from up to four slots, blended with the
 * plain table. In each chunk `Mix` moves the warp's share, renews the slots that are due, advances
 * the fades and then writes the copies' weights. Three fades multiply: warped against plain, new
 * clusters against previous ones, and each slot's new cycle against its last. `Attach` comes
 * first, since the slots render into its memory.
 */
#include "engine/voice/spectral/spectral_lane.h"

#include <utility>

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

bool HasMember(const UnisonClusters& clusters, int cluster) {
  return std::ranges::find(clusters, cluster) != clusters.end();
}

}  // namespace

SpectralLane::Places::Places(const UnisonStack& stack) : count(stack.Plan().count) {
  for (int copy = 0; copy < count; ++copy) {
    increments[copy] = stack.PlainIncrement(copy);
    positions[copy] = stack.State(copy).position;
  }
}

void SpectralLane::Attach(float* memory, int lane) {
  for (int slot = 0; slot < kMaxClusters; ++slot) {
    // Lane 2 gives its slots 0.5, 0.75, 0 and 0.25, so slots that start together wait for
    // different times.
    const float stagger = static_cast<float>((lane + slot) % kMaxClusters) / kMaxClusters;
    slots_[slot].Attach(memory + slot * SpectralSlot::kFloats, stagger);
  }
  Reset();
}

void SpectralLane::Reset() {
  ForgetCycles();
  starting_ = true;
}

void SpectralLane::ForgetCycles() {
  for (SpectralSlot& slot : slots_) slot.Forget();
  clustered_ = wide_ = false;
  clusterFade_ = 1;
}

void SpectralLane::Mix(const SpectralChunk& chunk, UnisonStack& stack, float bandwidth) {
  const float target = chunk.on ? 1 : 0;
  // On a fresh start the share counts as already at its target, so nothing fades in or out.
  const float shareBefore = std::exchange(starting_, false) ? target : share_;
  share_ = MoveTowards(shareBefore, target, chunk.elapsed);
  if (share_ == 0) {
    if (clustered_) ForgetCycles();
    return stack.MixTable(chunk.table, bandwidth);
  }

  const bool renewed = chunk.on && RenewSlots(chunk, stack, bandwidth);
  // `AdvanceFades` has to stay the first operand: behind one that is true it would be skipped, and
  // the fades would stand still.
  const bool changes = AdvanceFades(chunk.elapsed) || renewed || share_ != shareBefore;
  for (int copy = 0; copy < stack.Plan().count; ++copy) {
    FrameMix& mix = stack.TakeOverMix(copy);
    if (changes || mix.IsEmpty())
      MixCopy(chunk, stack, copy, bandwidth);
    else
      mix.Hold();
  }
}

void SpectralLane::ClusterUnisonVoices(const SpectralChunk& chunk, const Places& places) {
  wide_ = IsWideStack(places.Increments(), wide_);
  UnisonClusters clusters{};
  if (wide_)
    clusters = ClusterByPitch(places.Increments());
  else if (chunk.spectralUnison)
    clusters = ClusterByPosition(places.Positions(), chunk.table.Table()->FrameCount());

  previousClusters_ = clustered_ ? clusters_ : clusters;
  clusters_ = clusters;
  clustered_ = true;
  clusterFade_ = 0;
  for (int cluster = 0; cluster < kMaxClusters; ++cluster) {
    // A slot forgotten here renders at once when a cluster needs it again, and does not fade from
    // a stale cycle. Slots of the previous clusters stay, as they still fade out.
    if (!HasMember(clusters_, cluster) && !HasMember(previousClusters_, cluster)) slots_[cluster].Forget();
  }
}

/// True when a cycle has changed.
bool SpectralLane::RenewSlots(const SpectralChunk& chunk, const UnisonStack& stack, float bandwidth) {
  if (clusterFade_ == 1) ClusterUnisonVoices(chunk, Places(stack));
  bool renewed = false;
  for (int cluster = 0; cluster < kMaxClusters; ++cluster) {
    if (!slots_[cluster].IsDue() || !HasMember(clusters_, cluster)) continue;
    const SpectralKey key = KeyOf(cluster, chunk, Places(stack), bandwidth);
    renewed |= slots_[cluster].Renew(*chunk.table.Table(), key, chunk.renderer);
  }
  return renewed;
}

SpectralKey SpectralLane::KeyOf(int cluster, const SpectralChunk& chunk, const Places& places, float bandwidth) const {
  float positionSum = 0, members = 0, fastest = 0;
  for (int copy = 0; copy < places.count; ++copy) {
    if (clusters_[copy] != cluster) continue;
    positionSum += places.positions[copy];
    fastest = Max(fastest, places.increments[copy]);
    ++members;
  }
  // The count can fall between two sortings and leave a cluster without copies. The fastest copy
  // of the whole stack then sets the band limit, as it does in a narrow stack.
  if (!wide_ || members == 0) fastest = std::ranges::max(places.Increments());
  return {.tableSerial = chunk.tableSerial,
          .position = chunk.spectralUnison && members > 0 ? positionSum / members : places.positions[0],
          .warp = {chunk.kind, chunk.amount, fastest / chunk.sourceIncrement},
          .increment = fastest * bandwidth};
}

/// True when any weight changes in this chunk.
bool SpectralLane::AdvanceFades(float elapsed) {
  // Read before the step, so that the chunk which completes the fade still counts as a change and
  // the final weights get written.
  bool fades = clusterFade_ < 1 && clusters_ != previousClusters_;
  clusterFade_ = Min(clusterFade_ + elapsed, 1);
  for (SpectralSlot& slot : slots_) fades |= slot.Advance(elapsed);
  return fades;
}

void SpectralLane::MixCopy(const SpectralChunk& chunk, UnisonStack& stack, int copy, float bandwidth) const {
  FrameMix& mix = stack.TakeOverMix(copy);
  mix.Begin(chunk.table.IsChanging());
  // The weights add up to 1: with a share of 0.5 and a cluster fade of 0.25 they are 0.125, 0.375
  // and, for the table, 0.5.
  slots_[clusters_[copy]].AddFrames(mix, share_ * clusterFade_);
  slots_[previousClusters_[copy]].AddFrames(mix, share_ * (1 - clusterFade_));
  if (share_ == 1) return;

  MipChoice mip;
  mip.Follow(stack.PlainIncrement(copy) * bandwidth);
  chunk.table.AddFrames(mix, stack.State(copy).position, mip, 1 - share_);
}

}  // namespace kvnode
