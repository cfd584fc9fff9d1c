#pragma once

#include <cstdio>
#include <exception>
#include <mutex>

#include "base/product.h"

namespace ui {

/// Runs controls' code on behalf of the system or the host, neither of which an exception may reach.
/// Holds `mutex` meanwhile, unless that is null.
template <class Function>
void Shielded(std::recursive_mutex* mutex, const Function& function) {
  try {
    const auto lock = mutex ? std::unique_lock(*mutex) : std::unique_lock<std::recursive_mutex>();
    function();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: error in the editor: %s\n", product::kName, error.what());
  }
}

}  // namespace ui
