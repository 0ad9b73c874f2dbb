#!/usr/bin/env python3
"""./run.sh on a fresh clone prepares its program folder: run.sh itself runs in a copy of the tree's
scripts, with the installation, the build and the program replaced by stand-ins, and the real
preparation tools where the build puts them. The program folder is the relative one run.sh uses,
or HGPORO_HOME relative to where run.sh was started.

usage: test_prepare_home.py <source tree> <hgdefaultsample> <hgsvtdemo>"""
import os
import pathlib
import shutil
import stat
import subprocess
import sys
import tempfile

SOURCE, DEFAULTSAMPLE, SVTDEMO = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
PROGRAM = "build/release/src/program"
FAILURES = []

# The stand-in program records where it was started and the program folder it was given.
STAND_IN = """#!/bin/sh
printf '%s\\n%s\\n' "$(pwd)" "${HGPORO_HOME:-}" > "$RECORD"
"""


def write_executable(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)
    path.chmod(path.stat().st_mode | stat.S_IXUSR)


def fresh_clone(root):
    clone = root / "clone"
    (clone / "tools").mkdir(parents=True)
    shutil.copy(SOURCE / "run.sh", clone / "run.sh")
    shutil.copy(SOURCE / "tools" / "prepare-home.sh", clone / "tools" / "prepare-home.sh")
    write_executable(clone / "tools" / "install-deps.sh", "#!/bin/sh\n")
    write_executable(clone / PROGRAM / "hgporo", STAND_IN)
    tools = {"build/release/tools/defaultsample/hgdefaultsample": DEFAULTSAMPLE,
             "build/release/src/service/hgsvtdemo": SVTDEMO}
    for relative, target in tools.items():
        (clone / relative).parent.mkdir(parents=True, exist_ok=True)
        (clone / relative).symlink_to(target)
    # Configuring and building are the installed tools' business, not this test's.
    write_executable(root / "bin" / "cmake", "#!/bin/sh\n")
    return clone


def run(root, cwd, home=None):
    env = dict(os.environ, PATH=f"{root / 'bin'}:{os.environ['PATH']}", DISPLAY=":99",
               RECORD=str(root / "record"))
    env.pop("HGPORO_HOME", None)
    if home is not None:
        env["HGPORO_HOME"] = home
    done = subprocess.run(["bash", str(root / "clone" / "run.sh")], cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=600)
    # No record: run.sh ended before it started the program.
    record = root / "record"
    return done, record.read_text().splitlines() if record.exists() else []


def check(name, condition, detail=""):
    if not condition:
        FAILURES.append(f"{name}: {detail}")


def check_prepared(case, folder, done):
    check(case, done.returncode == 0, f"run.sh exited {done.returncode}: {done.stderr}")
    check(case, "could not" not in done.stderr, done.stderr)
    for relative in ["hgporo.INI", "hgporo.SMP", "data", "param", "service/template"]:
        check(case, (folder / relative).exists(), f"{relative} missing in {folder}")
    check(case, any((folder / "service" / "template").iterdir()),
          "no demonstration templates")
    # The demonstration penetrometer and material the default sample takes.
    for pattern in ["*.PEN", "*.MTP"]:
        check(case, any((folder / "param").glob(pattern)), f"no {pattern} in param")


def case_relative_program_folder():
    with tempfile.TemporaryDirectory() as temp:
        root = pathlib.Path(temp)
        clone = fresh_clone(root)
        done, record = run(root, clone)
        folder = clone / PROGRAM
        check_prepared("relative program folder", folder, done)
        check("relative program folder", record == [str(clone), ""], record)
        # A second start keeps what the operator has changed.
        kept = [folder / "hgporo.SMP", next((folder / "param").glob("*.PEN"))]
        for path in kept:
            path.write_bytes(b"operator's own")
        run(root, clone)
        for path in kept:
            check("second start", path.read_bytes() == b"operator's own", f"{path.name} was replaced")


def case_relative_home_from_elsewhere():
    with tempfile.TemporaryDirectory() as temp:
        root = pathlib.Path(temp)
        fresh_clone(root)
        elsewhere = root / "elsewhere"
        elsewhere.mkdir()
        done, record = run(root, elsewhere, home="lab/home")
        folder = elsewhere / "lab" / "home"
        check_prepared("relative HGPORO_HOME", folder, done)
        check("relative HGPORO_HOME", record[1:] == [str(folder)], record)


def case_data_folder_linked_onto_what_is_not_there():
    # A data folder linked onto a share: the link is the lab's and is left as it is, and nothing
    # looks through it (a share that does not answer would hold the look, and the start with it).
    # A link whose target is missing stands in here for a share that is not there.
    with tempfile.TemporaryDirectory() as temp:
        root = pathlib.Path(temp)
        clone = fresh_clone(root)
        folder = clone / PROGRAM
        target = root / "share" / "data"
        (folder / "data").symlink_to(target)
        (folder / "service").mkdir()
        (folder / "service" / "userdiag").symlink_to(root / "share" / "userdiag")
        done, _ = run(root, clone)
        case = "data folder linked onto what is not there"
        check(case, done.returncode == 0, f"run.sh exited {done.returncode}: {done.stderr}")
        check(case, "could not" not in done.stderr, done.stderr)
        check(case, os.readlink(folder / "data") == str(target), "the link was changed")
        check(case, not (root / "share").exists(), "the link's target was made")
        check(case, (folder / "service" / "userdiag").is_symlink(), "the second link was replaced")
        for relative in ["hgporo.INI", "hgporo.SMP", "param", "service/template", "referenc", "scripts",
                         "Libraries", "Hardware"]:
            check(case, (folder / relative).exists(), f"{relative} missing in {folder}")


def case_tool_folders_linked_onto_what_is_not_there():
    # The preparation tools write into param and service; linked there, they would look through the
    # link and wait with a share that does not answer. Both are left alone, and the program starts.
    with tempfile.TemporaryDirectory() as temp:
        root = pathlib.Path(temp)
        clone = fresh_clone(root)
        folder = clone / PROGRAM
        folder.mkdir(parents=True, exist_ok=True)
        for name in ["param", "service"]:
            (folder / name).symlink_to(root / "share" / name)
        done, record = run(root, clone)
        case = "param and service linked onto what is not there"
        check(case, done.returncode == 0, f"run.sh exited {done.returncode}: {done.stderr}")
        check(case, "could not" not in done.stderr, done.stderr)
        check(case, record == [str(clone), ""], f"the program was not started: {record}")
        for name in ["param", "service"]:
            check(case, os.readlink(folder / name) == str(root / "share" / name), f"the {name} link was changed")
            check(case, f"{name} is a link" in done.stderr, done.stderr)
        check(case, not (root / "share").exists(), "a link's target was made")
        check(case, (folder / "hgporo.INI").exists(), "hgporo.INI missing")


case_relative_program_folder()
case_relative_home_from_elsewhere()
case_tool_folders_linked_onto_what_is_not_there()
case_data_folder_linked_onto_what_is_not_there()
for failure in FAILURES:
    print(failure)
sys.exit(1 if FAILURES else 0)
