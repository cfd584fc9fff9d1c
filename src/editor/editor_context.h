#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "editor/keys/key_chain.h"
#include "editor/links/page_links.h"
#include "editor/pacing/animation_pacing.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/greying.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob_hooks.h"
#include "model/params/value_unit.h"
#include "ui/bitmap.h"
#include "ui/control.h"
#include "ui/scene.h"

namespace editor {

/// What controls need to know of a parameter beyond its normalised value, which comes through `ui::ParamHost`.
class ParamFacts {
 public:
  struct Range {
    double min = 0, max = 1;
    double step = 0;  ///< 0 for a continuous parameter
    double defaultValue = 0;
  };
  struct Help {
    std::string title, text;
    int category = 0;
  };

  virtual ~ParamFacts() = default;
  virtual bool Exists(int param) const = 0;
  /// Only for one that exists.
  virtual Range GetRange(int param) const = 0;
  virtual std::string Name(int param) const = 0;
  /// The text of a plain value, without the unit.
  virtual std::string DisplayText(int param, double plain) const = 0;
  /// Such as "Hz" or "st"; empty where the display text holds its own.
  virtual std::string Unit(int param) const = 0;
  /// The same as a value, for code that treats a unit apart.
  virtual ValueUnit UnitKind(int param) const { return ValueUnitOfLabel(Unit(param)); }
  virtual double ToPlain(int param, double normalized) const = 0;
  virtual double ToNormalized(int param, double plain) const = 0;
  virtual std::optional<Help> HelpFor(int /*param*/) const { return std::nullopt; }
};

/// What the engine shows of one modulation destination, in fractions of its knob's travel.
struct ModReadout {
  float offset = 0;  ///< the current offset
  float depth = 0;   ///< of all its routes together
  float low = 0, high = 0;
};

/// What controls see of the running instrument. Editor thread.
class LiveValues {
 public:
  virtual ~LiveValues() = default;
  /// 0 when the parameter cannot be modulated.
  virtual int ModDestFor(int /*param*/) const { return 0; }
  virtual ModReadout Modulation(int /*destination*/) const { return {}; }
  /// The engine is making sound and the host is running it.
  virtual bool EngineAudible() { return false; }
  /// The length of a tempo division at the engine's tempo and metre; 1 for 0 (free).
  virtual double SyncDivisionSeconds(int /*division*/) const { return 1; }
  /// Bipolar for as long as a switch parameter says so, such as a macro's; false for others.
  virtual bool IsSwitchedBipolar(int /*param*/) const { return false; }
};

/// The names that the user gives the four macros.
class MacroNames {
 public:
  virtual ~MacroNames() = default;
  virtual std::string Name(int /*slot*/) const { return {}; }
  /// Stores the name and records an undo step.
  virtual void SetName(int /*slot*/, const std::string& /*name*/) {}
  /// Rises whenever a name changes, here or elsewhere.
  virtual int Version() const { return 0; }
  /// While a name is typed, keys that the editor would use otherwise go to the text.
  virtual void SetTyping(bool /*typing*/) {}
};

/// One editor window's state outside its controls: the palette, the links to the instrument, the hooks, and what
/// pages keep across a rebuild of the layout. It may be made before its scene, and must end after the scene's controls.
class EditorContext {
 public:
  EditorContext(ui::Scene& scene, const ParamFacts& params);

  ui::Scene& GetScene() const { return scene_; }
  const ParamFacts& Params() const { return params_; }

  const Palette& GetPalette() const { return palette_; }
  /// Redraws everything.
  void SetPalette(Palette palette);

  LiveValues& Live() const { return *live_; }
  void SetLive(LiveValues& live) { live_ = &live; }
  MacroNames& Macros() const { return *macros_; }
  void SetMacros(MacroNames& macros) { macros_ = &macros; }
  ControlHooks& Hooks() const { return *hooks_; }
  void SetHooks(ControlHooks& hooks) { hooks_ = &hooks; }

  /// The parts of the instrument that pages and displays reach; all null without one.
  PageLinks& Links() { return links_; }
  void SetLinks(PageLinks links) { links_ = std::move(links); }
  /// Every family's displays, registered when the context is made.
  const DisplayRegistry& Displays() const { return displays_; }
  DisplayRegistry& Displays() { return displays_; }
  /// Every page's greying rows, registered when the context is made.
  GreyingTable& Greying() { return greying_; }
  KeyChain& Keys() { return keys_; }
  /// Whether one of the window's floating windows, as the wave pop-up or the Lissajous view, shows in front of
  /// `overlay`: an overlay with one in front of it leaves Escape to close that first. False until the window tells.
  bool FloatsInFront(const ui::Control& overlay) const { return floatsInFront_ && floatsInFront_(overlay); }
  void SetFloatsInFront(std::function<bool(const ui::Control& overlay)> floats) { floatsInFront_ = std::move(floats); }
  /// The one pacer of the window's live redraws: true at most once per `periodMs` for one control, and never while an
  /// overlay covers it.
  bool RedrawDue(const ui::Control& control, int periodMs);

  ModDragState modDrag;
  /// Shows `modDrag` as it now stands in the next frame: what its picture left and where it comes. The control that
  /// starts, moves or ends a drag calls it after each change. Nothing until the window sets who shows it.
  void ShowModDrag() const {
    if (showModDrag_) showModDrag_();
  }
  void SetModDragShown(std::function<void()> show) { showModDrag_ = std::move(show); }
  RouteCallbacks routes;

  /// Knobs hide their value text, except for semitones.
  bool hideKnobValues = false;
  /// The help tips of pop-ups show.
  bool tooltipsOn = true;

  /// Pictures that replace a drop-down glyph's figure, by glyph kind. The program ships none: the high-cut and
  /// low-cut rows (kinds 37 and 38) draw their response curves, which show the same thing.
  std::unordered_map<int, ui::Bitmap> glyphIcons;

  /// The window's one `T`, made on first use; such as the selected tab of a page.
  template <class T>
  T& State() {
    auto& slot = states_[&kStateKey<T>];
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }

 private:
  ui::Scene& scene_;
  const ParamFacts& params_;
  Palette palette_;
  LiveValues* live_;
  MacroNames* macros_;
  ControlHooks* hooks_;
  PageLinks links_;
  DisplayRegistry displays_;
  GreyingTable greying_;
  KeyChain keys_;
  std::function<bool(const ui::Control&)> floatsInFront_;
  std::function<void()> showModDrag_;
  AnimationPacer pacer_;
  // One address per type keys the states: with some compilers `typeid` does not tell apart two types of the same name
  // in the unnamed namespaces of two files.
  template <class T>
  static constexpr char kStateKey = 0;
  std::unordered_map<const void*, std::shared_ptr<void>> states_;
};

/// Finds the control that a modulation source dropped at `pos` lands on: the topmost visible, enabled, ungreyed control
/// bound to a parameter there, other than `dragged`. Null when there is none.
ui::Control* FindModDropTarget(EditorContext& context, ui::Point pos, const ui::Control* dragged);
/// Adds a route from `source` to the parameter of the control at `pos`, when it can be modulated and a page has set
/// `routes.addRoute`. True when a route was asked for.
bool DropModulation(EditorContext& context, int source, ui::Point pos, const ui::Control* dragged);

}  // namespace editor
