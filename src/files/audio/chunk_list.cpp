/*
 * Splits a stretch of a RIFF or IFF file into its chunks. The constructor walks the headers once
 * and keeps only ids, offsets and sizes; contents are read from the source when they are asked
 * for. A nested list covers part of the same source, so the file must outlive both lists.
 */
#include "files/audio/chunk_list.h"

namespace {

constexpr int kIdBytes = 4, kHeaderBytes = 8;
constexpr std::size_t kMostChunks = 4096;

}  // namespace

ChunkList::ChunkList(const ByteSource& source, std::uint64_t begin, std::uint64_t end, bool bigEndian)
    : source_(source) {
  while (begin + kHeaderBytes <= end && chunks_.size() < kMostChunks) {
    const Bytes header = source.Read(begin, kHeaderBytes);
    ByteReader reader(header);
    FileChunk chunk = {.id = std::string(reader.ReadText(kIdBytes)), .offset = begin + kHeaderBytes};
    const std::uint32_t claimed = bigEndian ? reader.ReadBigEndian<std::uint32_t>() : reader.Read<std::uint32_t>();
    if (!reader.Ok()) return;
    // With 100 bytes left, a claimed size of 0xFFFFFFFF becomes 100 and the walk ends there. The
    // loop's condition keeps the offset from passing `end`, so the subtraction can't wrap.
    chunk.size = std::min<std::uint64_t>(claimed, end - chunk.offset);
    // After an odd chunk, a byte below a space is skipped as padding, while a letter is left as
    // the start of the next id.
    begin = chunk.offset + chunk.size;
    // An odd chunk is followed by a zero byte, which some writers leave out.
    if (chunk.size % 2 && source.Read(begin, 1) < Bytes{' '}) ++begin;
    chunks_.push_back(std::move(chunk));
  }
}

const FileChunk* ChunkList::Find(std::string_view id) const {
  const auto found = std::ranges::find(chunks_, id, &FileChunk::id);
  return found == chunks_.end() ? nullptr : &*found;
}

Bytes ChunkList::Read(std::string_view id, std::uint64_t limit) const {
  const FileChunk* chunk = Find(id);
  return chunk ? source_.Read(chunk->offset, std::min(chunk->size, limit)) : Bytes();
}

ChunkList ChunkList::Inside(std::string_view kind) const {
  for (const FileChunk& chunk : chunks_) {
    if (chunk.id == "LIST" && AsText(source_.Read(chunk.offset, kIdBytes)) == kind)
      return {source_, chunk.offset + kIdBytes, chunk.offset + chunk.size};
  }
  // An empty stretch makes a list without chunks, so callers may search it unchecked.
  return {source_, 0, 0};
}

bool IsContainerOf(const ByteSource& source, std::string_view container, std::string_view form) {
  const Bytes header = source.Read(0, kContainerHeaderBytes);
  return header.size() == kContainerHeaderBytes && AsText(header).starts_with(container) &&
         AsText(header).ends_with(form);
}
