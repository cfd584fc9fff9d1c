/*
 * Decodes a compressed audio file held in memory and hands it to a receiver as blocks of floats.
 * `DecodeCompressedAudio` joins COM, starts Media Foundation through functions looked up at run
 * time, and lets `OpenReader` put a source reader over the bytes. `PassOnNext` then delivers one
 * block per call until the stream ends, a step fails or the receiver returns false. The order of
 * the locals matters: the reader is released before Media Foundation shuts down, and COM is left
 * last.
 */
#include "platform/compressed_audio.h"

#include <windows.h>

#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include "base/scope_guard.h"

namespace platform {
namespace {

using Microsoft::WRL::ComPtr;

constexpr auto kAudioStream = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);

/// Looked up when needed, because some editions of Windows come without Media Foundation and must still load us.
template <class Function>
Function* Find(const wchar_t* library, const char* name) {
  // A library that is already loaded is used as it is; otherwise only the system folder is
  // searched. Nothing here frees the library, so the functions found stay callable.
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

using WrapStream = HRESULT WINAPI(IStream*, IMFByteStream**);

struct MediaFoundation {
  decltype(MFStartup)* start = Find<decltype(MFStartup)>(L"mfplat.dll", "MFStartup");
  decltype(MFShutdown)* shutDown = Find<decltype(MFShutdown)>(L"mfplat.dll", "MFShutdown");
  decltype(MFCreateMediaType)* createType = Find<decltype(MFCreateMediaType)>(L"mfplat.dll", "MFCreateMediaType");
  WrapStream* wrapStream = Find<WrapStream>(L"mfplat.dll", "MFCreateMFByteStreamOnStream");
  decltype(MFCreateSourceReaderFromByteStream)* createReader =
      Find<decltype(MFCreateSourceReaderFromByteStream)>(L"mfreadwrite.dll", "MFCreateSourceReaderFromByteStream");

  // One missing function rules out the whole set, so that no later step has to check its pointer.
  bool Present() const { return start && shutDown && createType && wrapStream && createReader; }
};

/// A reader that gives floats, or null.
ComPtr<IMFSourceReader> OpenReader(const MediaFoundation& media, ByteSpan file) {
  ComPtr<IStream> memory;
  // The stream comes with one reference, which `Attach` takes over without adding another.
  memory.Attach(SHCreateMemStream(file.data(), static_cast<UINT>(file.size())));
  ComPtr<IMFByteStream> stream;
  ComPtr<IMFSourceReader> reader;
  ComPtr<IMFMediaType> wanted;
  // The wanted type names only audio and float. Channel count and sample rate are left open, so
  // the reader keeps those of the file and `PassOnNext` asks for them.
  const bool ready = memory && SUCCEEDED(media.wrapStream(memory.Get(), &stream)) &&
                     SUCCEEDED(media.createReader(stream.Get(), nullptr, &reader)) &&
                     SUCCEEDED(media.createType(&wanted)) &&
                     SUCCEEDED(wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio)) &&
                     SUCCEEDED(wanted->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_Float)) &&
                     SUCCEEDED(reader->SetCurrentMediaType(kAudioStream, nullptr, wanted.Get()));
  return ready ? reader : nullptr;
}

/// False when there is nothing more to read.
bool PassOnNext(IMFSourceReader& reader, const AudioReceiver& receive) {
  DWORD flags = 0;
  ComPtr<IMFSample> sample;
  if (FAILED(reader.ReadSample(kAudioStream, 0, nullptr, &flags, nullptr, &sample))) return false;
  const bool more = !(flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR));
  // The reader may succeed without a sample, for instance at a gap in the stream. That alone
  // doesn't end the reading; the flags decide.
  if (!sample) return more;

  ComPtr<IMFMediaType> type;
  ComPtr<IMFMediaBuffer> buffer;
  UINT32 channels = 0, rate = 0;
  BYTE* data = nullptr;
  DWORD size = 0;
  // Asked anew for each block, because the format can change within a stream.
  if (FAILED(reader.GetCurrentMediaType(kAudioStream, &type))) return false;
  type->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels);
  type->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate);
  if (!channels || FAILED(sample->ConvertToContiguousBuffer(&buffer)) || FAILED(buffer->Lock(&data, nullptr, &size)))
    return false;
  const ScopeGuard unlock([&] { buffer->Unlock(); });
  // The receiver comes before `more`, so a block that arrives together with the end flag is still
  // delivered. The size is in bytes: 4096 of them are 1024 floats, or 512 frames in stereo. The
  // data is only valid until the buffer is unlocked on return.
  return receive({reinterpret_cast<const float*>(data), size / sizeof(float)}, channels, rate) && more;
}

}  // namespace

Outcome DecodeCompressedAudio(ByteSpan file, const AudioReceiver& receive) {
  // This fails if the thread already uses COM in another mode. COM is then usable all the same,
  // but the matching `CoUninitialize` must not be called.
  const bool joinedCom = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  const ScopeGuard leaveCom([&] {
    if (joinedCom) CoUninitialize();
  });
  const MediaFoundation media;
  if (!media.Present() || FAILED(media.start(MF_VERSION, MFSTARTUP_LITE)))
    return Error{"FLAC and MP3 files need Windows' Media Feature Pack."};
  const ScopeGuard shutDown([&] { media.shutDown(); });
  const ComPtr<IMFSourceReader> reader = OpenReader(media, file);
  if (!reader) return Error{"Windows could not decode this FLAC or MP3 file."};
  while (PassOnNext(*reader.Get(), receive)) continue;
  return {};
}

}  // namespace platform
