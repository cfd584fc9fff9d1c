#include "platform/files.h"

namespace platform {

Result<Bytes> ReadFile(const std::string& path, std::uint64_t limit) {
  const Result<InputFile> file = InputFile::Open(path);
  if (!file) return file.GetError();
  const std::uint64_t size = file->Size();
  if (size > limit) return Error{"The file is too large: " + path};
  Bytes bytes(size);
  if (file->ReadAt(0, bytes) != size) return Error{"Could not read " + path};
  return bytes;
}

}  // namespace platform
