/*
 * Turns raw frames into an oscillator's table and publishes it, with a content hash to recognise
 * tables it already has. The mutex guards the remembered entries and covers building and
 * publishing.
 */
#include "model/wavetable/sample_slots.h"

#include <bit>

namespace {

bool IsSlot(int slot) { return slot >= 0 && slot < SampleSlots::kSlots; }

std::uint64_t ContentHash(std::span<const float> frames, const WavetableOptions& options) {
  constexpr std::uint64_t kStart = 0x14650FB0739D0383, kPrime = 0x100000001B3;
  std::uint64_t hash = kStart;
  const auto add = [&hash](std::uint64_t word) { hash = (hash ^ word) * kPrime; };
  add(frames.size() / kWaveFrameSize);
  add(options.harmonicLimit);
  add(options.keepDc);
  add(options.rawLevel0);
  for (const float sample : frames) add(std::bit_cast<std::uint32_t>(sample));
  return hash;
}

}  // namespace

void SampleSlots::Store(int slot, std::span<const float> frames, WavetableOptions options) {
  // Drops an incomplete last frame: 5000 samples become 4096.
  frames = frames.first(std::min<std::size_t>(frames.size() / kWaveFrameSize, kMaxFrames) * kWaveFrameSize);
  if (!IsSlot(slot) || frames.empty()) return;
  // Comes before the hash, so that limits of 0 and 1023 count as the same content.
  if (options.harmonicLimit < 1) options.harmonicLimit = kMaxWaveHarmonic;
  const std::uint64_t hash = ContentHash(frames, options);
  const auto holdsFrames = [hash](const Entry& entry) { return entry.table && entry.hash == hash; };

  const std::lock_guard lock(mutex_);
  auto& [newest, older] = slots_[slot];
  if (!holdsFrames(newest)) {
    // Only the older entry is ever overwritten, and the swap then makes it the newest. After A and
    // B, storing A again finds it in `older` and just swaps.
    if (!holdsFrames(older)) older = {hash, std::make_shared<const Wavetable>(frames, options)};
    std::swap(newest, older);
  }
  // Skips publishing when the oscillator already holds this very table.
  if (Active(slot) != newest.table) tables_.UserTable(slot).Publish(newest.table);
}

void SampleSlots::Clear(int slot) {
  if (!IsSlot(slot)) return;
  const std::lock_guard lock(mutex_);
  slots_[slot] = {};
  tables_.UserTable(slot).Publish(nullptr);
}

WavetableRef SampleSlots::Active(int slot) const { return IsSlot(slot) ? tables_.UserTable(slot).Get() : nullptr; }
