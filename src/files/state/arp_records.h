#pragma once

#include "files/state/matrix_state.h"
#include "files/state/state_fields.h"

namespace stored {

/// The length of a pattern and the five oldest lanes of its first 32 steps. The rest travels in the chunks below.
void WriteCompactPattern(ByteWriter& out, const ArpPattern& pattern);
void ReadCompactPattern(ByteReader& in, ArpPattern& pattern);

/// One kind of arpeggiator chunk of the trailer.
struct ArpChunkCodec {
  std::string_view tag;
  /// Writes what follows the chunk's version; false when the banks hold nothing that needs the chunk.
  bool (*write)(ByteWriter& out, const ArpBanks& banks);
  /// May have changed the banks when it fails the reader.
  void (*read)(ByteReader& in, ArpBanks& banks);
};

/// In the order in which they are written.
std::span<const ArpChunkCodec> ArpChunkCodecs();

/// The chunk's payload; empty when it is not needed.
Bytes BuildArpChunk(const ArpChunkCodec& codec, const ArpBanks& banks);
/// Applies the whole payload, or nothing of it.
bool ReadArpChunk(const ArpChunkCodec& codec, ByteSpan payload, ArpBanks& banks);

}  // namespace stored
