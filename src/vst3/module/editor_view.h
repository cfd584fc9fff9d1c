#pragma once

#include "vst3/host_link.h"

namespace vst3 {

/// The `ViewMaker` of the view that shows the editor in a host's window.
v3_plugin_view** MakeEditorView(HostLink& link, Unknown& owner);

}  // namespace vst3
