// The functions of mfplat.dll that RtAudio's WASAPI code calls, looked up on first use. Imported in the usual way, they
// would keep the program from starting on the editions of Windows that lack the library.

#include <mfapi.h>
#include <windows.h>

static FARPROC Find(const char* name) {
  HMODULE library = GetModuleHandleW(L"mfplat.dll");
  if (!library) library = LoadLibraryExW(L"mfplat.dll", NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return library ? GetProcAddress(library, name) : NULL;
}

// Some are called for every buffer, so each is looked up only once.
#define FORWARD(name, parameters, arguments)                  \
  HRESULT WINAPI name parameters {                            \
    static _Atomic(FARPROC) function;                         \
    if (!function) function = Find(#name);                    \
    const FARPROC found = function;                           \
    return found ? ((__typeof__(&name))found)arguments : E_NOTIMPL; \
  }

FORWARD(MFStartup, (ULONG version, DWORD flags), (version, flags))
FORWARD(MFShutdown, (void), ())
FORWARD(MFCreateMediaType, (IMFMediaType** type), (type))
FORWARD(MFCreateMemoryBuffer, (DWORD size, IMFMediaBuffer** buffer), (size, buffer))
FORWARD(MFCreateSample, (IMFSample** sample), (sample))
