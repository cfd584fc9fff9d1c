/*
 * Edits a list of pieces in place, as half-open frame ranges. The caller gets each changed range
 * as a pair of before and after, and uses the pairs to find the zones that played the old range.
 */
#include "plugin/sampler_edit/slice_list.h"

#include <algorithm>

std::vector<MovedPiece> MovePieceEdge(std::vector<SampleSlice>& pieces, int i, bool end, std::int64_t frame,
                                      std::int64_t frames, bool join) {
  if (i < 0 || i >= std::ssize(pieces)) return {};
  const auto target = static_cast<int>(std::clamp<std::int64_t>(frame, 0, frames));
  std::vector<MovedPiece> moved;
  SampleSlice& piece = pieces[i];
  const SampleSlice before = piece;
  if (end) {
    piece.end = std::max(target, piece.start + 1);
  } else {
    SampleSlice* previous = i > 0 ? &pieces[i - 1] : nullptr;
    // Joined only while the two touch or overlap; a gap between them keeps the previous piece out
    // of it. With 0 to 100 and 100 to 200, moving the second start to 60 gives 0 to 60 and 60 to
    // 200, and both are reported.
    const bool joined = join && previous && previous->end >= piece.start && previous->start < piece.start;
    piece.start = std::min(piece.end - 1, joined ? std::max(target, previous->start + 1) : target);
    if (joined && previous->end != piece.start) {
      moved.push_back({*previous, {previous->start, piece.start}});
      previous->end = piece.start;
    }
  }
  if (piece.start != before.start || piece.end != before.end) moved.push_back({before, piece});
  return moved;
}

bool AddPieceAt(std::vector<SampleSlice>& pieces, std::int64_t frame, std::int64_t frames,
                std::vector<MovedPiece>& moved) {
  if (frames < 1) return false;
  const auto at = static_cast<int>(std::clamp<std::int64_t>(frame, 0, frames - 1));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SampleSlice& piece = pieces[i];
    if (piece.start < at && at < piece.end) {
      const SampleSlice before = piece;
      piece.end = at;
      moved.push_back({before, piece});
      // Comes last, as the insertion may move the elements and leave `piece` dangling.
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, {at, before.end});
      return true;
    }
    // On a piece's first frame there is nothing to split, and no gap either.
    if (piece.start == at) return false;
  }
  // Relies on the order of starts: the first piece that starts later bounds the gap. Between 0 to
  // 100 and 300 to 400, frame 150 adds 150 to 300.
  const auto next = std::ranges::find_if(pieces, [&](const SampleSlice& piece) { return piece.start > at; });
  const int end = next == pieces.end() ? static_cast<int>(frames) : next->start;
  if (end - at <= 1) return false;
  pieces.insert(next, {at, end});
  return true;
}

bool DeletePiece(std::vector<SampleSlice>& pieces, int i) {
  if (i < 0 || i >= std::ssize(pieces)) return false;
  pieces.erase(pieces.begin() + i);
  return true;
}

int PieceAtFrame(const std::vector<SampleSlice>& pieces, std::int64_t frame) {
  int last = -1;
  for (int i = 0; i < std::ssize(pieces); ++i) {
    // Where pieces overlap, the first one wins.
    if (pieces[i].start <= frame && frame < pieces[i].end) return i;
    if (pieces[i].start <= frame) last = i;
  }
  return last;
}
