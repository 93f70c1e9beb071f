#!/usr/bin/env python3
"""Compares a live recording of the show's sound with the offline render.

    sound_compare.py LIVE.raw OFFLINE.wav [whole]

LIVE.raw is 16-bit little-endian stereo at the render's rate, as parec
records it. Both are aligned on their first sound; then every frame of the
render is looked for in the recording. A run of silence in the recording
where the render has sound is a gap; where the recording then goes on later
in the render than it left off, the frames in between were skipped. Frames
that differ while the two stay aligned are counted apart. Exit status 0 when
the recording holds the render without gap, skip or difference. With
"whole" (the whole show was played) the last sound of each is compared too.
"""
import sys
import wave

FRAME = 4
BLOCK = 4096  # frames compared at once


def first_sound(data, start=0):
    zero = bytes(FRAME)
    i = start
    n = len(data) // FRAME
    while i < n and data[i * FRAME:(i + 1) * FRAME] == zero:
        i += 1
    return i


def last_sound(data):
    zero = bytes(FRAME)
    i = len(data) // FRAME
    while i > 0 and data[(i - 1) * FRAME:i * FRAME] == zero:
        i -= 1
    return i


def find_frame_aligned(haystack, needle, lo, hi):
    at = haystack.find(needle, max(0, lo * FRAME), max(0, hi * FRAME) + len(needle))
    while at >= 0 and at % FRAME != 0:
        at = haystack.find(needle, at + 1, max(0, hi * FRAME) + len(needle))
    return -1 if at < 0 else at // FRAME


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    live = open(sys.argv[1], "rb").read()
    with wave.open(sys.argv[2], "rb") as w:
        rate = w.getframerate()
        offline = w.readframes(w.getnframes())
    live_frames = len(live) // FRAME
    render_frames = len(offline) // FRAME
    o0 = first_sound(offline)
    l0 = first_sound(live)
    if o0 >= render_frames or l0 >= live_frames:
        print("no sound in %s" % (sys.argv[1] if l0 >= live_frames else sys.argv[2]))
        return 1
    offset = l0 - o0  # live frame = render frame + offset
    start_offset = offset
    gaps = []  # (render frame, silent frames, skipped frames)
    differing = 0
    first_difference = None
    # Only as far as the recording goes: a run cut short is compared so far.
    end = min(render_frames, live_frames - offset)
    i = o0
    while i < end:
        n = min(BLOCK, end - i)
        a = offline[i * FRAME:(i + n) * FRAME]
        b = live[(i + offset) * FRAME:(i + offset + n) * FRAME]
        if a == b:
            i += n
            continue
        f = next(k for k in range(n) if a[k * FRAME:(k + 1) * FRAME] != b[k * FRAME:(k + 1) * FRAME])
        at = i + f
        silent_from = at + offset
        resume = first_sound(live, silent_from)
        silent = resume - silent_from
        if silent > 0 and resume < live_frames:
            probe = live[resume * FRAME:(resume + 256) * FRAME]
            pos = find_frame_aligned(offline, probe, at - rate, at + 10 * rate)
            if pos >= 0:
                gaps.append((at, silent, pos - at))
                offset = resume - pos
                i = pos
                end = min(render_frames, live_frames - offset)
                continue
            print("lost step at %.3f s: the recording never finds the render again" % (at / rate))
            break
        if silent > 0:
            break  # the recording ends in silence here
        differing += 1
        if first_difference is None:
            first_difference = at
        i = at + 1
    heard_end = last_sound(live) - start_offset
    render_end = last_sound(offline)
    print("compared %.3f s of sound (%d frames at %d Hz)" % ((end - o0) / rate, end - o0, rate))
    print("gaps: %d, silent frames %d, skipped frames %d"
          % (len(gaps), sum(g[1] for g in gaps), sum(g[2] for g in gaps)))
    for at, silent, skipped in gaps:
        print("  at %.3f s: %d frames (%.1f ms) of silence, then %d frames skipped"
              % (at / rate, silent, silent * 1000.0 / rate, skipped))
    print("differing frames while aligned: %d%s" % (
        differing, "" if first_difference is None else " (first at %.3f s)" % (first_difference / rate)))
    print("drift: %d frames" % (offset - start_offset))
    whole = len(sys.argv) == 4 and sys.argv[3] == "whole"
    if whole:
        print("last sound: recording %d, render %d (%s)"
              % (heard_end, render_end, "same frame" if heard_end == render_end else "differs"))
    clean = not gaps and differing == 0 and offset == start_offset and (not whole or heard_end == render_end)
    print("result: %s" % ("identical" if clean else "NOT identical"))
    return 0 if clean else 1


if __name__ == "__main__":
    sys.exit(main())
