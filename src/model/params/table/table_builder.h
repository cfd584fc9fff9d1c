#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/params/param_info.h"

// The vocabulary in which the parameter table is written.
namespace param_table {

using Texts = std::vector<std::string>;

inline constexpr bool kOff = false;
inline constexpr bool kOn = true;

// The four kinds. Numbers come in the order default, minimum, maximum, step.
ParamInfo Switch(bool defaultOn);
/// Starts at the first text unless another is named.
ParamInfo Choice(Texts texts, std::string_view defaultText = {});
ParamInfo Whole(int defaultValue, int min, int max, const char* label = "");
ParamInfo Real(double defaultValue, double min, double max, double step, const char* label = "",
               ParamShape shape = ParamShape::Linear);

ParamInfo Shown(ParamDisplay display, ParamInfo info);

// The common forms of Real.
ParamInfo Amount(double defaultValue);        ///< 0 to 1.
ParamInfo FineAmount(double defaultValue);    ///< 0 to 1 with three decimals.
ParamInfo SignedAmount(double defaultValue);  ///< -1 to 1.
ParamInfo Percent(double defaultValue);       ///< 0 to 100.
ParamInfo Decibels(double defaultValue, double min, double max);
ParamInfo Cents(double defaultValue, double min, double max);
ParamInfo Frequency(double defaultHz, double minHz, double maxHz);
ParamInfo Rate(double defaultHz, double minHz, double maxHz);  ///< A frequency with two decimals.
ParamInfo Milliseconds(double defaultMs, double minMs, double maxMs);
/// Milliseconds that are shown as seconds once they are long.
ParamInfo Time(double defaultMs, double minMs, double maxMs, double stepMs = 1);

/// Puts the tag in place of the pattern's '#', if it has one.
std::string FillName(std::string_view pattern, std::string_view tag);

class Member;

class TableBuilder {
 public:
  void Add(ParamId id, std::string name, ParamInfo info);

  /// The members of a family, tagged "1", "2"... or as given.
  std::vector<Member> Members(int count);
  std::vector<Member> Members(const Texts& tags);

  std::vector<ParamInfo> Finish() &&;

 private:
  std::vector<ParamInfo> rows_ = std::vector<ParamInfo>(kNumParams);
};

/// Adds the rows of one oscillator, band or the like, with its tag in their names.
class Member {
 public:
  Member(TableBuilder& table, int index, std::string tag);

  int Index() const { return index_; }
  /// The first of a family is often named without its number.
  bool IsFirst() const { return index_ == 0; }

  void Add(ParamId id, std::string_view namePattern, const ParamInfo& info) const;
  template <size_t kCount>
  void Add(const std::array<ParamId, kCount>& idsByMember, std::string_view namePattern, const ParamInfo& info) const {
    Add(idsByMember[index_], namePattern, info);
  }

 private:
  TableBuilder& table_;
  int index_;
  std::string tag_;
};

}  // namespace param_table
