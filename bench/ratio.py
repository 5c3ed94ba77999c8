#!/usr/bin/env python3
"""Reads torus_bench's JSON output and prints, per rasteriser, the minimum and median CPU
time of each benchmark and the ratio of a whole loop turn to the literal rasteriser's.

    build/gcc/bench/torus_bench --benchmark_repetitions=10 \
        --benchmark_format=json --benchmark_out=bench.json
    python3 bench/ratio.py bench.json
"""

import json
import statistics
import sys

NAMES = {"-1": "literal", "0": "portable", "1": "AVX2", "2": "AVX-512"}


def main(path):
    runs = {}
    for bench in json.load(open(path))["benchmarks"]:
        if bench.get("run_type") == "iteration":
            runs.setdefault(bench["run_name"], []).append(bench["cpu_time"])
    for name, times in runs.items():
        print(f"{name:18} min {min(times):8.1f} us   median {statistics.median(times):8.1f} us")
    literal = runs.get("BM_LoopTurn/-1")
    if not literal:
        return
    for path_id in ("0", "1", "2"):
        times = runs.get("BM_LoopTurn/" + path_id)
        if times:
            print(
                f"loop turn, {NAMES[path_id]:8}: {min(literal) / min(times):5.1f}x less CPU (min), "
                f"{statistics.median(literal) / statistics.median(times):5.1f}x (median)"
            )


if __name__ == "__main__":
    main(sys.argv[1])
