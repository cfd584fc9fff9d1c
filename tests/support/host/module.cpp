/*
 * Loads the plug-in binary with the platform's loader, runs its entry function, hands out its
 * factory, and runs the exit function before letting the library go. Only the helpers at the top
 * and the entry call differ between platforms.
 */
#include "support/host/module.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace test {
namespace {

#ifdef _WIN32
constexpr char kEntry[] = "InitDll", kExit[] = "ExitDll";
void* Load() { return LoadLibraryA(OSTRALUNE_MODULE); }
// GetModuleHandle takes no reference, so Load adds one for the caller to release.
void* FindLoaded() { return GetModuleHandleA("Ostralune.vst3") ? Load() : nullptr; }
void Unload(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
auto Symbol(void* handle, const char* name) { return GetProcAddress(static_cast<HMODULE>(handle), name); }
#else
constexpr char kEntry[] = "ModuleEntry", kExit[] = "ModuleExit";
void* Load() { return dlopen(OSTRALUNE_MODULE, RTLD_NOW | RTLD_LOCAL); }
// RTLD_NOLOAD loads nothing, but a handle it finds counts as a reference.
void* FindLoaded() { return dlopen(OSTRALUNE_MODULE, RTLD_NOW | RTLD_NOLOAD); }
void Unload(void* handle) { dlclose(handle); }
auto Symbol(void* handle, const char* name) { return dlsym(handle, name); }
#endif

}  // namespace

template <class Function>
Function* Module::Find(const char* name) const {
  void* symbol = reinterpret_cast<void*>(Symbol(handle_, name));
  if (!symbol) throw std::runtime_error(std::string("the module does not export ") + name);
  return reinterpret_cast<Function*>(symbol);
}

Module::Module() : handle_(Load()) {
  if (!handle_) throw std::runtime_error("could not load " OSTRALUNE_MODULE);
#ifdef _WIN32
  Find<bool()>(kEntry)();
#else
  Find<bool(void*)>(kEntry)(handle_);
#endif
}

Module::~Module() {
  // The exit function lives in the module, so it must run before the unload.
  Find<bool()>(kExit)();
  Unload(handle_);
}

vst3::Ref<v3_plugin_factory> Module::Factory() const {
  return vst3::Ref<v3_plugin_factory>::Adopt(Find<void*()>("GetPluginFactory")());
}

bool Module::IsLoaded() {
  void* handle = FindLoaded();
  // Gives back the reference that the lookup took; otherwise asking would itself keep the module
  // loaded.
  if (handle) Unload(handle);
  return handle != nullptr;
}

}  // namespace test
