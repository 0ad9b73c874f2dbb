#!/usr/bin/env python3
"""Cases of the architecture check: a small tree that keeps the map passes, and each kind of break
(an include against the arrows, Qt or Python in the wrong library, a header with no opening comment,
a folder with no line, a named path that does not exist, an include circle of ten files in a layered
folder) is reported. Each case writes its tree into
a temporary folder and runs the real check on it."""
import os
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check_architecture.py"

MAP = """# Architecture

```
 top       program ─────► every library below
 upper     high ────────► low, udr
 base      low ─────────► platform
```

## The folders

- `src/platform/` the system
- `src/low/` the base
- `src/high/` above it
- `src/udr/` scripts
- `src/program/` the program
"""

CLEAN = {
    "docs/architecture.md": MAP,
    "src/platform/README.md": "# platform\n",
    "src/platform/Window.h": "#pragma once\n// A window.\n#include <QWidget>\n#include <unistd.h>\n",
    "src/low/README.md": "# low\n\n- `area/`: an area\n",
    "src/low/area/Base.h": "#pragma once\n// The base.\n#include \"platform/Window.h\"\n",
    "src/high/README.md": "# high\n",
    "src/high/Top.cpp": "#include \"low/area/Base.h\"\n#include \"udr/engine/Run.h\"\n#include <vector>\n",
    "src/udr/README.md": "# udr\n\n- `engine/`: the interpreter\n",
    "src/udr/engine/Run.h": "#pragma once\n// One run.\n#include <pybind11/embed.h>\n",
    "src/program/README.md": "# program\n",
    "src/program/main.cpp": "#include \"high/Top.h\"\n#include \"low/area/Base.h\"\n",
}



def include_ring(folder, pairs):
    """A header and source per class whose sources include the next class's header, the last one the
    first's: one include circle of 2 x pairs files; in src/app/ with the map's line and a README."""
    names = [f"Part{number}" for number in range(pairs)]
    files = {}
    if folder == "app":
        files["docs/architecture.md"] = MAP + "- `src/app/` the shell\n"
        files["src/app/README.md"] = "# app\n"
    for number, name in enumerate(names):
        following = names[(number + 1) % pairs]
        files[f"src/{folder}/{name}.h"] = f"#pragma once\n// Part {number}.\n"
        files[f"src/{folder}/{name}.cpp"] = f'#include "{folder}/{name}.h"\n#include "{folder}/{following}.h"\n'
    return files


# (name, files changed from the clean tree (None removes one), a text the report must hold)
CASES = [
    ("clean tree", {}, None),
    ("include against the arrows", {"src/low/area/Up.cpp": "#include \"high/Top.h\"\n"},
     "src/low/area/Up.cpp:1 includes high/Top.h: no arrow from low reaches high"),
    ("nothing reaches the program", {"src/high/Main.cpp": "#include \"program/App.h\"\n"},
     "no arrow from high reaches program"),
    ("Qt above the platform", {"src/low/area/W.cpp": "#include <QString>\n"},
     "src/low/area/W.cpp:1 includes QString: Qt, POSIX or zlib only in src/platform/"),
    ("POSIX above the platform", {"src/high/F.cpp": "\n#include <sys/stat.h>\n"},
     "src/high/F.cpp:2 includes sys/stat.h"),
    ("Python outside the engine", {"src/udr/Item.cpp": "#include <Python.h>\n"},
     "src/udr/Item.cpp:1 includes Python.h: Python only in src/udr/engine/"),
    ("header without its comment", {"src/low/area/Bare.h": "#pragma once\n#include <vector>\n"},
     "src/low/area/Bare.h does not open with a comment"),
    ("sub-folder without its line", {"src/low/other/X.h": "#pragma once\n// X.\n"},
     "src/low/README.md has no line for other/"),
    ("top folder without its line", {"src/extra/README.md": "# extra\n"}, "has no line for src/extra/"),
    ("top folder without a README", {"src/high/README.md": None}, "src/high/ has no README.md"),
    ("a named path that is gone", {"docs/architecture.md": MAP + "- `src/gone/` nothing\n"},
     "names src/gone/, which does not exist"),
    ("include circle of ten files in the shell", include_ring("app", 5),
     "include circle of 10 files in src/app/: app/Part0 app/Part1 app/Part2 app/Part3 app/Part4"),
    ("include circle under ten files in the shell", include_ring("app", 4), None),
    ("include circle in a folder that is not checked", include_ring("low", 6), None),
]


def write_tree(root, changes):
    files = dict(CLEAN)
    files.update(changes)
    for path, text in files.items():
        if text is None:
            continue
        target = pathlib.Path(root, path)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")


def main():
    failures = []
    for name, changes, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, changes)
            run = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        if expected is None and (run.returncode != 0 or run.stdout):
            failures.append(f"{name}: the clean tree was refused:\n{run.stdout}")
        if expected is not None and (run.returncode != 1 or expected not in run.stdout):
            failures.append(f"{name}: expected exit 1 with '{expected}', got {run.returncode}:\n{run.stdout}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
