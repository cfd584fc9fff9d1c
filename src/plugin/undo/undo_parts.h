#pragma once

#include <string>

class AbMorph;
class ParamLinks;
class Performance;
class Plugin;
class Renderer;
class Session;
namespace kvnode {
struct EngineInputs;
}

/// What the undo history asks of the parts that stand above it, which record their edits in it: the preset file that
/// the sound is, the wavetable editor's hold on an oscillator, and the window's view of the sound. Main thread.
class UndoTargets {
 public:
  virtual ~UndoTargets() = default;
  virtual std::string CurrentPresetPath() const = 0;
  virtual void RestorePresetPath(const std::string& path) = 0;
  /// The oscillator plays the wavetable editor's table.
  virtual bool IsEditorLive(int osc) const = 0;
  /// The oscillator's table came back from an undo step; the wavetable editor follows it.
  virtual void RestoreEditorTable(int osc, bool live) = 0;
  /// An undo step replaced the sound; the window shows it.
  virtual void ShowUndoneSound() = 0;
};

/// The parts that an undo step reads and puts back. They outlive the history.
struct UndoParts {
  Plugin& plugin;
  kvnode::EngineInputs& inputs;
  Renderer& audio;
  ParamLinks& links;
  const AbMorph& morph;
  Performance& performance;
  Session& sound;
  UndoTargets& targets;
};
