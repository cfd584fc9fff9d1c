#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"

class Orchestra;
namespace kvnode {
class SamplerContent;
}

namespace editor {

class ParamEdits;

/// The order in which the names are listed: by name, ignoring ASCII letter case, a name before those it begins.
std::vector<int> NameOrder(const std::vector<std::string>& names);

/// The "INSTRUMENTS" list of the SAMPLER page: the sections of the orchestral library that the last scan found, by
/// name. A click chooses one as "Samp Section", which loads it.
class OrchestraGrid final : public Widget {
 public:
  static constexpr float kRowHeight = 24;

  explicit OrchestraGrid(EditorContext& context);

  /// Display row to section; sorted by name ignoring ASCII case.
  const std::vector<int>& Order() const { return order_; }
  const std::vector<std::string>& Names() const { return names_; }
  int RowAt(ui::Point at) const;
  float MaxScroll() const;
  float ScrollOffset() const { return scroll_; }

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent&) override { thumbDrag_ = false; }
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;

 private:
  ui::Rect ListArea() const;
  void ScrollToThumb(float y);
  void Refresh();

  Orchestra* orchestra_;
  ParamEdits* params_;
  std::vector<std::string> names_;
  std::vector<int> order_;
  float scroll_ = 0;
  int hoverRow_ = -1, selected_ = -1;
  bool thumbDrag_ = false;
  std::int64_t nextPollMs_ = 0;
};

/// One section of the orchestra's seating chart: a ring sector around the conductor.
struct OrchestraSeat {
  const char* key;
  const char* label;
  int family;              ///< 0 Strings, 1 Brass, 2 Woodwinds, 3 Percussion, 4 Keys, 5 Vocals
  float angle0, angle1;    ///< Degrees counter-clockwise from the right.
  float radius0, radius1;  ///< Of the seating radius.
  ui::Color color;
};
inline constexpr int kOrchestraSeats = 33;
extern const OrchestraSeat kSeats[kOrchestraSeats];
const char* FamilyName(int family);

/// The "ORCHESTRA" seating chart: a click chooses the section, Shift+click solos it and Alt+click mutes it in what
/// plays.
class OrchestraSeating final : public Widget {
 public:
  explicit OrchestraSeating(EditorContext& context);

  /// The seat under the point, or -1; a point on the boundary of two belongs to the earlier.
  int SeatAt(ui::Point at) const;
  ui::Point Centre() const;
  float Radius() const;

  /// Follows the section chosen, the sections soloed and muted and those that have samples, which a new sound, an
  /// undo, the host or a scan of the library may change.
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  /// What the seats show of the sound and the library.
  struct Seating {
    int selected = -1;
    std::uint32_t solo = 0, muted = 0;
    std::uint64_t withSamples = 0;  ///< a bit for each seat
    bool operator==(const Seating&) const = default;
  };
  static_assert(kOrchestraSeats <= 64);
  Seating SeatingNow() const;
  bool HasSamples(int seat) const;
  void DrawSeat(ui::Canvas& canvas, int seat, bool hovered) const;

  Orchestra* orchestra_;
  ParamEdits* params_;
  kvnode::SamplerContent* content_;
  Seating shown_;  ///< as taken when the chart was last marked: what it draws
  int hoverSeat_ = -1;
};

/// One of the five articulation cards: LONG, STACCATO, PIZZICATO, TREMOLO and ACCENT. A click chooses it as "Samp
/// Articul"; a card that the chosen section lacks is greyed with "N/A" and refuses the click. The cards carry these
/// five names themselves and ask only the section's mask, so no list of a library's own names is copied for them.
class ArticulationCard final : public Widget {
 public:
  ArticulationCard(EditorContext& context, int index);

  bool IsAvailable() const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent&) override;
  void OnMouseOut() override;

 private:
  void DrawIcon(ui::Canvas& canvas, const ui::Rect& area, ui::Color color) const;
  bool IsChosen() const;

  Orchestra* orchestra_;
  ParamEdits* params_;
  const int index_;
  bool hover_ = false;
  int watched_ = -999;
};

}  // namespace editor
