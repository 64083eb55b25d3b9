#!/usr/bin/env python3
"""The folders of src/ stand in layers, and a file includes only from its own
folder or from a layer below it: no folder reaches up, none reaches sideways,
so there is no cycle. Fails naming each include that breaks the rule.

Usage: layers_test.py SRC_DIR"""
import os
import re
import sys

# Bottom first. Folders on one line are side by side: neither includes the other.
LAYERS = [
    ["base"],                   # hex text, UTF-8, escapes, the hot-path mark
    ["protocol"],               # the devices' commands, frames and words
    ["form", "transport"],      # the window's controls; links to the devices
    ["send", "log"],            # the one sender and its evidence; the traffic log
    ["capture", "commandset"],  # captures and exports; sets, lists and runs
    ["state", "ctl", "sim"],    # the window's logic; morvanectl; morvane-sim
    ["ui", "win32"],            # the two toolkits' windows
    ["app", "wireshark"],       # the programs' entry points; the dissector's generator
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def files_by_name(src):
    """Every header under src by its bare name, for includes found through an
    include path (the platform folders): name -> [top folder, ...]."""
    found = {}
    for folder, _, names in os.walk(src):
        for name in names:
            top = os.path.relpath(folder, src).split(os.sep)[0]
            found.setdefault(name, []).append((os.path.relpath(folder, src), top))
    return found


def layer_of(include, here, src, by_name):
    """The top folder an include names, or None for a file not in src (a
    generated or a system header)."""
    if "/" in include and os.path.exists(os.path.join(src, include)):
        return include.split("/")[0]
    # A bare name: beside the including file first, then through the include path.
    if os.path.exists(os.path.join(src, here, include)):
        return here.split(os.sep)[0]
    places = by_name.get(os.path.basename(include), [])
    return places[0][1] if places else None


def main():
    src = sys.argv[1]
    by_name = files_by_name(src)
    faults = []
    unknown = set()
    for folder, _, names in os.walk(src):
        here = os.path.relpath(folder, src)
        top = here.split(os.sep)[0]
        if top == ".":
            continue
        if top not in RANK:
            unknown.add(top)
            continue
        for name in sorted(names):
            if not name.endswith((".h", ".cpp", ".in")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as text:
                for include in INCLUDE.findall(text.read()):
                    to = layer_of(include, here, src, by_name)
                    if to is None or to == top:
                        continue
                    if to not in RANK:
                        unknown.add(to)
                    elif RANK[to] >= RANK[top]:
                        faults.append(f"{os.path.join(here, name)} includes {include}: "
                                      f"{to} is not below {top}")
    for folder in sorted(unknown):
        faults.append(f"folder {folder} has no layer: add it to LAYERS in {sys.argv[0]}")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(RANK)} folders in {len(LAYERS)} layers, every include downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
