"""Prints the ratio table of one benchmark run: tools/bench.sh passes the folder holding the Google
Benchmark JSON files (one per program), the Python csv peer's figures (tables_peer.json) and the Mono
peer's line (mono.txt, absent when Mono is not installed).

Every figure is the median of the repetitions; a ratio is the game's figure divided by its peer's,
both from this run. A benchmark that reported an error prints as such and fails its goal.
"""
import json
import os
import re
import sys


def load_medians(folder, aggregate="median"):
    """name -> (median real time in ms, error message or None)"""
    out = {}
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".bench.json"):
            continue
        with open(os.path.join(folder, file), encoding="utf-8") as f:
            data = json.load(f)
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
        for b in data.get("benchmarks", []):
            name = b.get("run_name", b["name"])
            if b.get("error_occurred"):
                out[name] = (None, b.get("error_message", "error"))
            elif b.get("aggregate_name") == aggregate or (
                    b.get("run_type") == "iteration" and name not in out):
                out[name] = (b["real_time"] * scale[b.get("time_unit", "ns")], None)
    return out


def fmt_ms(v):
    if v is None:
        return "—"
    if v >= 1:
        return f"{v:.2f} ms"
    return f"{v * 1000:.1f} µs"


def main():
    folder = sys.argv[1]
    m = load_medians(folder)
    rows = []
    failures = 0

    def get(name):
        return m.get(name, (None, "not run"))

    def row(what, game, peer_name, peer, goal_text, met):
        nonlocal failures
        g, gerr = game
        ratio = "—"
        if g is not None and peer is not None and peer > 0:
            ratio = f"{g / peer:.2f}"
        if gerr:
            shown, verdict = f"error: {gerr}", "no"
        else:
            shown = fmt_ms(g)
            verdict = "—" if met is None else ("yes" if met else "no")
        if verdict == "no":
            failures += 1
        rows.append((what, shown, peer_name, fmt_ms(peer) if peer is not None else "skipped", ratio,
                     goal_text, verdict))

    peer = None
    peer_file = os.path.join(folder, "tables_peer.json")
    if os.path.exists(peer_file):
        with open(peer_file, encoding="utf-8") as f:
            peer = json.load(f)["median_ms"]
    load = get("BM_LoadSyntheticTables")
    row("tables: 20 × 3,000 synthetic rows, split and read", load, "Python csv", peer, "≤ 0.2 × peer",
        None if load[0] is None or peer is None else load[0] / peer <= 0.2)
    row("tables: split alone", get("BM_SplitSyntheticTables"), "Python csv", peer, "", None)
    row("tables: the 21 campaign tables", get("BM_LoadCampaignTables"), "", None, "", None)

    mono = {}
    mono_file = os.path.join(folder, "mono.txt")
    if os.path.exists(mono_file):
        with open(mono_file, encoding="utf-8") as f:
            text = f.read()
        for key in ("serialise_us", "deserialise_us"):
            hit = re.search(key + r" ([0-9.]+)", text)
            if hit:
                mono[key] = float(hit.group(1)) / 1000
    floor_read = get("BM_ReadFileFloor")[0]
    load_data = get("BM_LoadData")
    row("record load from file (100 KB)", load_data, "bare read", floor_read, "≤ 1 ms",
        None if load_data[0] is None else load_data[0] <= 1.0)
    des = get("BM_DeserializeInMemory")
    row("record reader in memory", des, "Mono BinaryFormatter", mono.get("deserialise_us"), "≤ 0.5 ms",
        None if des[0] is None else des[0] <= 0.5)
    ser = get("BM_SerializeInMemory")
    row("record writer in memory", ser, "Mono BinaryFormatter", mono.get("serialise_us"), "", None)
    # The durable write's own cost swings with the disk's other users (from under 0.5 ms to over 10 ms),
    # so the 3 ms goal, set when the floor took 1.5 ms, is read as twice the floor when it takes longer.
    save = get("BM_SaveDataToFile")
    floor_write = get("BM_WriteSyncRenameFloor")[0]
    row("record save to file", save, "write+fsync+rename", floor_write, "≤ 3 ms or 2 × floor",
        None if save[0] is None or floor_write is None else save[0] <= max(3.0, 2 * floor_write))

    for kind, label in ((0, "open"), (1, "walled"), (2, "units")):
        for size in (32, 64, 128, 255):
            args = f"size:{size}/kind:{kind}"
            game = get(f"BM_StepFlood_Game/{args}")
            tcod = get(f"BM_StepFlood_Tcod/{args}")[0]
            row(f"full step flood, {label} {size}", game, "libtcod Dijkstra", tcod, "≤ 1.0 × peer",
                None if game[0] is None or tcod is None else game[0] <= tcod)
    for kind, label in ((0, "open"), (1, "walled"), (2, "units")):
        for size in (32, 64, 128, 255):
            args = f"size:{size}/kind:{kind}"
            game = get(f"BM_MoveArea_Game/{args}/move:12")
            floor = get(f"BM_MoveArea_Floor/{args}/move:12")[0]
            row(f"move flood 12 points, {label} {size}", game, "bounded Dijkstra (floor)", floor, "≤ 25 µs",
                None if game[0] is None else game[0] <= 0.025)
            row(f"  beside the whole-map flood, {label} {size}", game, "libtcod, whole map",
                get(f"BM_MoveArea_Tcod/{args}")[0], "", None)

    for enemies, goal in ((50, 5.0), (200, 50.0)):
        turn = get(f"BM_AISideTurn/{enemies}/manual_time")
        floor = get(f"BM_AISearchFloor/{enemies}/manual_time")[0]
        row(f"computer side's turn, {enemies} enemy units", turn, "its grid searches (floor)", floor,
            f"≤ {goal:g} ms", None if turn[0] is None else turn[0] <= goal)

    for name, what in (("BM_NextFrameWaits/1000", "1,000 frame waits, one step"),
                       ("BM_NextFrameWaits/10000", "10,000 frame waits, one step"),
                       ("BM_DelayTimers/10000", "10,000 timers, one step"),
                       ("BM_ComponentUpdates/10000", "10,000 updates, one step")):
        row(what, get(name), "", None, "", None)

    # The battle frame, 1920 × 1080, 100 units (median of 7, the least of 7 in brackets), beside the
    # opaque full-screen copy measured in the same process.
    least = load_medians(folder, "min")
    floor = get("BM_FullScreenCopy")[0]

    def frame(size, hud, turn):
        name = f"BM_BattleFrame/size:{size}/hud:{hud}/turn:{turn}"
        return get(name), least.get(name, (None, None))[0]

    def frame_row(what, size, hud, turn, goal_text, goal):
        (value, err), low = frame(size, hud, turn)
        row(f"{what} (least {fmt_ms(low)})", (value, err), "full-screen copy (floor)", floor, goal_text,
            None if value is None or goal is None else goal(value))

    still64 = frame(64, 0, 0)[0][0]
    frame_row("battle frame 64 × 64, still", 64, 0, 0, "≤ 8 ms", lambda v: v <= 8.0)
    for size in (32, 128):
        frame_row(f"battle frame {size} × {size}, still", size, 0, 0, "within 10 % of 64 × 64",
                  None if still64 is None else lambda v: abs(v / still64 - 1) <= 0.1)
    frame_row("battle frame 64 × 64, turning", 64, 0, 1, "≤ 16 ms", lambda v: v <= 16.0)
    frame_row("battle frame 64 × 64 with the HUD, still", 64, 1, 0, "≤ still + 3 ms",
              None if still64 is None else lambda v: v - still64 <= 3.0)
    frame_row("battle frame 64 × 64 with the HUD, turning", 64, 1, 1, "", None)

    errors = [(n, e) for n, (v, e) in m.items() if e and e != "not run"]
    header = ("what", "game", "peer", "peer figure", "game ÷ peer", "goal", "met")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for r in rows:
        print("| " + " | ".join(r) + " |")
    if errors:
        print()
        for n, e in errors:
            print(f"ERROR {n}: {e}")
    print()
    print(f"{failures} goal(s) missed, {len(errors)} benchmark error(s)")
    sys.exit(1 if failures or errors else 0)


if __name__ == "__main__":
    main()
