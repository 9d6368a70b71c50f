#!/usr/bin/env python3
"""Checks the source tree's layout: includes never run in a circle, between files or between folders,
and every file's code lives in the namespace named after its top folder.

A file and its header are one unit (foo.cpp with foo.h), as they are one thing to a reader. Prints what
it counts and every fault; exits 1 on a fault. `--counts` only prints the counts."""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Source folders of the product and its programs; tests, benchmarks and training have their own rules.
FOLDERS = ["apps", "brand", "detector", "detector_eval", "face", "ffgl", "framework", "gl", "headless",
           "host", "hosting", "platform", "plugin", "text"]
SOURCE = (".h", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
NAMESPACE = re.compile(r'^\s*namespace\s+([A-Za-z_][A-Za-z0-9_:]*)\s*\{')


def sources():
    for top in FOLDERS:
        for base, _, names in os.walk(os.path.join(ROOT, top)):
            if "node_modules" in base:
                continue
            for name in sorted(names):
                if name.endswith(SOURCE):
                    yield os.path.relpath(os.path.join(base, name), ROOT)


def unit(path):
    return os.path.splitext(path)[0]


def folder(path, depth):
    parts = os.path.dirname(path).split(os.sep)
    return "/".join(parts[:depth])


def circles(edges):
    """Strongly connected components with more than one node (Tarjan, iterative)."""
    index, low, on, stack, out, counter = {}, {}, set(), [], [], [0]
    nodes = set(edges) | {b for bs in edges.values() for b in bs}
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    out.append(sorted(component))
    return out


def main():
    files = list(sources())
    known = set(files)
    unit_edges, folder_edges, sub_edges = defaultdict(set), defaultdict(set), defaultdict(set)
    faults = []
    for path in files:
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            if target not in known:
                continue
            a, b = unit(path), unit(target)
            if a != b:
                unit_edges[a].add(b)
            if folder(path, 1) != folder(target, 1):
                folder_edges[folder(path, 1)].add(folder(target, 1))
            if folder(path, 2) != folder(target, 2):
                sub_edges[folder(path, 2)].add(folder(target, 2))
        top = folder(path, 1)
        expected = top.replace("-", "_")
        if top == "apps":
            expected = folder(path, 2).split("/")[1].replace("-", "_")
        depth = 0
        for line in text.splitlines():
            opened = NAMESPACE.match(line) or re.match(r"^\s*namespace\s*\{", line)
            if opened:
                name = opened.group(1) if opened.groups() else ""
                if depth == 0 and name and name.split("::")[0] != expected:
                    faults.append(f"{path}: namespace {name}, not {expected}")
                depth += 1
            elif re.match(r"^\}\s*//\s*namespace", line):
                depth -= 1
    for kind, edges in (("files", unit_edges), ("folders", folder_edges), ("sub-folders", sub_edges)):
        found = circles(edges)
        arrows = sum(len(v) for v in edges.values())
        print(f"check_layout: {kind}: {arrows} include arrows, {len(found)} circles")
        for c in found:
            faults.append(f"circle of {kind}: " + " <-> ".join(c))
    if "--counts" in sys.argv:
        return 0
    for fault in faults:
        print("check_layout: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
