"""Writes a MIDI clip of four chords into the session, as a region of the track's playlist, and sets the session's
range over it. Arguments: the session's folder and name."""
import re
import struct
import sys

folder, name = sys.argv[1], sys.argv[2]
TICKS = 1920  # a beat
SUPERCLOCK = 282240000  # a second, in the session's own time
# Durations are written as a length at a position.


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


events = []
for index, chord in enumerate([(48, 60, 64), (50, 62, 65), (52, 64, 67), (53, 65, 69)]):
    for note in chord:
        events.append((index * 2 * TICKS, bytes([0x90, note, 100])))
        events.append((index * 2 * TICKS + 3 * TICKS // 2, bytes([0x80, note, 0])))
events.sort(key=lambda event: (event[0], event[1][0] == 0x90))
track, now = b"", 0
for tick, data in events:
    track += vlq(tick - now) + data
    now = tick
track += b"\x00\xff\x2f\x00"
smf = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS) + b"MTrk" + struct.pack(">I", len(track)) + track
session_folder = folder.rstrip("/").split("/")[-1]
with open(f"{folder}/interchange/{session_folder}/midifiles/clip.mid", "wb") as file:
    file.write(smf)

path = f"{folder}/{name}.ardour"
with open(path) as file:
    xml = file.read()
region = (
    '<Region name="clip" muted="0" opaque="1" locked="0" video-locked="0" automatic="0" whole-file="{whole}" import="0"'
    ' external="0" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0"'
    ' valid-transients="0" start="b0@b0" length="b{length}@b0" position="b0" beat="0" sync-position="b0@b0"'
    ' ancestral-start="b0@b0" ancestral-length="b0@b0" stretch="1" shift="1" layering-index="0" tags="" contents="1" id="{id}" type="midi"'
    ' first-edit="nothing" source-0="90001" master-source-0="90001"/>'
)
length = 8 * TICKS
replacements = [
    ("<Sources/>", '<Sources>\n    <Source name="clip.mid" type="midi" flags="" id="90001" captured-for="" origin=""'
     ' take-id=""/>\n  </Sources>'),
    ("<Regions/>", "<Regions>\n    " + region.format(whole=1, length=length, id=90002) + "\n  </Regions>"),
    ("<Locations/>", '<Locations>\n    <Location id="90003" name="session" start="a0" end="a%d" flags="IsSessionRange"'
     ' locked="0" timestamp="0" cue="0"/>\n  </Locations>' % (5 * SUPERCLOCK)),
]
for old, new in replacements:
    assert old in xml, f"the new session has no empty {old}"
    xml = xml.replace(old, new)
xml, count = re.subn(r'(<Playlist id="\d+" name="Synth" type="midi"[^>]*)/>',
                     lambda m: m.group(1) + ">\n      " + region.format(whole=0, length=length, id=90004) +
                     "\n    </Playlist>", xml)
assert count == 1, "the track has no empty playlist"
xml = re.sub(r'id-counter="\d+"', 'id-counter="90010"', xml)
with open(path, "w") as file:
    file.write(xml)
