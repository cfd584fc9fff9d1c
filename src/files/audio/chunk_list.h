#pragma once

#include <string>

#include "files/audio/byte_source.h"

/// A chunk of a RIFF or IFF file. Its size never reaches beyond the file, whatever its header claims.
struct FileChunk {
  std::string id;
  std::uint64_t offset = 0, size = 0;  ///< Of its contents.
};

/// The chunks that follow each other in a stretch of a file.
class ChunkList {
 public:
  ChunkList(const ByteSource& source, std::uint64_t begin, std::uint64_t end, bool bigEndian = false);

  /// The first with this id, or null.
  const FileChunk* Find(std::string_view id) const;
  /// The first `limit` bytes of that chunk; none when it is missing.
  Bytes Read(std::string_view id, std::uint64_t limit = 4096) const;
  /// The chunks inside the "LIST" of this kind; none when it is missing.
  ChunkList Inside(std::string_view kind) const;

 private:
  ByteSource source_;
  std::vector<FileChunk> chunks_;
};

/// Whether the file starts with the 12 bytes of a container of this form, such as "RIFF" and "WAVE".
bool IsContainerOf(const ByteSource& source, std::string_view container, std::string_view form);
inline constexpr int kContainerHeaderBytes = 12;
