/*
 * Stores both arpeggiators' pattern banks in one chunk: a step count, then each bank in turn, then
 * the songs if there are any. Nothing marks where a bank or pattern starts, so reading must
 * consume exactly what writing put out, even for slots it cannot keep. The writers put out their
 * bytes in every case and report separately whether these differ from a new bank, which leaves it
 * to the caller to drop the chunk.
 */
#include "files/state/arp_bank_chunk.h"

namespace stored {
namespace {

constexpr int kOnBit = 1, kTieBit = 2, kAccentBit = 4;
constexpr u8 kNoSong = 255;

void WriteStep(ByteWriter& out, const ArpStep& step) {
  // The flags share one byte: a step that is on and accented but not tied gives 1 + 4 = 5.
  out.Write<u8>(step.on * kOnBit | step.tie * kTieBit | step.accent * kAccentBit);
  out.Write<u8>(step.note);
  out.Write<float>(step.level);
  out.Write<u8>(step.ratchet);
  out.Write<std::int8_t>(step.pitch);
  for (const int field : {step.gate, step.chance, step.chord}) out.Write<u8>(field);
}

void ReadStep(ByteReader& in, ArpStep& step) {
  const int flags = in.Read<u8>();
  step.on = flags & kOnBit;
  step.tie = flags & kTieBit;
  step.accent = flags & kAccentBit;
  step.note = in.Read<u8>();
  step.level = in.Read<float>();
  step.ratchet = in.Read<u8>();
  step.pitch = in.Read<std::int8_t>();
  for (int* field : {&step.gate, &step.chance, &step.chord}) *field = in.Read<u8>();
}

void WriteSequence(ByteWriter& out, const ArpSequence& sequence) {
  const std::vector<int> slots = sequence.Entries();
  out.Write<u8>(slots.size());
  for (const int slot : slots) out.Write<u8>(slot);
}

std::vector<int> ReadSequence(ByteReader& in, std::size_t maxLength = 255) {
  const ByteSpan slots = in.ReadBytes(ReadCount<u8>(in, maxLength));
  return {slots.begin(), slots.end()};
}

bool HasArpSongs(const ArpPatternBank& bank) {
  return bank.currentSong >= 0 || !std::ranges::all_of(bank.songs, &ArpSequence::IsEmpty);
}

/// False when there was nothing but defaults to write.
bool WriteBank(ByteWriter& out, const ArpPatternBank& bank) {
  // Slot 0 is left out of the patterns below, though it can be the selected one. Each used slot
  // stores all `kMaxSteps` steps whatever its length, because the reader expects the chunk's step
  // count for each.
  out.Write<u8>(bank.ArpPatternIndex());
  WriteSequence(out, bank.chain);
  out.Write<u32>(bank.MuteMask());
  std::vector<int> used;
  for (int slot = 1; slot < kNumArpPatterns; ++slot)
    if (!bank.slots[slot].pattern.IsDefault()) used.push_back(slot);
  out.Write<u8>(used.size());
  for (const int slot : used) {
    const ArpPattern& pattern = bank.slots[slot].pattern;
    out.Write<u8>(slot);
    out.Write<u8>(pattern.Length());
    for (int i = 0; i < ArpPattern::kMaxSteps; ++i) WriteStep(out, pattern.Step(i));
  }
  return bank.ArpPatternIndex() != 0 || !bank.chain.IsEmpty() || bank.MuteMask() != 0 || !used.empty();
}

void ReadBank(ByteReader& in, ArpPatternBank& bank, int steps) {
  const int selected = in.Read<u8>();
  // A selection beyond the known slots falls back to the first pattern.
  bank.currentPattern = selected < kNumArpPatterns ? selected : 0;
  bank.chain.Assign(ReadSequence(in));
  bank.SetMuteMask(in.Read<u32>());
  for (int left = in.Read<u8>(); left > 0; --left) {
    const int slot = in.Read<u8>(), length = in.Read<u8>();
    // For slot 0 or an unknown slot the pattern is null; its steps are still read, so that the
    // next record starts at the right byte.
    ArpPattern* pattern = slot > 0 && slot < kNumArpPatterns ? &bank.slots[slot].pattern : nullptr;
    if (pattern) pattern->SetLength(length);
    ReadSteps(in, pattern, 0, steps, [&](ArpStep& step) { ReadStep(in, step); });
  }
}

void WriteSongs(ByteWriter& out, const ArpBanks& banks) {
  // Both limits are stored so that a reader with other limits can still find its way through the
  // songs.
  out.Write<u8>(kNumArpSongs);
  out.Write<u8>(kMaxArpSongLength);
  for (const ArpPatternBank& bank : banks) {
    const int current = bank.currentSong;
    out.Write<u8>(current >= 0 && current < kNumArpSongs ? current : kNoSong);
    for (const ArpSequence& song : bank.songs) WriteSequence(out, song);
  }
}

void ReadSongs(ByteReader& in, ArpBanks& banks) {
  const int songs = in.Read<u8>(), maxLength = in.Read<u8>();
  if (songs == 0) in.Fail();
  for (ArpPatternBank& bank : banks) {
    const int current = in.Read<u8>();
    // `kNoSong` takes this path too, as does a song number this build does not have.
    bank.currentSong = current < kNumArpSongs ? current : ArpPatternBank::kNone;
    for (int song = 0; song < songs; ++song) {
      const std::vector<int> slots = ReadSequence(in, maxLength);
      // Songs beyond the known ones are read and dropped, to reach the next bank.
      if (song < kNumArpSongs) bank.songs[song].Assign(slots);
    }
  }
}

}  // namespace

bool WriteArpBanks(ByteWriter& out, const ArpBanks& banks) {
  out.Write<u16>(ArpPattern::kMaxSteps);
  bool needed = false;
  // `|=` does not short-circuit, so the second bank is written even when the first already needs
  // the chunk.
  for (const ArpPatternBank& bank : banks) needed |= WriteBank(out, bank);
  // Without songs the chunk ends here, and the reader tells the two forms apart by whether bytes
  // remain.
  if (std::ranges::none_of(banks, HasArpSongs)) return needed;
  WriteSongs(out, banks);
  return true;
}

void ReadArpBanks(ByteReader& in, ArpBanks& banks) {
  const int steps = ReadStepCount(in);
  for (ArpPatternBank& bank : banks) ReadBank(in, bank, steps);
  if (in.Remaining() > 0) ReadSongs(in, banks);
}

}  // namespace stored
