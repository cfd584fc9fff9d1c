#pragma once

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/ui/ui_driver.h"

namespace test {

/// A synthesizer with its editor open, and a user in front of it. What the editor sends as MIDI is played at once,
/// without audio, so that tests can see the keys that it holds.
class ShellRig : public testing::Test {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  const ShellControls& Controls() { return editor->Controls(); }
  /// Renders a block, in which the synthesizer plays what the editor has sent.
  void Play() { host.Render(64); }
  /// The keys that the synthesizer holds once it has played what the editor sent.
  KeySet HeldKeys() {
    Play();
    return Synth().GetPerformance().KeysToShow();
  }

  TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  std::unique_ptr<UiDriver> user = std::make_unique<UiDriver>(editor->GetScene());
};

}  // namespace test
