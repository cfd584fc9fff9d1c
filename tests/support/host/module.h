#pragma once

#include "vst3/abi.h"

namespace test {

/// The built plug-in module, loaded and entered as a host does it, and unloaded at the end of the scope.
class Module {
 public:
  /// Throws when it cannot be loaded.
  Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module();

  vst3::Ref<v3_plugin_factory> Factory() const;
  /// Whether the system still has the module in this process.
  static bool IsLoaded();

 private:
  template <class Function>
  Function* Find(const char* name) const;

  void* handle_;
};

}  // namespace test
