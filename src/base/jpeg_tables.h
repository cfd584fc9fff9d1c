#pragma once

#include "base/bytes.h"

/// Whether every Huffman table that a JPEG defines fits the tables a decoder keeps: each has a known class and number,
/// at most 256 codes, and all its values within its segment. The image decoder writes past its tables when one does
/// not, so a picture is checked before its bytes reach it. Bytes that are no JPEG pass, and so do faults of any other
/// kind, which the decoder finds itself.
bool JpegTablesFit(ByteSpan file);
/// Whether a JPEG ends before its end marker: inside a segment, or in the coded data of a scan. The decoder reads on
/// past the end of a file as if it held zeros. Bytes that are no JPEG are not cut.
bool IsCutShortJpeg(ByteSpan file);
