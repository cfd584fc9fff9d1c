#pragma once

#include <cstdio>
#include <exception>

#include "base/product.h"

namespace ui {

/// Runs controls' code on behalf of the system or the host, neither of which an exception may reach.
template <class Function>
void Shielded(const Function& function) {
  try {
    function();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: error in the editor: %s\n", product::kName, error.what());
  }
}

}  // namespace ui
