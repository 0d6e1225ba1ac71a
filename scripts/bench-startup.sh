#!/usr/bin/env bash
# The window's start-up beside a bare Qt window with one list widget (bench/barewindow.cpp),
# empty and showing one row of text (which loads the fonts, as every window showing text does), run
# alternately on the same private two-host network: CPU time of all threads and peak memory of
# each process from its start until it is idle with its window shown (its end is not counted).
# Prints medians and the ratio; judges nothing. Root, for the private network.
#   scripts/bench-startup.sh [--runs N] [--platform offscreen|xcb] [BUILD_DIR]
#                                          (default: 15 runs, xcb under Xvfb, builds build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=15
platform=xcb
build=""
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --platform) platform="$2"; shift 2 ;;
    *) build="$1"; shift ;;
    esac
done
if [ "$(id -u)" != 0 ]; then
    echo "bench-startup.sh: the private network needs root" >&2
    exit 1
fi
if [ -z "$build" ]; then
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target zendrika zendrika-barewindow bench_startup
fi
build="$(cd "$build" && pwd)"

# shellcheck source=netns-lib.sh
. scripts/netns-lib.sh
pc="zk-spc-$$"
dev="zk-sdev-$$"
work="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    zk_delete_pair "$pc" "$dev"
    rm -rf "$work"
}
trap cleanup EXIT
zk_make_pair "$pc" "$dev"

if [ "$platform" = xcb ]; then
    # Xvfb picks a free display itself and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    display="$(cat "$work/display")"
    export DISPLAY=":$display"
    unset XAUTHORITY
fi
export QT_QPA_PLATFORM="$platform"

echo "start-up until idle with the window shown, $runs runs each, QT_QPA_PLATFORM=$platform:"
python3 - "$runs" "$pc" "$build/zendrika" "$build/bench/zendrika-barewindow" \
    "$build/bench/bench_startup" <<'PY'
import os, signal, statistics, subprocess, sys, time

runs, pc, program, bare, steps = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]

def cpu_seconds(pid):
    # Every thread's time on a CPU, in nanoseconds, as the scheduler counts it.
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass
    return total / 1e9

def peak_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0

def once(command):
    # ip execs the program, so the child is the program. Read when it has been idle for 0.5 s:
    # start-up is over, and what it spends on ending is not counted.
    child = subprocess.Popen(["ip", "netns", "exec", pc] + command,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started, last, quiet = time.monotonic(), -1.0, 0
    while quiet < 5 or time.monotonic() - started < 1.0:
        time.sleep(0.1)
        now = cpu_seconds(child.pid)
        quiet = quiet + 1 if now - last < 0.001 else 0
        last = now
    figures = (last, peak_mib(child.pid))
    child.send_signal(signal.SIGTERM)
    child.wait()
    return figures

commands = {
    "main window": [program],
    "bare window": [bare],
    "bare, a row": [bare, "--row"],
}
figures = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        figures[name].append(once(command))
for name in commands:
    cpu = statistics.median(f[0] for f in figures[name])
    mem = statistics.median(f[1] for f in figures[name])
    low = min(f[0] for f in figures[name])
    high = max(f[0] for f in figures[name])
    print(f"  {name:12s} CPU {cpu:.3f} s (runs {low:.3f}-{high:.3f}), peak memory {mem:.1f} MiB")
window = statistics.median(f[0] for f in figures["main window"])
for name in ("bare window", "bare, a row"):
    bare = statistics.median(f[0] for f in figures[name])
    print(f"  main window / {name}: {window / bare:.2f}x CPU")

# The main window's steps, as bench_startup times them on its GUI thread's process clock.
times, failed = {}, 0
for _ in range(runs):
    run = subprocess.run(["ip", "netns", "exec", pc, steps], capture_output=True, text=True)
    line = run.stdout.split()
    if run.returncode != 0 or len(line) != 12:
        failed += 1
        continue
    for name, value in zip(line[::2], line[1::2]):
        times.setdefault(name, []).append(float(value))
print("main window's steps (median CPU s):",
      "  ".join(f"{name} {statistics.median(values):.4f}" for name, values in times.items()),
      f"({failed} runs failed)" if failed else "")
PY
