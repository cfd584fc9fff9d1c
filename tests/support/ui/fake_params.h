#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ui/param_host.h"

namespace test {

/// Parameters that are 0 until they are set, and that write down what is done to them.
class FakeParams : public ui::ParamHost {
 public:
  std::map<int, double> values, defaults;
  std::map<int, int> steps;  // a parameter listed here rounds to multiples of 1 / steps
  /// Such as "begin 3", "edit 3", "end 3" and "menu 3".
  std::vector<std::string> log;

  double Value(int param) const override { return values.contains(param) ? values.at(param) : 0; }
  double DefaultValue(int param) const override { return defaults.contains(param) ? defaults.at(param) : 0; }
  void BeginEdit(int param) override { Note("begin ", param); }
  void Edit(int param, double value) override {
    values[param] = steps.contains(param) ? std::round(value * steps[param]) / steps[param] : value;
    Note("edit ", param);
  }
  void EndEdit(int param) override { Note("end ", param); }
  void ShowHostMenu(int param, ui::Point) override { Note("menu ", param); }

 private:
  void Note(const char* what, int param) { log.push_back(what + std::to_string(param)); }
};

}  // namespace test
