/*
 * Provides the helpers that describe a parameter's values and the builder that collects the
 * finished rows. The value helpers lead back to Real: Whole narrows it to integers, Choice adds
 * texts to Whole, and Switch is a Choice of two. TableBuilder::Add then sets id and name and
 * stores the row at its index, while Member does the same for numbered or tagged groups. Finish
 * hands over the rows and ends the builder's use.
 */
#include "model/params/table/table_builder.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace param_table {

// The default is stored as given, neither clamped nor rounded, so the caller must keep it within
// the limits.
ParamInfo Real(double defaultValue, double min, double max, double step, const char* label, ParamShape shape) {
  ParamInfo info;
  info.defaultValue = defaultValue;
  info.min = min;
  info.max = std::max(max, min + step);  // A choice of one text still needs a range to normalize over.
  info.step = step;
  info.label = label;
  info.shape = shape;
  return info;
}

ParamInfo Whole(int defaultValue, int min, int max, const char* label) {
  ParamInfo info = Real(defaultValue, min, max, 1, label);
  info.kind = ParamKind::Int;
  return info;
}

// Turns the default text into its position: "Pitch" in a list of five, where it is last, gives 4
// in the range 0..4. The text must match an entry exactly, since a failed search yields the list's
// size, one above the maximum.
ParamInfo Choice(Texts texts, std::string_view defaultText) {
  const auto start = defaultText.empty() ? texts.begin() : std::ranges::find(texts, defaultText);
  ParamInfo info = Whole(static_cast<int>(start - texts.begin()), 0, static_cast<int>(texts.size()) - 1);
  info.kind = ParamKind::Enum;
  // Moved last, because the position and the size above are read from texts.
  info.valueTexts = std::move(texts);
  return info;
}

ParamInfo Switch(bool defaultOn) {
  // The order matters: "off" must be 0 and "on" 1.
  ParamInfo info = Choice({"off", "on"}, defaultOn ? "on" : "off");
  info.kind = ParamKind::Bool;
  return info;
}

ParamInfo Shown(ParamDisplay display, ParamInfo info) {
  info.display = display;
  return info;
}

ParamInfo Amount(double defaultValue) { return Real(defaultValue, 0, 1, 0.01); }

ParamInfo FineAmount(double defaultValue) { return Real(defaultValue, 0, 1, 0.001); }

ParamInfo SignedAmount(double defaultValue) { return Real(defaultValue, -1, 1, 0.01); }

ParamInfo Percent(double defaultValue) { return Real(defaultValue, 0, 100, 0.1, "%"); }

ParamInfo Decibels(double defaultValue, double min, double max) { return Real(defaultValue, min, max, 0.1, "dB"); }

ParamInfo Cents(double defaultValue, double min, double max) { return Real(defaultValue, min, max, 0.1, "ct"); }

ParamInfo Frequency(double defaultHz, double minHz, double maxHz) {
  return Real(defaultHz, minHz, maxHz, 1, "Hz", ParamShape::Exponential);
}

ParamInfo Rate(double defaultHz, double minHz, double maxHz) {
  return Real(defaultHz, minHz, maxHz, 0.01, "Hz", ParamShape::Exponential);
}

ParamInfo Milliseconds(double defaultMs, double minMs, double maxMs) {
  return Real(defaultMs, minMs, maxMs, 1, "ms", ParamShape::Power3);
}

ParamInfo Time(double defaultMs, double minMs, double maxMs, double stepMs) {
  return Shown(ParamDisplay::Time, Real(defaultMs, minMs, maxMs, stepMs, "", ParamShape::Power3));
}

// Replaces the first # only and leaves a pattern without one unchanged. "OSC#→Dist" with the tag
// "2" becomes "OSC2→Dist".
std::string FillName(std::string_view pattern, std::string_view tag) {
  const size_t mark = pattern.find('#');
  if (mark == std::string_view::npos) return std::string(pattern);
  return std::string(pattern.substr(0, mark)).append(tag).append(pattern.substr(mark + 1));
}

void TableBuilder::Add(ParamId id, std::string name, ParamInfo info) {
  // An empty name marks a free row, so every parameter needs a name. The check exists only in
  // builds with assertions; the id must lie within rows_ in all builds.
  assert(rows_[id].name.empty() && "a parameter is defined twice");
  info.id = id;
  info.name = std::move(name);
  rows_[id] = std::move(info);
}

// Tags count from 1 but indices from 0: a count of 3 gives the tags "1", "2", "3" with the indices
// 0, 1, 2. A count of 0 gives no members.
std::vector<Member> TableBuilder::Members(int count) {
  Texts numbers;
  for (int number = 1; number <= count; ++number) numbers.push_back(std::to_string(number));
  return Members(numbers);
}

std::vector<Member> TableBuilder::Members(const Texts& tags) {
  std::vector<Member> members;
  // The size before the insertion is the new member's index. Members refer to this builder, so
  // they must not outlive it.
  for (const std::string& tag : tags) members.emplace_back(*this, static_cast<int>(members.size()), tag);
  return members;
}

// Callable only on an rvalue, hence std::move(table).Finish(): the rows are moved out, not copied.
std::vector<ParamInfo> TableBuilder::Finish() && { return std::move(rows_); }

Member::Member(TableBuilder& table, int index, std::string tag) : table_(table), index_(index), tag_(std::move(tag)) {}

// Each call passes on a copy of info, so one description can serve all members of a group.
void Member::Add(ParamId id, std::string_view namePattern, const ParamInfo& info) const {
  table_.Add(id, FillName(namePattern, tag_), info);
}

}  // namespace param_table
