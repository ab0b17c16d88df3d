#!/usr/bin/env python3
"""Fails when a file of src/ includes a header of a folder that is not below its own folder in
the layering that ARCHITECTURE.md writes down (the numbered list of its "Layering" section)."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([^"]+)"')


def read_layers():
    """Folder -> layer number, and folder -> the headers of higher layers it may include."""
    text = (ROOT / "ARCHITECTURE.md").read_text(encoding="utf-8")
    section = re.search(r"^## Layering\n(.*?)(?=^## )", text, re.S | re.M)
    if not section:
        sys.exit("check-layering: ARCHITECTURE.md has no \"## Layering\" section")
    layers, allowed = {}, {}
    for match in re.finditer(r"^(\d+)\. (.+)$", section.group(1), re.M):
        level = int(match.group(1))
        names = re.findall(r"`([^`]+)`", match.group(2))
        folders = [name for name in names if "/" not in name]
        for folder in folders:
            layers[folder] = level
        # Headers named with their folder are exceptions for the first folder of the line.
        if folders:
            allowed.setdefault(folders[0], set()).update(n for n in names if "/" in n)
    if not layers:
        sys.exit("check-layering: the Layering section lists no folders")
    return layers, allowed


def main():
    layers, allowed = read_layers()
    src = ROOT / "src"
    problems = []
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir()):
        if folder not in layers:
            problems.append(f"src/{folder}/ is in no layer of ARCHITECTURE.md")
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        own = path.relative_to(src).parts[0]
        if own not in layers:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target, header = match.group(1), f"{match.group(1)}/{match.group(2)}"
            if target == own or target not in layers:
                continue
            if layers[target] < layers[own] or header in allowed.get(own, ()):
                continue
            where = "in its own layer" if layers[target] == layers[own] else "above it"
            problems.append(f"{path.relative_to(ROOT)}:{number}: includes {header}, "
                            f"but {target} is {where} ({own} is layer {layers[own]}, "
                            f"{target} layer {layers[target]})")
    for problem in problems:
        print(f"check-layering: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
