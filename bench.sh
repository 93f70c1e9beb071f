#!/bin/sh
# Builds and runs every benchmark program (bench_*) and prints each figure
# beside the plain 256,000-byte copy measured in the same program's run,
# with the ratio: how many such copies one operation costs.
#   ./bench.sh                 all benchmarks
#   ./bench.sh FILTER          a program whose name matches the regex FILTER
#                              (raycast: bench_fx_raycast) runs whole; in the
#                              others, the benchmarks whose names match it
set -eu
cd "$(dirname "$0")"

filter="${1:-.}"
./setup.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DBRONDAVO_SANITIZE= >/dev/null
cmake --build build-bench -j "$(nproc)" --target benchmarks >/dev/null
targets=$(cd build-bench/bench && ls bench_*)
[ -n "$targets" ] || { echo "bench.sh: no benchmark programs to build" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "time per operation, and that time in plain 256,000-byte copies measured in the same program's run"
failed=0
for name in $targets; do
    program="build-bench/bench/$name"
    selected=$filter
    if echo "$name" | grep -Eq -- "$filter"; then selected=.; fi
    # The copy floor always runs, so each program's ratios have their own floor.
    if ! "$program" --benchmark_format=json --benchmark_filter="BM_copy_floor_256000|$selected" \
        >"$out/$name.json" 2>"$out/$name.err"; then
        echo "$name: failed" >&2
        cat "$out/$name.err" >&2
        failed=1
        continue
    fi
    echo "$name"
    # Times in nanoseconds per iteration; the ratio is against the floor.
    jq -r '
        def ns: .real_time * ({"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit]);
        (.benchmarks | map(select(.name == "BM_copy_floor_256000")) | first | ns) as $floor
        | .benchmarks[]
        | select((.run_type // "iteration") == "iteration")
        | if .error_occurred then [.name, "skipped: " + (.error_message // "error")] | @tsv
          else [.name, (ns | tostring), ((ns / $floor) | tostring),
                ((.frames_per_second // 0) | tostring)] | @tsv end' "$out/$name.json" |
    awk -F '\t' '
        function shown(t) {
            if (t >= 1e9) return sprintf("%9.3f s ", t / 1e9)
            if (t >= 1e6) return sprintf("%9.3f ms", t / 1e6)
            if (t >= 1e3) return sprintf("%9.3f us", t / 1e3)
            return sprintf("%9.1f ns", t)
        }
        NF == 2 { printf "  %-48s %s\n", $1, $2; next }
        {
            extra = $4 > 0 ? sprintf("   %.1f frames/s", $4) : ""
            printf "  %-48s %s  %9.2fx copy%s\n", $1, shown($2), $3, extra
        }'
done
exit "$failed"
