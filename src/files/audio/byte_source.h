#pragma once

#include "base/bytes.h"
#include "platform/files.h"

/// A file on disk or in memory, read a piece at a time. It must outlive this view.
class ByteSource {
 public:
  ByteSource(ByteSpan bytes) : bytes_(bytes), size_(bytes.size()) {}
  ByteSource(const Bytes& bytes) : ByteSource(ByteSpan(bytes)) {}
  ByteSource(const platform::InputFile& file) : file_(&file), size_(file.Size()) {}

  std::uint64_t Size() const { return size_; }
  /// Fewer bytes than asked for at the end.
  Bytes Read(std::uint64_t offset, std::uint64_t count) const {
    if (offset >= size_) return {};
    Bytes piece(std::min(count, size_ - offset));
    piece.resize(ReadInto(offset, piece));
    return piece;
  }
  /// Into a buffer of the caller's; the number of bytes read.
  std::size_t ReadInto(std::uint64_t offset, std::span<std::uint8_t> target) const {
    if (offset >= size_) return 0;
    target = target.first(std::min<std::uint64_t>(target.size(), size_ - offset));
    if (file_) return file_->ReadAt(offset, target);
    std::ranges::copy(bytes_.subspan(offset, target.size()), target.begin());
    return target.size();
  }

 private:
  const platform::InputFile* file_ = nullptr;
  ByteSpan bytes_;
  std::uint64_t size_;
};
