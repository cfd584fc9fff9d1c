#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"

class PresetActions;

/// The preset's name in the middle of the header. A click lists the presets by bank, the wheel and the arrows beside it
/// step through them, and the list icon at its left opens the preset browser.
class PresetSelector final : public editor::Widget {
 public:
  struct Entry {
    std::string name, path, bank;  // "Init" has neither path nor bank
  };
  static constexpr int64_t kListReuseMs = 750;

  PresetSelector(editor::EditorContext& context, const ui::Rect& bounds, PresetActions& presets);

  /// Opens and closes the preset browser; with none, the list icon does nothing.
  std::function<bool()> isBrowserOpen;
  std::function<void(bool open)> showBrowser;

  void SetName(std::string name);
  const std::string& ShownName() const { return name_; }
  /// Loads the previous (-1) or the next (+1) preset of the list, around its ends, passing over those that failed.
  void Step(int direction);
  /// Init first, then the preset files by bank and name.
  const std::vector<Entry>& Entries() const { return entries_; }
  void RebuildList();
  /// The entry of the preset that is loaded or waits to be.
  int CurrentIndex() const;
  ui::Rect IconRect() const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  void LoadEntry(int index);
  void OpenMenu();
  bool BrowserOpen() const { return isBrowserOpen && isBrowserOpen(); }

  PresetActions& presets_;
  std::string name_ = "Init";
  std::vector<Entry> entries_;
  int64_t lastRebuildMs_ = -1'000'000'000;
  bool browserOpenSeen_ = false, iconHovered_ = false;
};
