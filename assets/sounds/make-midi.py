#!/usr/bin/env python3
"""Writes the game's music as General MIDI files, for make-sounds.sh to render.

    python3 assets/sounds/make-midi.py OUTDIR

Only the standard library: the files are built byte by byte (format 1, 480
ticks a beat), so the same notes give the same bytes on every run.
"""
import os
import struct
import sys

TPB = 480


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, channel, program, volume=100, pan=64, reverb=60, chorus=0):
        self.ch = channel
        self.events = []  # (tick, order, bytes)
        self.cc(0, 7, volume)
        self.cc(0, 10, pan)
        self.cc(0, 91, reverb)
        self.cc(0, 93, chorus)
        if channel != 9:
            self.events.append((0, 1, bytes([0xC0 | channel, program])))

    def cc(self, beat, number, value):
        self.events.append((int(beat * TPB), 0, bytes([0xB0 | self.ch, number, max(0, min(127, int(value)))])))

    def note(self, beat, length, pitch, velocity=80):
        on, off = int(beat * TPB), int((beat + length) * TPB) - 1
        self.events.append((on, 2, bytes([0x90 | self.ch, pitch, velocity])))
        self.events.append((off, -1, bytes([0x80 | self.ch, pitch, 0])))

    def swell(self, beat, length, start, peak, end, steps=12):
        """Expression (CC 11) rising from start to peak at the middle and falling to end."""
        for i in range(steps + 1):
            u = i / steps
            v = start + (peak - start) * (u * 2) if u < 0.5 else peak + (end - peak) * ((u - 0.5) * 2)
            self.cc(beat + length * u, 11, v)

    def bend(self, beat, cents):
        """Pitch bend in cents (the default bend range is 200 cents either way)."""
        v = max(0, min(16383, 8192 + int(cents / 200 * 8191)))
        self.events.append((int(beat * TPB), 0, bytes([0xE0 | self.ch, v & 0x7F, v >> 7])))

    def chunk(self):
        data = b""
        last = 0
        for tick, _, ev in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += vlq(tick - last) + ev
            last = tick
        data += vlq(0) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + data


def song(path, bpm, tracks, meter=(4, 4)):
    tempo = int(60_000_000 / bpm)
    meta = vlq(0) + b"\xFF\x51\x03" + tempo.to_bytes(3, "big")
    meta += vlq(0) + b"\xFF\x58\x04" + bytes([meter[0], {2: 1, 4: 2, 8: 3}[meter[1]], 24, 8])
    meta += vlq(0) + b"\xFF\x2F\x00"
    out = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TPB)
    out += b"MTrk" + struct.pack(">I", len(meta)) + meta
    for t in tracks:
        out += t.chunk()
    with open(path, "wb") as f:
        f.write(out)


NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
        "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def n(name):
    """'D4' -> 62."""
    return 12 * (int(name[-1]) + 1) + NOTE[name[:-1]]


def melody(track, start, notes, velocity=70):
    """notes: 'D5:2 E5:1 -:1 ...' (name:beats, '-' a rest). Returns the beat after the last."""
    beat = start
    for item in notes.split():
        name, beats = item.split(":")
        beats = float(beats)
        if name != "-":
            track.note(beat, beats * 0.98, n(name), velocity)
        beat += beats
    return beat


def theme(out):
    """The night's theme: 8 bars of 4/4 at 60 a minute, 32 s, played round and round."""
    bars = [("D2", ["D3", "A3", "F4"]), ("D2", ["D3", "Bb3", "F4"]), ("G1", ["D3", "G3", "Bb3"]),
            ("C#2", ["E3", "G3", "Bb3"]), ("D2", ["D3", "A3", "F4"]), ("Bb1", ["D3", "F3", "Bb3"]),
            ("Eb2", ["Eb3", "G3", "Bb3"]), ("A1", ["C#3", "G3", "Bb3"])]
    strings = Track(0, 49, volume=78, pan=50, reverb=100, chorus=30)
    bass = Track(1, 42, volume=80, pan=70, reverb=90)
    box = Track(2, 10, volume=70, pan=80, reverb=110)
    choir = Track(3, 52, volume=60, pan=40, reverb=120)
    toll = Track(4, 0, volume=70, pan=64, reverb=120)
    for i, (root, chord) in enumerate(bars):
        b = i * 4
        for p in chord:
            strings.note(b, 4, n(p), 46 + (i % 2) * 6)
        strings.swell(b, 4, 60, 100, 60, 8)
        bass.note(b, 3, n(root) + 12, 60)
        bass.note(b + 3, 1, n(root) + 13, 40)  # a half step that grinds into the next bar
        if i >= 4:
            choir.note(b, 4, n(chord[-1]) + 12, 40)
    toll.note(0, 6, n("D2"), 70)
    toll.note(0, 6, n("Eb2"), 45)
    toll.note(16, 6, n("D2"), 70)
    toll.note(16, 6, n("Ab2"), 45)
    melody(box, 1, "A5:1 F5:1 E5:1 -:1 D5:2 -:2 A5:1 Bb5:1 A5:1 -:1 G5:3 -:1 "
                   "F5:1 E5:1 D5:1 -:1 C#5:2 -:2 D5:1 E5:1 F5:1 -:1 E5:2", 58)
    song(os.path.join(out, "theme.mid"), 60, [strings, bass, box, choir, toll])


def prisoner(out):
    """The prisoner's song: a slow waltz hummed over a nylon guitar, about 27 s."""
    voice = Track(0, 53, volume=96, pan=60, reverb=90)
    guitar = Track(1, 24, volume=78, pan=72, reverb=70)
    melody(voice, 3, "A4:1 C5:1 E5:1 D5:1 C5:1 B4:1 A4:2 G4:1 A4:3 "
                     "C5:1 D5:1 E5:1 F5:1 E5:1 D5:1 E5:3 -:3 "
                     "E5:1 F5:1 E5:1 D5:1 C5:1 B4:1 C5:1 B4:1 G#4:1 A4:3", 64)
    chords = [["A2", "E3", "A3", "C4"], ["D3", "A3", "D4", "F4"], ["E2", "B2", "E3", "G#3"], ["A2", "E3", "A3", "C4"],
              ["C3", "G3", "C4", "E4"], ["D3", "A3", "D4", "F4"], ["E2", "B2", "E3", "G#3"], ["E2", "B2", "D3", "G#3"],
              ["A2", "E3", "A3", "C4"], ["D3", "A3", "D4", "F4"], ["E2", "B2", "E3", "G#3"], ["A2", "E3", "A3", "C4"]]
    guitar.note(0, 3, n("A2"), 50)
    for i, c in enumerate(chords):
        b = 3 + i * 3
        guitar.note(b, 2.9, n(c[0]), 58)
        guitar.note(b + 1, 0.9, n(c[1]), 42)
        guitar.note(b + 1.5, 0.9, n(c[2]), 40)
        guitar.note(b + 2, 0.9, n(c[3]), 42)
    guitar.note(39, 4, n("A2"), 45)
    guitar.note(39, 4, n("E3"), 35)
    song(os.path.join(out, "tavik_song.mid"), 80, [voice, guitar], (3, 4))


def violin(out):
    """The violin piece: a slow lament in D minor over a low drone, about 24 s."""
    vio = Track(0, 40, volume=100, pan=58, reverb=100)
    drone = Track(1, 42, volume=70, pan=76, reverb=100)
    end = melody(vio, 1, "D5:2 E5:1 F5:1 A5:3 G5:1 F5:1 E5:1 D5:1 C#5:1 D5:4 "
                         "Bb5:1 A5:1 G5:1 F5:1 E5:1 F5:1 G5:1 A5:1 C#5:2 D5:1 E5:1 D5:4", 76)
    for b in range(1, int(end), 2):
        vio.swell(b, 2, 70, 110, 80, 6)
    vio.cc(0, 1, 0)
    vio.cc(1.5, 1, 40)  # vibrato comes in once the first note speaks
    drone.note(0, 14, n("D2"), 55)
    drone.note(14, 8, n("A1"), 55)
    drone.note(22, 6, n("D2"), 50)
    drone.swell(0, 28, 50, 100, 40, 20)
    song(os.path.join(out, "violin.mid"), 66, [vio, drone])


def stings(out):
    """Short cues: she has seen you (a stab and a shrieking cluster), and death (a low fall)."""
    trem = Track(0, 44, volume=110, reverb=90)
    hit = Track(1, 55, volume=100, reverb=90)
    timp = Track(2, 47, volume=110, reverb=90)
    for p in ["C5", "C#5", "D5", "G5", "G#5"]:
        trem.note(0, 3, n(p), 90)
    trem.swell(0, 3, 60, 127, 20, 12)
    hit.note(0, 1, n("C3"), 120)
    hit.note(0, 1, n("C#4"), 110)
    timp.note(0, 1.5, n("C2"), 120)
    song(os.path.join(out, "sting_seen.mid"), 60, [trem, hit, timp])

    brass = Track(0, 61, volume=105, reverb=100)
    low = Track(1, 0, volume=110, reverb=110)
    strings = Track(2, 48, volume=100, reverb=110)
    for i, (a, b) in enumerate([("A3", "Bb3"), ("F3", "Gb3"), ("D3", "Eb3")]):
        brass.note(i * 0.75, 0.7 if i < 2 else 3, n(a), 100)
        brass.note(i * 0.75, 0.7 if i < 2 else 3, n(b), 90)
    for p in ["A0", "Bb0", "D1", "Eb1"]:
        low.note(1.5, 4, n(p), 120)
    for p in ["D4", "Eb4", "A4"]:
        strings.note(1.5, 3.5, n(p), 80)
    strings.swell(1.5, 3.5, 110, 90, 10, 10)
    song(os.path.join(out, "sting_death.mid"), 80, [brass, low, strings])


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    theme(out)
    prisoner(out)
    violin(out)
    stings(out)
