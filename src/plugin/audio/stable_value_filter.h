#pragma once

/// Lets a changing value through once it has settled, or has been wrong for too long.
class StableValueFilter {
 public:
  /// Both count calls of `Update`.
  StableValueFilter(int holdCount, int changeLimit) : holdCount_(holdCount), changeLimit_(changeLimit) {}

  /// Takes the value as reported.
  void Reset(int committed) {
    committed_ = committed;
    lastValue_ = kNone;
    sameCount_ = changeCount_ = 0;
  }

  /// True when the value is to be reported now. A negative one stands for none.
  bool Update(int value) {
    if (value < 0) return false;
    sameCount_ = value == lastValue_ && value != committed_ ? sameCount_ + 1 : 0;
    lastValue_ = value;
    changeCount_ = value == committed_ ? 0 : changeCount_ + 1;
    if (sameCount_ < holdCount_ && changeCount_ < changeLimit_) return false;
    Reset(value);
    return true;
  }

 private:
  static constexpr int kNone = -1;

  int holdCount_, changeLimit_;
  int committed_ = 0, lastValue_ = kNone;
  int sameCount_ = 0, changeCount_ = 0;
};
