#pragma once

#include <span>
#include <string>

#include "editor/widgets/dropdown.h"

namespace editor {

/// The type list of one voice filter: it offers the types that the filter's model plays, and a stored type that the
/// model does not offer shows as the row that it plays as. The stored value stays until a row is chosen, so a sound
/// loads and plays as it was stored, and another model given the sound again plays its own type.
class FilterTypeList final : public Dropdown {
 public:
  /// `filter` is 0, 1 or 2.
  FilterTypeList(EditorContext& context, int filter);

  /// Takes the rows of the filter's current model; they follow it by themselves once a frame while the list shows.
  void FollowModel();

  void Tick() override;

 private:
  int Model() const;

  int filter_;
};

/// The slope list of one voice filter: "12dB" and "24dB", which a phaser offers as its two and four notches.
class FilterSlopeList final : public Dropdown {
 public:
  /// `filter` is 0, 1 or 2.
  FilterSlopeList(EditorContext& context, int filter);

  /// Takes the names of the filter's current model; they follow it by themselves once a frame while the list shows.
  void FollowModel();

  void Tick() override;

 private:
  int filter_;
};

/// The names that a filter model gives its two slopes where they are not steepnesses: a phaser's two and four
/// notches. Empty for every other model, whose slopes read as their parameter's texts.
std::span<const std::string> FilterSlopeNotchNames(int model);

/// The filter's model, 0 when the window has no parameters.
int FilterModelOf(EditorContext& context, int filter);

/// The type that a filter model plays for a stored "Filter Type": a model that offers fewer types plays each of the
/// others as one that it offers (a ladder plays a notch as its low-pass, a smooth filter its peak as its band-pass).
/// The type itself for the models that offer all six, and for those that read no type.
int FilterTypePlayed(int model, int type);

}  // namespace editor
