#pragma once

#include <windows.h>

#include "app/app_host.h"

namespace app {

/// Returns when the user has closed it.
void RunPreferencesDialog(HWND owner, AppHost& host);

}  // namespace app
