#!/usr/bin/env python3
"""Cases of the unity batch planner: sources that would not compile in one batch never share one,
and sources that can, do. Each case writes a small source tree into a temporary folder."""
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import unity_batches  # noqa: E402

# (name, {path: text}, pairs of files that must not share a batch, pairs that must)
CASES = [
    ("same file-local constant",
     {"src/a/A.cpp": "namespace {\nconstexpr int kSize = 1;\n}\n",
      "src/a/B.cpp": "namespace {\nconstexpr int kSize = 2;\n}\n"},
     [("A", "B")], []),
    ("distinct names share",
     {"src/a/A.cpp": "namespace {\nconstexpr int kOne = 1;\n}\n",
      "src/a/B.cpp": "namespace {\nconstexpr int kTwo = 2;\n}\n"},
     [], [("A", "B")]),
    ("helper templates and enumerators",
     {"src/a/A.cpp": "template <class D> void ResetValue(D& v) {\n}\n",
      "src/a/B.cpp": "template <class D> void ResetValue(D& v) {\n}\n",
      "src/a/C.cpp": "enum : int {\n    kGrid = 1,\n};\n",
      "src/a/D.cpp": "constexpr int kGrid = 2;\n",
      "src/a/E.cpp": "[[maybe_unused]] const bool g_registered = [] {\n    return true;\n}();\n",
      "src/a/F.cpp": "[[maybe_unused]] const bool g_registered = [] {\n    return true;\n}();\n"},
     [("A", "B"), ("C", "D"), ("E", "F")], []),
    ("a using directive meets a file-local name",
     {"src/a/N.h": "#pragma once\nnamespace NStatus {\nconstexpr int kSize = 28;\n} // namespace NStatus\n",
      "src/a/A.cpp": '#include "a/N.h"\nusing namespace NStatus;\nint f() {\n    return kSize;\n}\n',
      "src/a/B.cpp": "namespace {\nconstexpr int kSize = 4;\n}\n"},
     [("A", "B")], []),
    ("a header's global name meets a file-local one",
     {"src/a/S.h": "#pragma once\ninline constexpr int kIdsText = 5;\n",
      "src/a/A.cpp": '#include "a/S.h"\n',
      "src/a/B.cpp": "constexpr int kIdsText = 5;\n"},
     [("A", "B")], []),
    ("defining what its own header declares is not file-local",
     {"src/a/F.h": "#pragma once\nvoid InstallThings();\n",
      "src/a/F.cpp": '#include "a/F.h"\nvoid InstallThings() {\n}\n',
      "src/a/G.cpp": '#include "a/F.h"\nvoid Use() {\n    InstallThings();\n}\n'},
     [], [("F", "G")]),
    ("two using directives that make one name visible from two namespaces",
     {"src/a/N.h": "#pragma once\nnamespace NOne {\nconstexpr int kX = 1;\n} // namespace NOne\n"
                   "namespace NTwo {\nconstexpr int kX = 2;\n} // namespace NTwo\n",
      "src/a/A.cpp": '#include "a/N.h"\nusing namespace NOne;\n',
      "src/a/B.cpp": '#include "a/N.h"\nusing namespace NTwo;\n'},
     [("A", "B")], []),
    ("a header's using directive meets another header's name",
     {"tests/core/Support.h": "#pragma once\nnamespace NSupport {\ninline int SpecOf(int) {\n    return 0;\n}\n} // namespace NSupport\nusing namespace NSupport;\n",
      "tests/app/Files.h": "#pragma once\ninline int SpecOf(int) {\n    return 1;\n}\n",
      "tests/app/A.cpp": '#include "core/Support.h"\n',
      "tests/app/B.cpp": '#include "Files.h"\n'},
     [("A", "B")], []),
    ("a using declaration and a comma list of constants",
     {"tests/a/S.h": "#pragma once\nnamespace NDiag {\nclass CObserver {\n};\n} // namespace NDiag\n",
      "tests/a/A.cpp": '#include "S.h"\nnamespace {\nusing NDiag::CObserver;\n}\n',
      "tests/a/B.cpp": "namespace {\nclass CObserver {\n};\n}\n",
      "tests/a/C.cpp": '#include "S.h"\nusing NDiag::CObserver;\n',
      "tests/a/D.cpp": "constexpr unsigned kInit = 1, kLP = 4;\n",
      "tests/a/E.cpp": "constexpr unsigned kLP = 2;\n"},
     [("A", "B"), ("D", "E")], [("A", "C")]),
    ("two headers that declare one name",
     {"tests/a/Recorder.h": "#pragma once\nclass CRecorder {\n};\n",
      "tests/b/Recorder.h": "#pragma once\nclass CRecorder {\n};\n",
      "tests/a/A.cpp": '#include "Recorder.h"\n',
      "tests/a/B.cpp": '#include "b/Recorder.h"\n',
      "tests/a/C.cpp": '#include "Recorder.h"\n'},
     [("A", "B")], [("A", "C")]),
]


def run_case(name, files, apart, together):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in files.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        (root / "tests").mkdir(exist_ok=True)
        sources = [str(root / rel) for rel in files if rel.endswith(".cpp")]
        batch = {pathlib.Path(p).stem: b for b, p in unity_batches.plan(8, sources, root)}
        failures = [f"{name}: {a} and {b} share a batch" for a, b in apart if batch[a] == batch[b]]
        failures += [f"{name}: {a} and {b} were kept apart" for a, b in together if batch[a] != batch[b]]
        return failures


# A name one file sees from two namespaces: which origin counts must not follow the hash seed, or
# two configures of one tree plan different batches and a reconfigure recompiles them.
SEED_FILES = {
    "src/a/N.h": "#pragma once\nnamespace NOne {\nconstexpr int kX = 1;\n} // namespace NOne\n"
                 "namespace NTwo {\nconstexpr int kX = 2;\n} // namespace NTwo\n",
    "src/a/A.cpp": '#include "a/N.h"\nusing namespace NOne;\nusing namespace NTwo;\n',
    "src/a/B.cpp": '#include "a/N.h"\nusing namespace NOne;\n',
    "src/a/C.cpp": '#include "a/N.h"\nusing namespace NTwo;\n',
}


def plan_under_seed(seed):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in SEED_FILES.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        (root / "tests").mkdir(exist_ok=True)
        out = root / "plan.txt"
        env = dict(os.environ, PYTHONHASHSEED=str(seed))
        script = pathlib.Path(__file__).resolve().parent / "unity_batches.py"
        subprocess.run([sys.executable, str(script), "8", str(out), str(root)], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        return out.read_text().replace(tmp, "ROOT")


def seed_failures():
    plans = {plan_under_seed(seed) for seed in range(6)}
    return [] if len(plans) == 1 else [f"the plan differs between hash seeds ({len(plans)} plans)"]


def main():
    failures = [f for case in CASES for f in run_case(*case)] + seed_failures()
    print("\n".join(failures) or f"{len(CASES)} cases and the hash-seed case passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
