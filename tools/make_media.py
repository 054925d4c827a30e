#!/usr/bin/env python3
"""Makes the game's sounds and music, and the small audio and movie fixtures of the tests.

Everything is synthesised here from sine, square and noise voices, so the output is the same on
every run. Sounds are 16-bit mono WAV; music is MP3 and the test movie MPEG-4 (both need the ffmpeg
command). Run from the source root: python3 tools/make_media.py
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050


def write_wav(path, samples, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def envelope(i, n, attack=0.01, release=0.3):
    t = i / n
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (1 - t) / release) if release > 0 else 1.0
    return a * r


def tone(freqs, seconds, voice="sine", volume=0.5, attack=0.01, release=0.3, slide=0.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for f in freqs:
            f = f * (1 + slide * i / n)
            phase = 2 * math.pi * f * t
            s += math.sin(phase) if voice == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.5
        out.append(volume * s / len(freqs) * envelope(i, n, attack, release))
    return out


def noise(seconds, volume=0.4, seed=1, release=0.6, lowpass=0.2):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last += lowpass * (rnd.uniform(-1, 1) - last)
        out.append(volume * last * envelope(i, n, 0.005, release))
    return out


def steps(seconds, beat, freq, seed):
    """A walking loop: a muffled thump on every beat."""
    n = int(seconds * RATE)
    out = [0.0] * n
    hit = noise(0.09, 0.9, seed, 0.9, 0.08)
    for k in range(int(seconds / beat)):
        start = int(k * beat * RATE)
        for i, s in enumerate(hit):
            if start + i < n:
                out[start + i] += s + 0.3 * math.sin(2 * math.pi * freq * i / RATE) * (1 - i / len(hit))
    return out


def concat(*parts):
    return [s for p in parts for s in p]


SOUNDS = {
    "Audio_UI_Click": tone([880], 0.08, "square", 0.35, release=0.6),
    "Audio_UI_Move": tone([1320], 0.05, "sine", 0.25, release=0.7),
    "Audio_UI_Buy": concat(tone([1568, 2093], 0.09, "sine", 0.4), tone([2093, 2637], 0.16, "sine", 0.4)),
    "Audio_UI_Close": tone([660], 0.14, "sine", 0.4, slide=-0.4),
    "Audio_UI_JiaJian": tone([1046], 0.05, "square", 0.25, release=0.8),
    "Audio_UI_ZhuangBei": concat(noise(0.05, 0.5, 3), tone([523, 784], 0.18, "square", 0.3)),
    "Audio_UI_XiuLi": concat(noise(0.06, 0.6, 4, lowpass=0.6), tone([1760], 0.05), noise(0.06, 0.6, 5, lowpass=0.6)),
    # The dialogue's typing: four soft ticks a 0.4 s loop, one per printed character at speed one.
    "Audio_UI_Typing": concat(*[concat(tone([1760 + 110 * k], 0.012, "square", 0.12, release=0.8),
                                       [0.0] * int(0.088 * RATE)) for k in range(4)]),
    "UI-GuangBiao": tone([988], 0.04, "sine", 0.25),
    "UI-ShuBiaoDianJi": tone([740], 0.06, "square", 0.3, release=0.6),
    "UI-Wrong": tone([220, 233], 0.25, "square", 0.35, slide=-0.1),
    "Effect_ChiYao": concat(tone([523], 0.08), tone([659], 0.08), tone([784], 0.2)),
    "Effect-XiaoShi": concat(noise(0.35, 0.4, 6, release=0.9, lowpass=0.05), tone([392], 0.2, slide=-0.5)),
    "Run_QiBing": steps(1.6, 0.2, 70, 7),
    "Run_BuBing": steps(1.6, 0.4, 90, 8),
    "Run_TouShiChe": [a + b for a, b in zip(noise(1.6, 0.25, 9, release=0.02, lowpass=0.03), steps(1.6, 0.8, 50, 10))],
    "Run_ZhongJiaBing": steps(1.6, 0.5, 55, 11),
}

# The sounds of the attack effects, under the audio keys "Audio/" + name.
ATTACK_SOUNDS = {
    "hit_sword": concat(noise(0.04, 0.6, 21, lowpass=0.7), tone([1480, 1975], 0.12, "sine", 0.3, slide=-0.2)),
    "hit_blade": concat(noise(0.05, 0.6, 22, lowpass=0.6), tone([1175], 0.14, "sine", 0.3, slide=-0.3)),
    "hit_mist": concat(noise(0.2, 0.4, 23, release=0.8, lowpass=0.1), tone([660, 990], 0.2, "sine", 0.2)),
    "hit_spear": concat(noise(0.03, 0.7, 24, lowpass=0.8), tone([880], 0.08, "square", 0.2, slide=-0.5)),
    "hit_heavy": concat(noise(0.12, 0.8, 25, lowpass=0.08), tone([110], 0.2, "sine", 0.5, slide=-0.3)),
    "hit_stone": concat(noise(0.2, 0.8, 26, release=0.7, lowpass=0.05), tone([82], 0.2, "sine", 0.4)),
    "hit_claw": concat(noise(0.06, 0.6, 27, lowpass=0.5), noise(0.06, 0.6, 28, lowpass=0.5)),
    "hit_fist": concat(noise(0.05, 0.8, 29, lowpass=0.1), tone([196], 0.08, "sine", 0.4)),
    "shoot_bow": concat(tone([330], 0.05, "square", 0.3, slide=0.8), noise(0.15, 0.3, 30, lowpass=0.3)),
    "shoot_crossbow": concat(tone([220], 0.04, "square", 0.4, slide=1.0), noise(0.12, 0.35, 31, lowpass=0.4)),
    "heal": concat(tone([784], 0.1), tone([988], 0.1), tone([1175], 0.25, release=0.6)),
    "magic_fire": noise(0.5, 0.6, 32, release=0.7, lowpass=0.15),
    "magic_ice": concat(tone([2093, 2637], 0.1, "sine", 0.25), tone([3136], 0.25, "sine", 0.2, release=0.8)),
    "magic_wind": noise(0.6, 0.4, 33, release=0.6, lowpass=0.03),
    "magic_thunder": concat(noise(0.05, 0.9, 34, lowpass=0.9), noise(0.45, 0.7, 35, release=0.9, lowpass=0.04)),
}

# The story's announcement: a soft two-note bell before a narrated notice.
STORY_SOUNDS = {
    "Story_TiShi": concat(tone([988, 1480], 0.12, "sine", 0.35, release=0.5), tone([1319, 1976], 0.3, "sine", 0.3, release=0.8)),
}


def hero_sounds(hero, kind):
    """The hero table's voices under "Audio/select_<id>" and "Audio/dead_<id>": a short rising answer
    when the unit is chosen and a falling cry when it falls, pitched per hero. The siege engine (16)
    creaks and the chest (18) clicks open instead."""
    root = 220.0 * 2 ** ((SCALE[hero % 5] + 12 * (hero % 3)) / 12)
    voice = "square" if hero % 2 else "sine"
    if kind == "select":
        if hero == 16:
            return concat(noise(0.12, 0.5, 100 + hero, release=0.3, lowpass=0.05), tone([110], 0.08, "square", 0.25))
        if hero == 18:
            return concat(noise(0.03, 0.6, 100 + hero, lowpass=0.7), tone([1568], 0.08, "sine", 0.3))
        return concat(tone([root], 0.07, voice, 0.3, release=0.4), tone([root * 1.5], 0.11, voice, 0.3, release=0.6))
    if hero == 16:
        return concat(noise(0.15, 0.8, 200 + hero, lowpass=0.1), noise(0.45, 0.6, 300 + hero, release=0.9, lowpass=0.03))
    if hero == 18:
        return concat(noise(0.04, 0.7, 200 + hero, lowpass=0.6), tone([1568, 2093], 0.1), tone([2093, 2637], 0.2, release=0.7))
    return concat(noise(0.05, 0.5, 200 + hero, lowpass=0.4), tone([root * 1.2], 0.4, voice, 0.35, release=0.8, slide=-0.45))


HEROES = range(1, 19)

# A pentatonic tune per track: (notes as scale steps, seconds per note, bass root).
SCALE = [0, 2, 4, 7, 9]
TRACKS = {
    "resources/Audio/BGM_DengLu.mp3": ([0, 2, 4, 3, 2, 4, 7, 5, 4, 2, 1, 0, 2, 1, 0, 0], 0.75, 196.0),
    "streaming/BGM/Battle01.mp3": ([0, 0, 4, 3, 4, 5, 4, 3, 2, 2, 4, 2, 1, 0, 1, 2], 0.4, 220.0),
    "streaming/BGM/Battle02.mp3": ([4, 3, 2, 0, 2, 3, 4, 4, 5, 4, 3, 2, 3, 2, 1, 0], 0.5, 174.6),
    # The campaign levels' own music and the ready phase's.
    "streaming/BGM/BGM_Fight_LiuXi.mp3": ([2, 4, 5, 4, 2, 1, 0, 1, 2, 4, 2, 1, 0, 0, 1, 2], 0.45, 196.0),
    "streaming/BGM/BGM_Fight_QingShi.mp3": ([0, 1, 2, 4, 3, 2, 1, 0, 4, 5, 4, 2, 1, 2, 0, 0], 0.42, 207.7),
    "streaming/BGM/BGM_Fight_CangLing.mp3": ([5, 4, 2, 4, 5, 7, 5, 4, 2, 1, 2, 4, 2, 1, 0, 0], 0.38, 164.8),
    "streaming/BGM/BGM_Ready.mp3": ([0, 2, 1, 0, 2, 4, 2, 1, 0, 1, 2, 1, 0, 0, 2, 0], 0.7, 185.0),
}


def melody(notes, beat, root):
    out = []
    for k, step in enumerate(notes + notes):
        octave, degree = divmod(step, 5)
        f = root * 2 * 2 ** ((SCALE[degree] + 12 * octave) / 12)
        lead = tone([f], beat, "sine", 0.35, 0.02, 0.5)
        bass = tone([root / 2 if k % 4 < 2 else root * 3 / 4], beat, "sine", 0.25, 0.01, 0.2)
        out += [a + b for a, b in zip(lead, bass)]
    return out


def main():
    assets = "assets"
    for name, samples in SOUNDS.items():
        write_wav(f"{assets}/resources/Audio/{name}.wav", samples)
    for name, samples in ATTACK_SOUNDS.items():
        write_wav(f"{assets}/resources/Audio/{name}.wav", samples)
    for name, samples in STORY_SOUNDS.items():
        write_wav(f"{assets}/resources/Audio/{name}.wav", samples)
    for hero in HEROES:
        for kind in ("select", "dead"):
            write_wav(f"{assets}/resources/Audio/{kind}_{hero}.wav", hero_sounds(hero, kind))
    for target, (notes, beat, root) in TRACKS.items():
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "track.wav")
            write_wav(wav, melody(notes, beat, root))
            out = f"{assets}/{target}"
            os.makedirs(os.path.dirname(out), exist_ok=True)
            subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-codec:a", "libmp3lame",
                            "-b:a", "48k", "-map_metadata", "-1", "-fflags", "+bitexact", out], check=True)
    fixtures = "tests/fixtures/audio"
    # One second exactly: 8000 silent samples at 8 kHz.
    write_wav(f"{fixtures}/one_second.wav", [0.0] * 8000, rate=8000)
    os.makedirs(fixtures, exist_ok=True)
    with open(f"{fixtures}/broken.mp3", "wb") as f:
        f.write(b"ID3\x03\x00\x00\x00\x00\x00\x0a" + bytes(range(64)))
    movies = "tests/fixtures/video"
    os.makedirs(movies, exist_ok=True)
    # One second of a test pattern, 10 frames, 64 x 48.
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                    "-t", "1", "-c:v", "mpeg4", "-q:v", "8", "-map_metadata", "-1", "-fflags", "+bitexact",
                    f"{movies}/tiny.mp4"], check=True)
    # The same picture with a second of a 440 Hz tone, 22,050 Hz mono.
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1", "-t", "1",
                    "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-b:a", "32k", "-map_metadata", "-1",
                    "-fflags", "+bitexact", f"{movies}/tiny_sound.mp4"], check=True)
    with open(f"{movies}/broken.mp4", "wb") as f:
        f.write(b"\x00\x00\x00\x18ftypmp42" + bytes(range(200)))


if __name__ == "__main__":
    main()
