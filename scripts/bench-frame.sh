#!/usr/bin/env bash
# The game's frame budget and memory held against a bare SDL2 + OpenGL window (clear and
# swap, nothing else; bench/bare_window_loop.cpp), side by side in one run under Xvfb with
# Mesa's software renderer, at 1280x720 and 720x1280, with 2 rasterizer threads (as on a
# two-core machine) and with all. Every figure is printed with its ratio to the bare loop's,
# so the machine's own speed cancels out, then the goals and whether each holds.
# Usage: scripts/bench-frame.sh [FRAMES]   (default 1500 frames a run)
# ZS_BENCH_BUILD=DIR measures an existing build folder; ZS_JOBS sets the compile jobs (2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-1500}"
jobs="${ZS_JOBS:-2}"
"$root/scripts/deps.sh" test
if [ -n "${ZS_BENCH_BUILD:-}" ]; then
  build="$ZS_BENCH_BUILD"
else
  build="$root/build/bench-frame"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF -DZS_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target zorveks-sphere bare-window-loop -j"$jobs" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ZS_GAME="$build/app/zorveks-sphere" ZS_BARE="$build/bare-window-loop" ZS_WORK="$work" ZS_FRAMES="$frames"
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1400x24" python3 - <<'PY'
import hashlib, json, os, re, subprocess, sys

game, bare, work, frames = os.environ["ZS_GAME"], os.environ["ZS_BARE"], os.environ["ZS_WORK"], os.environ["ZS_FRAMES"]
runs = 0

def run(cmd, threads):
    env = dict(os.environ)
    env.pop("LP_NUM_THREADS", None)
    if threads:
        env["LP_NUM_THREADS"] = str(threads)
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    figures = {}
    for key, pattern in [("fps", r"= ([\d.]+) frames per second"), ("first", r"first frame shown: ([\d.]+) ms"),
                         ("p95", r"p95 ([\d.]+) ms"), ("anon", r"private anonymous memory: ([\d.]+) MB"),
                         ("idle", r"idle: ([\d.]+) of a core")]:
        m = re.search(pattern, out)
        if m:
            figures[key] = float(m.group(1))
    return figures

def data_dir(name, won=False):
    d = os.path.join(work, name)
    os.makedirs(d, exist_ok=True)
    if won:
        # Every level won, the last one's glow still pending, put back as a player's backup.
        blank = os.path.join(work, "blank")
        os.makedirs(blank, exist_ok=True)
        subprocess.run([game, "--data-dir", blank, "--backup", os.path.join(blank, "b.json")],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(blank, "b.json")) as f:
            game_version = json.load(f)["game"]
        values = {"LastAssembledType": 3, "Tutorial0": 1, "Tutorial1": 1, "Regular0": 1, "Regular1": 1,
                  "Regular2": 1, "Glow2": 1, "LevelsCompleted": 3}
        doc = {"format": "zorveks-sphere-backup", "version": 1, "game": game_version, "values": values}
        doc["checksum"] = "sha256:" + hashlib.sha256(json.dumps(doc, separators=(",", ":")).encode()).hexdigest()
        backup = os.path.join(d, "won.json")
        with open(backup, "w") as f:
            json.dump(doc, f)
        subprocess.run([game, "--data-dir", d, "--restore", backup], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return d

def script(name, text):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(text)
    return path

after_start = script("after-start.txt", "wait 6 seconds\n")
start_animation = script("start-animation.txt", "wait 3 seconds\n")
# One finger held on the sphere for three seconds of the game's clock, turning a ring back and
# forth: the left ring, up and down (the middle row of the eight-colour sphere does not turn, so
# a drag across the middle would turn nothing and draw nothing).
drag = script("drag.txt", "down 180 560\n" + "".join(f"move 180 {560 + (i % 100) * 2 if (i // 100) % 2 == 0 else 760 - (i % 100) * 2}\n" for i in range(600)) + "up 180 560\n")

def ratio(a, b):
    return a / b if a is not None and b else float("nan")

goals = []
for threads in [2, None]:
    label = "2 rasterizer threads" if threads else "all rasterizer threads"
    for size in ["1280x720", "720x1280"]:
        b = run([bare, "--size", size, "--frames", frames], threads)
        menu = run([game, "--data-dir", data_dir(f"menu-{threads}-{size}"), "--seed", "1", "--size", size,
                    "--frames", frames, "--uncapped", "--bench"], threads)
        level = run([game, "--data-dir", data_dir(f"level-{threads}-{size}"), "--seed", "1", "--size", size,
                     "--sphere", "eight", "--frames", frames, "--uncapped", "--bench"], threads)
        print(f"== {size}, {label} ==")
        print(f"figure: bare loop: {b.get('fps', 0):.0f} fps, first frame {b.get('first', 0):.0f} ms, "
              f"private anonymous memory {b.get('anon', 0):.1f} MB")
        r_menu, r_level = ratio(menu.get("fps"), b.get("fps")), ratio(level.get("fps"), b.get("fps"))
        r_first = ratio(menu.get("first"), b.get("first"))
        print(f"figure: menu, uncapped: {menu.get('fps', 0):.0f} fps = {r_menu:.2f} of the bare loop")
        print(f"figure: eight-colour level, uncapped: {level.get('fps', 0):.0f} fps = {r_level:.2f} of the bare loop")
        print(f"figure: first frame shown: {menu.get('first', 0):.0f} ms = {r_first:.2f} x the bare loop's")
        extra = menu.get("anon", 0) - b.get("anon", 0)
        print(f"figure: private anonymous memory, menu, music on: {menu.get('anon', 0):.1f} MB = "
              f"{extra:+.1f} MB over the bare loop ({ratio(menu.get('anon'), b.get('anon')):.2f} x)")
        if threads == 2:
            goals += [(f"menu at 0.50 of the bare loop's frame rate ({size})", r_menu >= 0.5, f"{r_menu:.2f}"),
                      (f"eight-colour level at 0.35 of it ({size})", r_level >= 0.35, f"{r_level:.2f}"),
                      (f"private memory at most 20 MB over the bare loop's, music on ({size})", extra <= 20, f"{extra:+.1f} MB")]
        goals.append((f"first frame within 1.5 x the bare loop's ({size}, {label})", r_first <= 1.5, f"{r_first:.2f}"))
        if size == "720x1280":
            bp = b.get("p95")
            start = run([game, "--data-dir", data_dir(f"start-{threads}"), "--seed", "1", "--size", size,
                         "--sphere", "eight", "--script", start_animation, "--bench"], threads)
            held = run([game, "--data-dir", data_dir(f"drag-{threads}"), "--seed", "1", "--size", size,
                        "--sphere", "eight", "--scramble", "0", "--script", drag, "--bench"], threads)
            for what, f in [("start animation", start), ("continuous drag", held)]:
                p = f.get("p95")
                print(f"figure: {what}, eight-colour sphere: p95 frame time {p or 0:.2f} ms = {ratio(p, bp):.2f} x the bare loop's p95 ({bp or 0:.2f} ms)")
                if threads == 2:
                    goals.append((f"{what} p95 frame time under 5 ms ({size})", p is not None and p < 5.0, f"{p or 0:.2f} ms"))
            fresh_menu = run([game, "--data-dir", data_dir(f"fresh-{threads}"), "--size", size, "--script",
                              after_start, "--bench", "--idle-seconds", "5"], threads)
            won_menu = run([game, "--data-dir", data_dir(f"won-{threads}", won=True), "--size", size, "--script",
                            after_start, "--bench", "--idle-seconds", "5"], threads)
            in_level = run([game, "--data-dir", data_dir(f"idle-{threads}"), "--seed", "1", "--size", size, "--sphere",
                            "eight", "--script", after_start, "--bench", "--idle-seconds", "5"], threads)
            bare_idle = run([bare, "--size", size, "--frames", "10", "--idle-seconds", "5"], threads)
            for what, f in [("a fresh menu, its sphere turning", fresh_menu), ("menu after every level is won", won_menu),
                            ("a level, music on", in_level)]:
                i = f.get("idle")
                print(f"figure: idle, {what}: {i if i is not None else float('nan'):.3f} of a core "
                      f"(the bare loop waiting on events: {bare_idle.get('idle', 0):.3f})")
                if threads == 2:
                    goals.append((f"idle under 0.05 of a core, {what}", i is not None and i < 0.05, f"{i or 0:.3f}"))

print("== goals (software renderer) ==")
for what, held, value in goals:
    print(f"{'holds' if held else 'DOES NOT HOLD'}: {what}: {value}")
PY
