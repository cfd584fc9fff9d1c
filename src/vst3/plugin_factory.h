#pragma once

#include "vst3/controller.h"

namespace vst3 {

/// Makes the factory of the one instrument class, with one reference for the caller. Without a `makeView` the
/// instances have no editor.
v3_plugin_factory** CreateFactory(PluginMaker makePlugin, ViewMaker makeView = nullptr);

}  // namespace vst3
