"""Checks that the first render sounds and that the second, from the saved and reopened session, sounds the same.
Arguments: the two WAV files."""
import math
import sys
import wave

def read(path):
    with wave.open(path) as file:
        width, frames = file.getsampwidth(), file.readframes(file.getnframes())
    assert width in (2, 3, 4), f"{path}: {width} bytes a sample"
    values = [int.from_bytes(frames[i:i + width], "little", signed=True) / (1 << (8 * width - 1))
              for i in range(0, len(frames), width)]
    return values

first, second = read(sys.argv[1]), read(sys.argv[2])
rms = math.sqrt(sum(v * v for v in first) / max(len(first), 1))
difference = max((abs(a - b) for a, b in zip(first, second)), default=1)
print(f"first render: {len(first) // 2} frames, RMS {rms:.4f}; reopened: {len(second) // 2} frames, "
      f"largest difference {difference:.6f}")
if rms < 0.01:
    sys.exit("the render is silent")
if len(first) != len(second) or difference > 1e-3:
    sys.exit("the reopened session sounds different")
