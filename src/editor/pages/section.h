#pragma once

#include "model/params/param_ids.h"
#include "ui/control.h"

namespace editor {

class EditorContext;
struct PageLinks;

/// One part of a page (an oscillator, an envelope row, an effect card, the sample view, the route table...), which
/// owns its controls through typed handles: it keeps a pointer to each control it makes, by name or in an array of
/// groups, and never finds one again by its position, its class or its label.
///
/// A section builds its controls once, lays them out as often as its page's rectangle changes, and syncs them to tab
/// state and parameters. Visibility is one function of those, applied by `Sync`, so that showing the page or a
/// parent cannot undo it. It answers the plug-in's calls that it cares about for shown and hidden pages alike, in the
/// frame after they came. Editor thread; the controls it points at live as long as the page, and so does the section.
class Section {
 public:
  virtual ~Section() = default;
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  /// Once: adds the section's controls to `page`, with empty bounds, and keeps its handles to them.
  virtual void Build(ui::Control& page) = 0;
  /// Places the controls in `area`, in scene coordinates. The same area and state give the same result.
  virtual void Layout(const ui::Rect& /*area*/) {}
  /// Shows, hides, greys and refreshes controls as tab state and parameters say. After each layout, whenever the page
  /// shows, after a refresh of all controls, and whenever the section decides (a tab click, a parameter it watches).
  virtual void Sync() {}

  // The plug-in's calls.
  virtual void ParamChanged(ParamId /*id*/) {}
  /// The sound's documents were replaced: remaps, shapes, wavetables and compare snapshots are read again.
  virtual void DocumentsReloaded() {}
  virtual void SamplerZonesChanged() {}
  virtual void InstrumentNameChanged() {}
  /// A wavetable slot, an LFO shape or a step sequence changed.
  virtual void ShapesChanged() {}
  virtual void ImpulseLoadedChanged(bool /*loaded*/) {}
  /// A few times a second while its page shows: for states that follow the engine or the host (tempo, latency).
  virtual void SlowTick() {}

 protected:
  explicit Section(EditorContext& context) : context_(context) {}

  EditorContext& Context() const { return context_; }
  PageLinks& Links() const;

 private:
  EditorContext& context_;
};

}  // namespace editor
