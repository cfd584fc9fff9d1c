#include "plugin/make_plug.h"
#include "vst3/module/editor_view.h"
#include "vst3/plugin_factory.h"

#ifdef _WIN32
#define OSTRALUNE_EXPORT extern "C" __declspec(dllexport)
#else
#define OSTRALUNE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

OSTRALUNE_EXPORT void* GetPluginFactory() {
  try {
    return vst3::CreateFactory(MakePlug, vst3::MakeEditorView);
  } catch (...) {
    return nullptr;
  }
}

// Every service starts with the first instance and ends with the last, so the module has nothing to set up.
#ifdef _WIN32
OSTRALUNE_EXPORT bool InitDll() { return true; }
OSTRALUNE_EXPORT bool ExitDll() { return true; }
#else
OSTRALUNE_EXPORT bool ModuleEntry(void*) { return true; }
OSTRALUNE_EXPORT bool ModuleExit() { return true; }
#endif
