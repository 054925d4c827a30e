"""Prints the ratio table of one benchmark run: tools/bench.sh passes the folder holding the Google
Benchmark JSON files (one per program), the Python csv peer's figures (tables_peer.json) and the Mono
peer's line (mono.txt, absent when Mono is not installed).

Every figure is shown as the median and the best of the repetitions (the floors and peers alike); a
ratio is the game's figure divided by its floor's or peer's, both from this run, from the medians (the
best figures' ratio beside it). A goal is judged on the medians. A benchmark that reported an error
prints as such and fails its goal; a row without a goal shows "—".
"""
import json
import os
import re
import sys

SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


class Figure:
    """One benchmark's median and best in ms, or its error."""

    def __init__(self, median=None, best=None, error=None):
        self.median, self.best, self.error = median, best, error


def load_figures(folder):
    """name -> Figure, from every *.bench.json in folder"""
    medians, bests, errors = {}, {}, {}
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".bench.json"):
            continue
        with open(os.path.join(folder, file), encoding="utf-8") as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            name = b.get("run_name", b["name"])
            if b.get("error_occurred"):
                errors[name] = b.get("error_message", "error")
                continue
            value = b["real_time"] * SCALE[b.get("time_unit", "ns")]
            kind = b.get("aggregate_name")
            if kind == "median" or (b.get("run_type") == "iteration" and name not in medians):
                medians[name] = value
            if kind == "min":
                bests[name] = value
    out = {}
    for name in set(medians) | set(errors):
        out[name] = Figure(medians.get(name), bests.get(name, medians.get(name)), errors.get(name))
    return out


def fmt_ms(v):
    if v is None:
        return "—"
    if v >= 1:
        return f"{v:.2f} ms"
    return f"{v * 1000:.1f} µs"


class Table:
    HEADER = ("what", "game median", "game best", "floor or peer", "its median", "its best",
              "ratio (median)", "ratio (best)", "goal", "met")

    def __init__(self, figures):
        self.figures = figures
        self.rows = []
        self.failures = 0

    def get(self, name):
        return self.figures.get(name, Figure(error="not run"))

    def row(self, what, game, other_name="", other=None, goal="", judge=None):
        """judge(game median, ratio of the medians) -> bool; none for a row without a goal"""
        other = other or Figure()
        ratio = best_ratio = None
        if game.median is not None and other.median:
            ratio = game.median / other.median
        if game.best is not None and other.best:
            best_ratio = game.best / other.best
        if game.error:
            shown, verdict = f"error: {game.error}", "no"
        elif other.error and other.error != "not run":
            shown, verdict = fmt_ms(game.median), "no"
        elif judge is None:
            shown, verdict = fmt_ms(game.median), "—"
        else:
            shown = fmt_ms(game.median)
            verdict = "yes" if judge(game.median, ratio) else "no"
        if verdict == "no":
            self.failures += 1
        other_shown = f"error: {other.error}" if other.error and other.error != "not run" else fmt_ms(other.median)
        self.rows.append((what, shown, fmt_ms(game.best) if not game.error else "—", other_name,
                          other_shown if other_name else "", fmt_ms(other.best) if other_name else "",
                          f"{ratio:.2f}" if ratio is not None else "—",
                          f"{best_ratio:.2f}" if best_ratio is not None else "—", goal, verdict))


def tables_rows(t, folder):
    peer = Figure()
    peer_file = os.path.join(folder, "tables_peer.json")
    if os.path.exists(peer_file):
        with open(peer_file, encoding="utf-8") as f:
            data = json.load(f)
        peer = Figure(data["median_ms"], data["best_ms"])
    t.row("tables: 20 × 3,000 synthetic rows, split and read", t.get("BM_LoadSyntheticTables"), "Python csv",
          peer)
    t.row("tables: split alone", t.get("BM_SplitSyntheticTables"), "Python csv", peer)
    t.row("tables: the 21 campaign tables", t.get("BM_LoadCampaignTables"))


def record_rows(t, folder):
    mono = {}
    mono_file = os.path.join(folder, "mono.txt")
    if os.path.exists(mono_file):
        with open(mono_file, encoding="utf-8") as f:
            text = f.read()
        for key in ("serialise", "deserialise"):
            median = re.search(key + r"_us ([0-9.]+)", text)
            best = re.search(key + r"_min_us ([0-9.]+)", text)
            if median:
                mono[key] = Figure(float(median.group(1)) / 1000,
                                   float(best.group(1)) / 1000 if best else None)
    t.row("record load from file (100 KB)", t.get("BM_LoadData"), "bare read", t.get("BM_ReadFileFloor"))
    t.row("record reader in memory", t.get("BM_DeserializeInMemory"), "Mono BinaryFormatter",
          mono.get("deserialise"), "≤ 0.4 ms", lambda g, r: g <= 0.4)
    t.row("record writer in memory", t.get("BM_SerializeInMemory"), "Mono BinaryFormatter",
          mono.get("serialise"))
    t.row("record save atomically", t.get("BM_SaveDataToFile"), "bare write+fsync+rename",
          t.get("BM_WriteSyncRenameFloor"), "≤ 1.3 × floor", lambda g, r: r is not None and r <= 1.3)
    t.row("  beside the floor with the folder's flush", t.get("BM_SaveDataToFile"),
          "bare write+fsync+rename+folder fsync", t.get("BM_WriteSyncRenameFlushFolderFloor"))


def grid_rows(t, folder):
    kinds = ((0, "open"), (1, "walled"), (2, "units"))
    for kind, label in kinds:
        for size in (32, 64, 128, 255):
            args = f"size:{size}/kind:{kind}"
            judged = size in (64, 255)
            t.row(f"full step flood, {label} {size}", t.get(f"BM_StepFlood_Game/{args}"), "bare breadth-first",
                  t.get(f"BM_StepFlood_Floor/{args}"), "≤ 1.5 × floor" if judged else "",
                  (lambda g, r: r is not None and r <= 1.5) if judged else None)
            t.row(f"  beside libtcod, {label} {size}", t.get(f"BM_StepFlood_Game/{args}"), "libtcod Dijkstra",
                  t.get(f"BM_StepFlood_Tcod/{args}"))
    for kind, label in kinds:
        for size in (32, 64, 128, 255):
            for move in (6, 12):
                args = f"size:{size}/kind:{kind}/move:{move}"
                if move == 12:
                    goal, judge = "≤ 2 × floor, ≤ 15 µs", lambda g, r: r is not None and r <= 2 and g <= 0.015
                else:
                    goal, judge = "≤ 2 × floor", lambda g, r: r is not None and r <= 2
                t.row(f"move flood {move} points, {label} {size}", t.get(f"BM_MoveArea_Game/{args}"),
                      "bucket breadth-first", t.get(f"BM_MoveArea_Floor/{args}"), goal, judge)


def ai_rows(t, folder):
    for enemies in (50, 200):
        t.row(f"computer side's turn, {enemies} enemy units (walk and blow stubbed)",
              t.get(f"BM_AISideTurnStubbedWalkAndBlow/{enemies}/manual_time"), "its grid searches",
              t.get(f"BM_AISearchFloor/{enemies}/manual_time"))


def scheduler_rows(t, folder):
    for name, what in (("BM_NextFrameWaits/1000", "1,000 frame waits, one step"),
                       ("BM_NextFrameWaits/10000", "10,000 frame waits, one step"),
                       ("BM_DelayTimers/10000", "10,000 timers, one step"),
                       ("BM_ComponentUpdates/10000", "10,000 updates, one step")):
        t.row(what, t.get(name))


def frame_rows(t, folder):
    """The battle frame, 1920 × 1080, 100 units, beside the opaque full-screen copy of the same run."""
    floor = t.get("BM_FullScreenCopy")

    def frame(size, hud, turn):
        return t.get(f"BM_BattleFrame/size:{size}/hud:{hud}/turn:{turn}")

    still64 = frame(64, 0, 0).median
    t.row("battle frame 64 × 64, still", frame(64, 0, 0), "full-screen copy", floor, "≤ 8 ms",
          lambda g, r: g <= 8.0)
    for size in (32, 128):
        t.row(f"battle frame {size} × {size}, still", frame(size, 0, 0), "full-screen copy", floor,
              "within 10 % of 64 × 64",
              None if still64 is None else (lambda g, r: abs(g / still64 - 1) <= 0.1))
    t.row("battle frame 64 × 64, turning", frame(64, 0, 1), "full-screen copy", floor, "≤ 16 ms",
          lambda g, r: g <= 16.0)
    t.row("battle frame 64 × 64 with the HUD, still", frame(64, 1, 0), "full-screen copy", floor,
          "≤ still + 3 ms", None if still64 is None else (lambda g, r: g - still64 <= 3.0))
    t.row("battle frame 64 × 64 with the HUD, turning", frame(64, 1, 1), "full-screen copy", floor)


def start_rows(t, folder):
    """The game's program run to its first frame, headless, as a whole process, beside two floors."""
    game = t.get("BM_StartToFirstFrame/real_time")
    t.row("start to the first frame (tavrel --headless --frames 1)", game, "bare headless SDL program",
          t.get("BM_StartFloorBareSdl/real_time"), "≤ 60 ms", lambda g, r: g <= 60.0)
    t.row("  beside any process", game, "true", t.get("BM_StartFloorTrue/real_time"))


SECTIONS = [tables_rows, record_rows, grid_rows, ai_rows, scheduler_rows, frame_rows, start_rows]


def main():
    folder = sys.argv[1]
    t = Table(load_figures(folder))
    for section in SECTIONS:
        section(t, folder)
    errors = sorted((n, f.error) for n, f in t.figures.items() if f.error and f.error != "not run")
    print("| " + " | ".join(Table.HEADER) + " |")
    print("|" + "---|" * len(Table.HEADER))
    for r in t.rows:
        print("| " + " | ".join(r) + " |")
    if errors:
        print()
        for n, e in errors:
            print(f"ERROR {n}: {e}")
    print()
    print(f"{t.failures} goal(s) missed, {len(errors)} benchmark error(s)")
    sys.exit(1 if t.failures or errors else 0)


if __name__ == "__main__":
    main()
