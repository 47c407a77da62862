#!/usr/bin/env python3
# Writes the plugin's capture sound, default.wav: a short, soft two-partial chime, mono 16-bit
# PCM at 22,050 Hz. Standard library only and deterministic; run: python3 res/make_sound.py OUT.wav
import math
import struct
import sys
import wave

RATE = 22050
DURATION = 0.22  # seconds
PEAK = 0.28  # of full scale: a capture happens often, so the sound stays quiet
ATTACK = 0.004  # seconds of raised-cosine rise: starts at zero, so no click
RELEASE = 0.012  # seconds of raised-cosine fall at the end, so the tail ends at exactly zero
DECAY = 0.055  # time constant of the exponential decay, in seconds
# (frequency in Hz, relative amplitude): a fundamental and a soft fifth an octave up.
PARTIALS = ((1046.5, 1.0), (1568.0, 0.35))


def envelope(t):
    rise = 0.5 - 0.5 * math.cos(math.pi * t / ATTACK) if t < ATTACK else 1.0
    left = DURATION - t
    fall = 0.5 - 0.5 * math.cos(math.pi * left / RELEASE) if left < RELEASE else 1.0
    return rise * fall * math.exp(-t / DECAY)


def samples():
    count = round(RATE * DURATION)
    raw = []
    for i in range(count):
        t = i / RATE
        tone = sum(amplitude * math.sin(2 * math.pi * frequency * t) for frequency, amplitude in PARTIALS)
        raw.append(envelope(t) * tone)
    # Scaled by the loudest sample actually reached, so PEAK is the true peak.
    scale = PEAK * 32767 / max(abs(value) for value in raw)
    values = [round(value * scale) for value in raw]
    values[-1] = 0  # the release reaches zero only in the limit
    return values


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_sound.py OUT.wav\n")
        return 2
    values = samples()
    with wave.open(argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(values), *values))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
