/*
 * Holds the table of arpeggiator chunks, each entry pairing a four-letter name with a writer and a
 * reader. Some chunks hold one lane of the first pattern of both arpeggiators; others hold a
 * counted record for each slot that differs from its defaults. A writer returns false when there
 * is nothing worth storing, and the building function then discards its bytes. Reading fills a
 * copy of the banks and hands it over only if the whole payload could be read.
 */
#include "files/state/arp_records.h"

#include <memory>

#include "files/state/arp_bank_chunk.h"

namespace stored {
namespace {

using i8 = std::int8_t;

constexpr int kSteps = ArpPattern::kMaxSteps;
constexpr int kCompactSteps = 32;
constexpr int kMaxKeySwitch = 128;
constexpr u16 kChunkVersion = 1;

// Takes 1 + 4 + 4 + 1 + 1 = 11 bytes. Pitch, gate, chance and the other step fields are not part
// of it; lanes of their own carry them.
void WriteCompactStep(ByteWriter& out, const ArpStep& step) {
  out.Write<u8>(step.on);
  out.Write<i32>(step.note);
  out.Write<float>(step.level);
  out.Write<u8>(step.tie);
  out.Write<u8>(step.ratchet);
}

void ReadCompactStep(ByteReader& in, ArpStep& step) {
  step.on = ReadFlag(in);
  step.note = in.Read<i32>();
  step.level = in.Read<float>();
  step.tie = ReadFlag(in);
  step.ratchet = in.Read<u8>();
}

// A lane says how the fields that a chunk holds of one step are written and read.

template <class Stored, auto kField>
struct ByteLane {
  // `Stored` sets the width in the file, whatever type the member has, so changing it changes the
  // format.
  static void Write(ByteWriter& out, const ArpStep& step) { out.Write<Stored>(step.*kField); }
  static void Read(ByteReader& in, ArpStep& step) { step.*kField = in.Read<Stored>(); }
};

struct GateAndChanceLane {
  static void Write(ByteWriter& out, const ArpStep& step) {
    out.Write<u8>(step.gate);
    out.Write<u8>(step.chance);
  }
  static void Read(ByteReader& in, ArpStep& step) {
    step.gate = in.Read<u8>();
    step.chance = in.Read<u8>();
  }
};

struct CompactLane {
  static constexpr auto Write = WriteCompactStep;
  static constexpr auto Read = ReadCompactStep;
};

/// True when the steps from `first` on differ from those of a new pattern in this lane.
template <class Lane>
bool WriteLane(ByteWriter& out, const ArpPattern& pattern, int first = 0) {
  // The default steps go through the same lane into a second writer, and the bytes are compared.
  // Only what this lane stores counts: a changed pitch does not make the chord lane needed.
  ByteWriter lane, untouched;
  for (int i = first; i < kSteps; ++i) {
    Lane::Write(lane, pattern.Step(i));
    Lane::Write(untouched, ArpPattern::DefaultStep(i));
  }
  // Written before the comparison and in every case, since one needed lane in a chunk requires its
  // neighbour to be there as well.
  out.WriteBytes(lane.View());
  return !std::ranges::equal(lane.View(), untouched.View());
}

template <class Lane>
void ReadLane(ByteReader& in, ArpPattern* pattern, int steps, int first = 0) {
  ReadSteps(in, pattern, first, steps, [&](ArpStep& step) { Lane::Read(in, step); });
}

// Chunks with one lane of both first patterns.

template <class Lane, int kFirst = 0>
bool WriteLiveLanes(ByteWriter& out, const ArpBanks& banks) {
  // Counts only the steps that follow, from `kFirst` on. The reader must be given the same
  // `kFirst`, because the chunk does not store it.
  out.Write<u16>(kSteps - kFirst);
  bool needed = false;
  // Both lanes must be written, so this must not become a short-circuiting `||`.
  for (const ArpPatternBank& bank : banks) needed |= WriteLane<Lane>(out, bank.slots[0].pattern, kFirst);
  return needed;
}

template <class Lane, int kFirst = 0>
void ReadLiveLanes(ByteReader& in, ArpBanks& banks) {
  const int steps = ReadStepCount(in);
  for (ArpPatternBank& bank : banks) ReadLane<Lane>(in, &bank.slots[0].pattern, steps, kFirst);
}

bool WriteLongSteps(ByteWriter& out, const ArpBanks& banks) {
  const auto isLong = [](const ArpPatternBank& bank) { return bank.slots[0].pattern.Length() > kCompactSteps; };
  // The left side writes the steps before the lengths are looked at, so the payload is complete
  // either way. A pattern of 40 steps keeps the chunk even if steps 32 to 39 are untouched.
  return WriteLiveLanes<CompactLane, kCompactSteps>(out, banks) || std::ranges::any_of(banks, isLong);
}

// Chunks with a record for each slot that needs one.

bool WriteSlotRecords(ByteWriter& out, const ArpBanks& banks, bool (*write)(ByteWriter&, const ArpSlot&)) {
  // The count is not known yet, so a zero holds its place and is patched with each record. Its
  // position depends on what came before: 4 after the version and a step count, 2 after the
  // version alone. As it is one byte, the slots of all arpeggiators together must not exceed 255.
  const std::size_t countAt = out.Size();
  out.Write<u8>(0);
  int count = 0;
  for (int arp = 0; arp < kNumArps; ++arp) {
    for (int slot = 0; slot < kNumArpPatterns; ++slot) {
      // Each record gets a writer of its own, so a refused one leaves no bytes behind in `out`.
      ByteWriter record;
      if (!write(record, banks[arp].slots[slot])) continue;
      out.Write<u8>(arp);
      out.Write<u8>(slot);
      out.WriteBytes(record.View());
      out.Patch<u8>(countAt, ++count);
    }
  }
  return count > 0;
}

/// `read(ArpSlot*)` gets null for a record of a slot that does not exist.
template <class Read>
void ReadSlotRecords(ByteReader& in, ArpBanks& banks, Read read) {
  for (int left = in.Read<u8>(); left > 0 && in.Ok(); --left) {
    const int arp = in.Read<u8>(), slot = in.Read<u8>();
    // `read` must consume the record even when it gets null; otherwise the next one would start in
    // the middle of this one.
    read(arp < kNumArps && slot < kNumArpPatterns ? &banks[arp].slots[slot] : nullptr);
  }
}

template <class Lane>
bool WriteSlotLanes(ByteWriter& out, const ArpBanks& banks) {
  out.Write<u16>(kSteps);
  return WriteSlotRecords(
      out, banks, [](ByteWriter& record, const ArpSlot& slot) { return WriteLane<Lane>(record, slot.pattern); });
}

template <class Lane>
void ReadSlotLanes(ByteReader& in, ArpBanks& banks) {
  const int steps = ReadStepCount(in);
  ReadSlotRecords(in, banks, [&](ArpSlot* slot) { ReadLane<Lane>(in, slot ? &slot->pattern : nullptr, steps); });
}

bool WriteModLaneRecord(ByteWriter& out, const ArpSlot& slot) {
  u8 mask = 0;
  // The mask goes first and is patched at position 0, so this function needs an empty writer, as
  // `WriteSlotRecords` gives it. With values in lanes 0 and 2 the mask ends as 1 + 4 = 5, followed
  // by two arrays.
  out.Write<u8>(mask);
  for (int lane = 0; lane < kArpModLanes; ++lane) {
    std::array<float, kSteps> values;
    for (int i = 0; i < kSteps; ++i) values[i] = slot.pattern.Step(i).mod[lane];
    // A lane of nothing but zeros is left out, its bit staying clear.
    if (std::ranges::count(values, 0.0f) == kSteps) continue;
    out.WriteArray<float>(values);
    out.Patch<u8>(0, mask |= 1 << lane);
  }
  return mask != 0;
}

bool WriteModLanes(ByteWriter& out, const ArpBanks& banks) {
  out.Write<u16>(kSteps);
  return WriteSlotRecords(out, banks, WriteModLaneRecord);
}

void ReadModLanes(ByteReader& in, ArpBanks& banks) {
  const int steps = ReadStepCount(in);
  ReadSlotRecords(in, banks, [&](ArpSlot* slot) {
    // The loop ends once no bits are left: mask 5 reads lane 0, passes over lane 1, reads lane 2
    // and stops. A lane whose bit is clear has no bytes and keeps the values the banks already
    // had.
    for (int mask = in.Read<u8>(), lane = 0; mask != 0; mask >>= 1, ++lane) {
      if (mask % 2 == 0) continue;
      if (slot && lane < kArpModLanes) {
        ReadSteps(in, &slot->pattern, 0, steps, [&](ArpStep& step) { step.mod[lane] = in.Read<float>(); });
      } else {
        // A lane that has no place here still has its floats in the chunk, one for each step.
        in.Skip(steps * sizeof(float));
      }
    }
  });
}

bool WriteExtrasRecord(ByteWriter& out, const ArpSlot& slot) {
  // Clamped before writing, so the decision below whether the record is needed rests on the values
  // as stored.
  const int shift = std::clamp<int>(slot.patternShift, -kMaxArpPatternShift, kMaxArpPatternShift);
  const int keySwitch = std::clamp<int>(slot.keySwitch, 0, kMaxKeySwitch);
  out.Write<i8>(shift);
  out.Write<u8>(keySwitch);
  const std::size_t maskAt = out.Size();
  u16 mask = 0;
  out.Write<u16>(mask);
  for (int lane = 0; lane < kNumArpRangeLanes; ++lane) {
    const ArpLaneRange range = slot.laneRanges[lane];
    // Full ranges are left out; as with the modulation lanes, the reader leaves those without a
    // bit as they were.
    if (range.IsFull()) continue;
    out.WriteBytes(std::array{range.lowStart, range.lowEnd, range.highStart, range.highEnd});
    out.Patch<u16>(maskAt, mask |= 1 << lane);
  }
  return shift != 0 || keySwitch != 0 || mask != 0;
}

bool WriteExtras(ByteWriter& out, const ArpBanks& banks) { return WriteSlotRecords(out, banks, WriteExtrasRecord); }

void ReadExtras(ByteReader& in, ArpBanks& banks) {
  ReadSlotRecords(in, banks, [&](ArpSlot* slot) {
    const int shift = in.Read<i8>(), keySwitch = in.Read<u8>();
    for (int mask = in.Read<u16>(), lane = 0; mask != 0; mask >>= 1, ++lane) {
      if (mask % 2 == 0) continue;
      // The braces guarantee that the four reads run from left to right, in the order the writer
      // used; arguments in parentheses would not.
      const ArpLaneRange range{in.Read<u8>(), in.Read<u8>(), in.Read<u8>(), in.Read<u8>()};
      if (slot && lane < kNumArpRangeLanes) slot->laneRanges[lane] = range;
    }
    // Only now may the record be given up, since all its bytes have been consumed.
    if (!slot) return;
    // Limited again, as the stored byte can hold more: a key switch of 200 becomes 128.
    slot->patternShift = std::clamp(shift, -kMaxArpPatternShift, kMaxArpPatternShift);
    slot->keySwitch = std::min(keySwitch, kMaxKeySwitch);
  });
}

using PitchLane = ByteLane<i8, &ArpStep::pitch>;
using ChordLane = ByteLane<u8, &ArpStep::chord>;
using AccentLane = ByteLane<u8, &ArpStep::accent>;
using OctaveLane = ByteLane<i8, &ArpStep::octave>;
using DelayLane = ByteLane<i8, &ArpStep::delay>;

// Each row's writer and reader must agree on lane and first step, since neither is stored in the
// payload.
constexpr ArpChunkCodec kCodecs[] = {
    {"KVAS", WriteLiveLanes<PitchLane>, ReadLiveLanes<PitchLane>},
    {"KVAG", WriteLiveLanes<GateAndChanceLane>, ReadLiveLanes<GateAndChanceLane>},
    {"KVAC", WriteLiveLanes<ChordLane>, ReadLiveLanes<ChordLane>},
    {"KVAB", WriteArpBanks, ReadArpBanks},
    {"KVAM", WriteModLanes, ReadModLanes},
    {"KVAA", WriteLiveLanes<AccentLane>, ReadLiveLanes<AccentLane>},
    {"KVAO", WriteSlotLanes<OctaveLane>, ReadSlotLanes<OctaveLane>},
    {"KVAD", WriteSlotLanes<DelayLane>, ReadSlotLanes<DelayLane>},
    {"KVAX", WriteExtras, ReadExtras},
    {"KVA8", WriteLongSteps, ReadLiveLanes<CompactLane, kCompactSteps>},
};

}  // namespace

// Always 32 steps, 4 + 32 * 11 = 356 bytes, even when the length written first is greater. Steps
// from 32 on travel in the chunk that `WriteLongSteps` fills.
void WriteCompactPattern(ByteWriter& out, const ArpPattern& pattern) {
  out.Write<i32>(pattern.Length());
  for (int i = 0; i < kCompactSteps; ++i) WriteCompactStep(out, pattern.Step(i));
}

void ReadCompactPattern(ByteReader& in, ArpPattern& pattern) {
  pattern.SetLength(in.Read<i32>());
  ReadLane<CompactLane>(in, &pattern, kCompactSteps);
}

std::span<const ArpChunkCodec> ArpChunkCodecs() { return kCodecs; }

Bytes BuildArpChunk(const ArpChunkCodec& codec, const ArpBanks& banks) {
  ByteWriter out;
  out.Write<u16>(kChunkVersion);
  // An empty result means that the banks hold nothing this chunk would have to store.
  return codec.write(out, banks) ? out.Take() : Bytes();
}

bool ReadArpChunk(const ArpChunkCodec& codec, ByteSpan payload, ArpBanks& banks) {
  ByteReader in(payload);
  // Version 0 is refused before anything is touched; any other number is read in the present
  // layout.
  if (in.Read<u16>() == 0) return false;
  // Readers store values as they go, so they work on a copy: a payload that breaks off halfway
  // leaves `banks` unchanged. The copy also supplies the values that the chunk does not mention.
  const auto changed = std::make_unique<ArpBanks>(banks);
  codec.read(in, *changed);
  if (in.Ok()) banks = *changed;
  return in.Ok();
}

}  // namespace stored
