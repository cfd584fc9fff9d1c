/*
 * Builds help texts for parameters by searching their names for keywords, and gives them to the
 * controls that have none. FillParamTooltips walks the control tree and calls ParamTooltip for
 * each control that edits one valid parameter. ParamTooltip reads name, range and unit from the
 * parameter table and gets the wording from DescriptionOf. Nothing is cached, so each call
 * composes its text anew.
 */
#include "editor/shell/param_tooltips.h"

#include <initializer_list>
#include <string_view>

#include "base/number_text.h"
#include "model/params/param_info.h"

namespace {

// The list only refers to its keywords. They live as long as the table because its rows are
// brace-initialized in an object of static duration; a row returned from a function would refer to
// dead storage.
struct KeywordRow {
  std::initializer_list<std::string_view> keywords;  // found anywhere in the name, with case
  const char* description;
};

// The first row that matches wins, so "Sub Oct" comes before "Sub".
const KeywordRow kKeywordRows[] = {
    {{"Spread", "Sprd"}, "Stereo width of the unison voices."},
    {{"Pan"}, "Stereo position (left/right) of this source."},
    {{"Level", "N Lvl"}, "Output volume of this source."},
    {{"Pitch"}, "Coarse tuning, in semitones."},
    {{"Fine"}, "Fine tuning, in cents."},
    {{"Keytrack", "KeyTrk", "KT"}, "How much pitch/cutoff follows the played key."},
    {{"Rnd Ph", "Rnd Phase", "Random", "Rand"}, "Random per-note variation for a wider, less static sound."},
    {{"Phase"}, "Start-phase offset of the waveform."},
    {{"Glide"}, "Portamento \u2014 glide time from the previous note's pitch."},
    {{"Sub Oct"}, "Octave of the sub-oscillator."},
    {{"Sub"}, "Level of a pure sine sub-oscillator, below the main pitch."},
    {{"Vel"}, "How strongly MIDI velocity affects the level."},
    {{"Unison"}, "Number of stacked detuned voices for a thicker sound."},
    {{"Detune", "Det"}, "Tuning spread between the unison voices."},
    {{"Blend", "Bln"}, "Center-vs-outer level balance of the unison voices."},
    {{"Width"}, "Stereo width (Mid/Side): 0 = mono, 1 = normal, 2 = wide."},
    {{"Stereo"}, "Stereo spread amount."},
    {{"Drift"}, "Slow analog-style pitch drift for organic movement."},
    {{"Cut"}, "Filter cutoff frequency."},
    {{"Res"}, "Filter resonance \u2014 emphasis around the cutoff."},
    {{"Drv", "Drive"}, "Filter input drive / saturation."},
    {{"Mix"}, "Dry / wet balance."},
    {{"Delay", "Dly"}, "Pre-delay before this stage / effect starts."},
    {{"Attack", "Atk"}, "Time to rise from zero to full level."},
    {{"Hold"}, "Time held at full level before the decay begins."},
    {{"Decay", "Dec"}, "Time to fall from the peak down to the sustain level."},
    {{"Sustain", "Sus"}, "Level held for as long as the note is pressed."},
    {{"Release", "Rel"}, "Time to fade out after the note is released."},
    {{"Rate"}, "Speed of the LFO."},
    {{"Depth"}, "Modulation amount of the LFO."},
    {{"Smooth"}, "Rounds off sharp LFO edges."},
    {{"Fade"}, "Fade-in time of the LFO after a note starts."},
    {{"Color"}, "Tone/brightness of the noise."},
    {{"Macro"}, "Assignable macro control \u2014 route it in the Matrix."},
    {{"Mstr", "Master", "Vol"}, "Overall output volume."},
};

constexpr size_t kMaxTooltip = 255;

// Rows are tried in table order, and the place of a keyword within the name plays no part: a name
// with both "Level" and "Pan" gets the "Pan" text, whichever word comes first in it.
std::string DescriptionOf(const std::string& name) {
  for (const KeywordRow& row : kKeywordRows)
    for (const std::string_view keyword : row.keywords)
      if (name.find(keyword) != std::string::npos) return row.description;
  // A name that no row knows describes itself, so the tooltip still has words before the range.
  return name;
}

}  // namespace

// The number is cast without a check, so it must lie in 0 to kNumParams - 1.
std::string ParamTooltip(int param) {
  const ParamInfo& info = GetParamInfo(static_cast<ParamId>(param));
  const std::string description = DescriptionOf(info.name);
  // A name with "Cut", a range of 20 to 20000 and the label "Hz" gives "Filter cutoff frequency.
  // (20.00-20000.00 Hz)". Without a label the space before it goes too.
  std::string text = info.label.empty()
                         ? Format("%s  (%.2f-%.2f)", description.c_str(), info.min, info.max)
                         : Format("%s  (%.2f-%.2f %s)", description.c_str(), info.min, info.max, info.label.c_str());
  if (text.size() > kMaxTooltip) text.resize(kMaxTooltip);
  return text;
}

void FillParamTooltips(ui::Control& root) {
  for (ui::Control* control : root.All()) {
    // A control that edits several parameters is not explained by the first of them.
    if (control->ValueCount() != 1 || !control->Tooltip().empty()) continue;
    const int param = control->Param();
    // Keeps controls bound to no parameter away from the unchecked cast in ParamTooltip.
    if (param >= 0 && param < kNumParams) control->SetTooltip(ParamTooltip(param));
  }
}
