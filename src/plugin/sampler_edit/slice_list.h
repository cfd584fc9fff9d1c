#pragma once

#include <cstdint>
#include <vector>

#include "files/state/sampler_state.h"

/// A piece that an edit moved: the zones that played `before` should play `after`.
struct MovedPiece {
  SampleSlice before, after;
};

// The rules by which the user moves, adds and deletes the pieces of a sample of `frames` frames. Each keeps the
// pieces in the order of their starts and reports the pieces that it moved.

/// Moves the start or the end of piece `i` to `frame`. A piece keeps at least one frame; an end never moves the next
/// piece. With `join`, a start that meets the previous piece takes that piece's end along, up to one frame after its
/// start; without, the two may overlap.
std::vector<MovedPiece> MovePieceEdge(std::vector<SampleSlice>& pieces, int i, bool end, std::int64_t frame,
                                      std::int64_t frames, bool join);
/// Splits the piece that `frame` lies inside, or fills the gap from `frame` to the next piece. False when neither
/// applies.
bool AddPieceAt(std::vector<SampleSlice>& pieces, std::int64_t frame, std::int64_t frames,
                std::vector<MovedPiece>& moved);
/// The neighbours keep their ranges.
bool DeletePiece(std::vector<SampleSlice>& pieces, int i);
/// The piece with `frame` in it; else the last that starts before it; -1 for none.
int PieceAtFrame(const std::vector<SampleSlice>& pieces, std::int64_t frame);
