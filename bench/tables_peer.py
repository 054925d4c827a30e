"""The peer of the table benchmark: Python's csv module reading the same synthetic tables into lists
of strings. Write the tables first with

    TAVREL_BENCH_TABLES_DIR=DIR build/bench/bench_TablesBench --benchmark_filter=Split

then run `python3 bench/tables_peer.py DIR [OUT.json] [RUNS]`. Prints the best and the median of RUNS
runs (7, as many as tools/bench.sh gives each benchmark) over all files, read from memory as the
benchmark reads them; with OUT.json, also writes them there (in milliseconds) for tools/bench.sh.
"""
import csv
import io
import json
import os
import statistics
import sys
import time


def main() -> None:
    folder = sys.argv[1]
    texts = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".csv"):
            with open(os.path.join(folder, name), encoding="utf-8", newline="") as f:
                texts.append(f.read())
    runs = []
    rows = 0
    runs_wanted = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    for _ in range(runs_wanted):
        start = time.perf_counter()
        tables = [list(csv.reader(io.StringIO(text))) for text in texts]
        runs.append(time.perf_counter() - start)
        rows = sum(len(t) - 1 for t in tables)
        del tables
    best, median = min(runs) * 1000, statistics.median(runs) * 1000
    print(f"{len(texts)} tables, {rows} rows: best {best:.1f} ms, median {median:.1f} ms")
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            json.dump({"tables": len(texts), "rows": rows, "runs": len(runs), "best_ms": best,
                       "median_ms": median}, f)


if __name__ == "__main__":
    main()
