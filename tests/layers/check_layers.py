#!/usr/bin/env python3
"""Every #include "..." of the program's sources must follow the arrows of layers.txt.

A file belongs to the layer whose folder is the longest prefix of its path; an included header
likewise. A layer may include itself and the layers its line names, nothing else.
Usage: check_layers.py [repo root]   (default: two folders up from here)
"""
import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def read_rules(path):
    rules = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if ":" not in line:
            raise SystemExit(f"{path}:{number}: expected 'layer: allowed layers...'")
        layer, allowed = line.split(":", 1)
        rules[layer.strip().rstrip("/")] = set(allowed.split())
    for layer, allowed in rules.items():
        for other in allowed:
            if other not in rules:
                raise SystemExit(f"{path}: {layer} may include {other}, which is no layer")
    return rules


def layer_of(path, rules):
    best = None
    for layer in rules:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def check(root):
    """Returns the list of violations under root."""
    rules = read_rules(root / "layers.txt")
    problems = []
    roots = sorted({layer.split("/")[0] for layer in rules})
    for top in roots:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
                continue
            rel = source.relative_to(root).as_posix()
            own = layer_of(rel, rules)
            if own is None:
                problems.append(f"{rel}: in no layer of layers.txt")
                continue
            text = source.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                if "/" not in target:
                    target = str(pathlib.PurePosixPath(rel).parent / target)
                theirs = layer_of(target, rules)
                if theirs is None:
                    problems.append(f"{rel}:{line}: includes {match.group(1)}, in no layer")
                elif theirs != own and theirs not in rules[own]:
                    problems.append(f"{rel}:{line}: {own} may not include {match.group(1)} ({theirs})")
    return problems


def self_test():
    """The check itself must catch a wrong arrow, or passing it would prove nothing."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "low").mkdir()
        (root / "high").mkdir()
        (root / "layers.txt").write_text("low:\nhigh: low\n")
        (root / "low/a.h").write_text('#pragma once\n')
        (root / "high/b.cpp").write_text('#include "low/a.h"\n')
        assert check(root) == [], check(root)
        (root / "low/c.cpp").write_text('#include "low/a.h"\n#include "high/b.h"\n')
        found = check(root)
        assert len(found) == 1 and "low/c.cpp:2" in found[0], found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    self_test()
    problems = check(root.resolve())
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) cross the layers of layers.txt")
        return 1
    print("every include follows layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
