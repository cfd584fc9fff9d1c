#pragma once

class Plugin;
class Renderer;
class Session;
class UndoHistory;
class WavetableLibrary;
namespace kvnode {
class Engine;
}

/// The parts of the instance that the sampler's edits read and change. They outlive the edits.
struct SamplerEditParts {
  Plugin& plugin;
  kvnode::Engine& engine;
  Renderer& audio;
  Session& sound;
  UndoHistory& history;
  WavetableLibrary& wavetables;
};
