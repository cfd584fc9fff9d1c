#pragma once

#include "plugin/host/plugin.h"

/// Makes the synthesizer. Entry points pass it to `CreatePluginInstance`.
std::unique_ptr<Plugin> MakePlug(Host& host);
