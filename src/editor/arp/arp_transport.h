#pragma once

#include <cstdint>

#include "model/arp/arp_track.h"
#include "model/params/param_ids.h"
#include "ui/control.h"

namespace editor {

class EditorContext;

/// The zones of the transport strip, in the order they are hit.
enum class TransportZone {
  Stop,
  Play,
  Pause,
  Rewind,
  Record,
  Loop,
  Reverse,
  Random,
  Sync,
  Tempo,
  LiveStep,
  Rest,
  FwdRev
};
inline constexpr int kTransportZoneCount = 13;

/// Where each zone of a strip of these bounds lies; empty for a number out of range.
ui::Rect TransportZoneRect(const ui::Rect& bounds, int zone);
int TransportZoneAt(const ui::Rect& bounds, ui::Point p);
/// The groove of the tempo slider inside the Tempo zone.
ui::Rect TempoTrack(const ui::Rect& bounds);

/// Plays, stops and records an arpeggiator without keys, and sets how it runs: loop, reverse, random, sync, tempo.
/// Each arpeggiator has a strip of its own: the card's ARP 1 / ARP 2 tabs show one and park the other, so a strip
/// keeps its arpeggiator for life and the hover and drag of one never reach the other.
class ArpTransportStrip : public ui::Control {
 public:
  ArpTransportStrip(EditorContext& context, int arp);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

  /// What a controller learned on the zone drives: the zone's parameter, or one of the arpeggiator's actions.
  int LearnTarget(TransportZone zone) const;

 private:
  ParamId Param(TransportZone zone) const;
  double Value(TransportZone zone) const;
  void Set(TransportZone zone, double plain);
  bool IsOn(TransportZone zone) const { return Value(zone) > 0.5; }
  void Toggle(TransportZone zone) { Set(zone, IsOn(zone) ? 0 : 1); }
  void SetRecordMode(ArpRecordMode mode);
  void OpenLearnMenu(TransportZone zone, ui::Point at);
  ArpTrack* Track() const;
  /// The zone that shows the pointer over it: Rest is greyed but while steps are recorded, and the record mode's
  /// red outline stands in place of the pointer's while recording.
  int HoverShown() const;

  EditorContext& context_;
  int arp_;
  int hover_ = -1;
  bool draggingTempo_ = false;
  double dragTempo_ = 120;
  uint32_t digest_ = 0;
};

}  // namespace editor
