#!/usr/bin/env python3
"""Keeps the architecture map true to the tree.

Checks, from the repository root given as the one argument (default: this script's parent folder):
- every path the map names in backticks exists, taken from the repository root or from src/;
- every folder under src/ has its line on the map;
- src/app/, the shell the domain folders build on, includes nothing from a folder above it.
Prints each failure and exits with 1 when there is any.
"""
import os
import re
import sys

MAP = "docs/architecture.md"
# The folders that stand above src/app/ in the layers.
ABOVE_APP = ("instrument", "sample", "reduction", "reportsys", "runs", "hgreports", "scripts", "udr", "spc",
             "service", "program")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
FILE_NAME = re.compile(r"\.(cpp|h|py|sh|rc|md|txt|cmake)$")


def named_paths(text):
    """The backticked words of the map that name a file or folder."""
    for word in re.findall(r"`([^`\n]+)`", text):
        if " " in word or "(" in word or "::" in word:
            continue
        if "/" in word or FILE_NAME.search(word):
            yield word


def path_exists(root, name):
    return any(os.path.exists(os.path.join(root, base, name)) for base in ("", "src"))


def check_map(root, problems):
    map_path = os.path.join(root, MAP)
    with open(map_path, encoding="utf-8") as f:
        text = f.read()
    named = set(named_paths(text))
    for name in sorted(named):
        if not path_exists(root, name):
            problems.append(f"{MAP} names {name}, which does not exist")
    listed = {name.rstrip("/") for name in named}
    for folder, _, _ in os.walk(os.path.join(root, "src")):
        relative = os.path.relpath(folder, root)
        if relative != "src" and relative not in listed:
            problems.append(f"{MAP} has no line for {relative}/")


def check_app_includes(root, problems):
    app = os.path.join(root, "src", "app")
    for folder, _, files in os.walk(app):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match and match.group(1).split("/")[0] in ABOVE_APP:
                        relative = os.path.relpath(path, root)
                        problems.append(f"{relative}:{number} includes {match.group(1)}, from a folder above src/app")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = []
    check_map(root, problems)
    check_app_includes(root, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
