#!/bin/sh
# The folder graph as the build enforces it: a source of each folder is
# compiled with that folder's own flags (from compile_commands.json) against
# one include the graph allows, which must compile, and ones it does not,
# which must fail.
#   layering_test.sh SOURCE_DIR BUILD_DIR
set -eu
exec /usr/bin/python3 - "$1" "$2" <<'PY'
import json, os, shlex, subprocess, sys, tempfile

source_dir, build_dir = sys.argv[1], sys.argv[2]
commands = json.load(open(os.path.join(build_dir, "compile_commands.json")))

# folder: (an include it may use, includes it must not reach); "folder: why"
# keys a further case for the same folder, and several includes it may use
# are a list.
cases = {
    "fx": ("fx/image.h", ["assets/images.h", "scenes/frame.h", "platform/pc_timer.h", "SDL.h"]),
    "assets": ("fx/image.h", ["scenes/frame.h", "video/present.h", "platform/pc/machine.h", "SDL.h"]),
    "video": ("platform/pc_timer.h", ["scenes/frame.h", "music/music.h", "platform/pc/machine.h"]),
    "music": ("platform/pc_timer.h", ["scenes/frame.h", "core/demo_clock.h", "platform/pc/machine.h"]),
    "scenes": ("assets/images.h", ["core/demo_clock.h", "video/present.h", "platform/pc/machine.h", "SDL.h"]),
    "core": ("scenes/frame.h", ["platform/pc/machine.h", "SDL.h"]),
    "fpu": ("fpu/extended_sine.h", ["fx/image.h", "scenes/scene_values.h", "platform/pc_timer.h", "SDL.h"]),
    "fx: not the FPU emulation": ("fx/image.h", ["fpu/fpu_real.h"]),
    "core: the FPU emulation only through scenes": ("scenes/scene_values.h", ["fpu/fpu_real.h"]),
    "scenes: of music only the volume byte": (
        ["music/music_volume.h", "fpu/fpu_real.h"],
        ["music/music.h", "music/music_offline.h", "music/sound_blaster.h"]),
    "core: the headless host and the show machine are the tools'": (
        ["platform/pc_timer.h", "platform/command_line.h"], ["platform/headless.h", "platform/show_machine.h"]),
    "scenes: the headless host and the show machine are the tools'": (
        "assets/images.h", ["platform/headless.h", "platform/show_machine.h"]),
    "tools": (
        ["core/program_flow.h", "scenes/frame.h", "music/music.h", "video/present.h", "assets/images.h",
         "fpu/extended.h", "platform/headless.h", "platform/show_machine.h", "tools/common/options.h"],
        ["platform/pc/machine.h", "platform/native/display_window.h", "tests/common/noise.h", "SDL.h"]),
}

def command_for(key):
    folder = key.split(":")[0]
    prefix = os.path.join(source_dir, folder) + "/"
    for c in commands:
        if c["file"].startswith(prefix) and "/platform/" not in c["file"][len(source_dir):]:
            return c
    raise SystemExit(f"no compile command for a source of {folder}/")

def compiles(entry, include):
    with tempfile.TemporaryDirectory() as scratch:
        probe = os.path.join(scratch, "probe.cpp")
        with open(probe, "w") as f:
            f.write(f'#include "{include}"\n' if not include.endswith("SDL.h") else f"#include <{include}>\n")
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        out = args.index("-o")
        args = args[:out] + ["-o", os.path.join(scratch, "probe.o")] + args[out + 2:]
        args = [a for a in args if a != entry["file"]] + ["-fsyntax-only", probe]
        args = [a for a in args if a != "-c"]
        return subprocess.run(args, cwd=entry["directory"], capture_output=True).returncode == 0

# The stand-in PC's parts (cmake/platform.cmake), each checked with the flags
# of a source directly in its folder. The contract, platform/host/, is headers
# only: they must compile where only the PC is seen (platform/pc/'s flags).
# The browser's host, platform/web/, is the web build's.
program = ["scenes/frame.h", "core/demo_clock.h", "music/music.h", "video/present.h", "assets/images.h", "fx/image.h"]
cases.update({
    "platform": ("platform/pc/machine.h", program + ["platform/native/native_host.h", "SDL.h"]),
    "platform/pc": ("platform/host/host.h", program + [
        "platform/native/native_host.h", "platform/headless/headless_host.h", "platform/web/web_host.h",
        "platform/screen/text_render.h", "SDL.h"]),
    "platform/host": ("platform/host/host.h", []),
    "platform/screen": ("platform/pc/text_screen.h", program + [
        "platform/host/host.h", "platform/native/frame_exchange.h", "SDL.h"]),
    "platform/native": ("SDL.h", program + ["platform/headless/headless_host.h", "platform/web/web_host.h"]),
    "platform/headless": ("platform/host/host.h", program + [
        "platform/native/native_host.h", "platform/screen/text_render.h", "SDL.h"]),
})
program_command_for = command_for

def command_for(folder):
    if folder.split("/")[0] != "platform":
        return program_command_for(folder)
    prefix = os.path.join(source_dir, "platform/pc" if folder == "platform/host" else folder) + "/"
    for c in commands:
        if c["file"].startswith(prefix) and "/" not in c["file"][len(prefix):]:
            return c
    raise SystemExit(f"no compile command for a source of {folder}/")

failures = 0
for key, (allowed, forbidden) in cases.items():
    entry = command_for(key)
    folder = key.split(":")[0]
    for include in [allowed] if isinstance(allowed, str) else allowed:
        if not compiles(entry, include):
            print(f"FAILED: {folder}/ cannot include {include}, which it may use")
            failures += 1
    for include in forbidden:
        if compiles(entry, include):
            print(f"FAILED: {folder}/ can include {include}")
            failures += 1
print(f"{len(cases)} cases checked, {failures} failures")
sys.exit(1 if failures else 0)
PY
