#!/usr/bin/env python3
"""Keeps the architecture map and the folder READMEs true to the tree.

Checks, from the repository root given as the one argument (default: this script's parent folder):
- every path the map names in backticks exists, taken from the repository root or from src/;
- every top folder of src/ has its line on the map and a README.md, and every folder below it has its
  line in that README (its path from the top folder, in backticks);
- every include between libraries follows an arrow of the map's layer picture, directly or through a
  lower library (the program reaches every library);
- Qt, POSIX and zlib are included only in src/platform/, Python and pybind11 only in src/udr/engine/;
- every header opens with a comment that says what it holds;
- no include circle that touches src/app/ or src/instrument/ holds 10 files or more (a header and
  its source count as one node, an edge is a quoted include), so that their sub-folders stay layered.
Prints each failure and exits with 1 when there is any.
"""
import os
import re
import sys

MAP = "docs/architecture.md"
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
FILE_NAME = re.compile(r"\.(cpp|h|py|sh|rc|md|txt|cmake)$")
# "runs ────► instrument, scripts": a library, its arrow and what it reaches, up to the next arrow on the line.
ARROW = re.compile(r"([a-z/]+) ─*►\s*(.*?)(?=\s{3,}[a-z/]+ ─|$)")
SYSTEM_ONLY_IN = (
    (re.compile(r"^(Q|qt)|^zlib\.h$|^(unistd|fcntl|pthread|dirent|poll|signal|termios|dlfcn|pwd|grp|netdb)\.h$"
                r"|^(sys|netinet|arpa)/"), "platform", "Qt, POSIX or zlib"),
    (re.compile(r"^(Python\.h|pybind11/)"), "udr/engine", "Python"),
)
GUI = "reportsys/gui"
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The folders whose files must stay layered, and the size (in files) from which a circle is refused.
CIRCLE_FOLDERS = ("app", "instrument")
CIRCLE_LIMIT = 10


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def source_files(root):
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield path, os.path.relpath(path, os.path.join(root, "src")).replace(os.sep, "/")


def named_paths(text):
    """The backticked words of a page that name a file or folder."""
    for word in re.findall(r"`([^`\n]+)`", text):
        if " " in word or "(" in word or "::" in word:
            continue
        if "/" in word or FILE_NAME.search(word):
            yield word


def top_folders(root):
    src = os.path.join(root, "src")
    return sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))


def check_map(root, text, problems):
    named = set(named_paths(text))
    for name in sorted(named):
        if not any(os.path.exists(os.path.join(root, base, name)) for base in ("", "src")):
            problems.append(f"{MAP} names {name}, which does not exist")
    listed = {name.rstrip("/") for name in named}
    for top in top_folders(root):
        if f"src/{top}" not in listed:
            problems.append(f"{MAP} has no line for src/{top}/")


def check_readmes(root, problems):
    for top in top_folders(root):
        base = os.path.join(root, "src", top)
        readme = os.path.join(base, "README.md")
        if not os.path.exists(readme):
            problems.append(f"src/{top}/ has no README.md")
            continue
        listed = {name.rstrip("/") for name in named_paths(read(readme))}
        for folder, _, _ in os.walk(base):
            relative = os.path.relpath(folder, base).replace(os.sep, "/")
            if relative != "." and relative not in listed:
                problems.append(f"src/{top}/README.md has no line for {relative}/")


def layer_arrows(text, libraries):
    picture = text.split("```")[1] if text.count("```") >= 2 else ""
    arrows = {}
    for line in picture.splitlines():
        for match in ARROW.finditer(line):
            reached = re.findall(r"[a-z/]+", match.group(2))
            arrows.setdefault(match.group(1), set()).update(word for word in reached if word in libraries)
    arrows["program"] = set(libraries) - {"program"}
    return arrows


def reachable(arrows, library):
    seen, todo = set(), [library]
    while todo:
        for lower in arrows.get(todo.pop(), ()):
            if lower not in seen:
                seen.add(lower)
                todo.append(lower)
    return seen


def library_of(relative):
    return GUI if relative.startswith(GUI + "/") else relative.split("/")[0]


def check_includes(root, text, problems):
    libraries = set(top_folders(root)) | {GUI}
    arrows = layer_arrows(text, libraries)
    for path, relative in source_files(root):
        own = library_of(relative)
        allowed = reachable(arrows, own) | {own}
        for number, line in enumerate(read(path).splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            for pattern, home, what in SYSTEM_ONLY_IN:
                if pattern.search(included) and not relative.startswith(home + "/"):
                    problems.append(f"src/{relative}:{number} includes {included}: {what} only in src/{home}/")
            target = library_of(included) if "/" in included else None
            if target in libraries and target not in allowed:
                problems.append(f"src/{relative}:{number} includes {included}: no arrow from {own} reaches {target}")


def check_header_comments(root, problems):
    for path, relative in source_files(root):
        if not relative.endswith(".h"):
            continue
        lines = [line.strip() for line in read(path).splitlines()]
        lines = [line for line in lines if line and line != "#pragma once"]
        if not lines or not lines[0].startswith(("//", "/*")):
            problems.append(f"src/{relative} does not open with a comment")


def include_graph(root):
    """Nodes are a file's path under src/ without its extension (a header and its source as one),
    with the files each holds; an edge goes to every node whose file a quoted include names, found
    beside the including file, from src/, or else as the one file whose path ends so."""
    relatives = [relative for _, relative in source_files(root)]
    known = set(relatives)
    by_name = {}
    for relative in relatives:
        by_name.setdefault(os.path.basename(relative), []).append(relative)
    nodes, edges = {}, {}
    for path, relative in source_files(root):
        node = os.path.splitext(relative)[0]
        nodes.setdefault(node, set()).add(relative)
        targets = edges.setdefault(node, set())
        for included in QUOTED_INCLUDE.findall(read(path)):
            beside = os.path.normpath(os.path.join(os.path.dirname(relative), included)).replace(os.sep, "/")
            found = [c for c in (beside, os.path.normpath(included).replace(os.sep, "/")) if c in known]
            found = found or [c for c in by_name.get(os.path.basename(included), []) if c.endswith(included)]
            if found and os.path.splitext(found[0])[0] != node:
                targets.add(os.path.splitext(found[0])[0])
    return nodes, edges


def strong_components(edges):
    """Tarjan's strongly connected components, without recursion."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            following = next(successors, None)
            if following is not None:
                if following not in index:
                    index[following] = low[following] = len(index)
                    stack.append(following)
                    on_stack.add(following)
                    work.append((following, iter(sorted(edges.get(following, ())))))
                elif following in on_stack:
                    low[node] = min(low[node], index[following])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(sorted(component))
    return components


def check_include_circles(root, problems):
    nodes, edges = include_graph(root)
    for component in strong_components(edges):
        folders = sorted({node.split("/")[0] for node in component} & set(CIRCLE_FOLDERS))
        size = sum(len(nodes[node]) for node in component)
        if len(component) < 2 or not folders or size < CIRCLE_LIMIT:
            continue
        where = ", ".join(f"src/{folder}/" for folder in folders)
        problems.append(f"include circle of {size} files in {where}: {' '.join(component)}")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    text = read(os.path.join(root, MAP))
    problems = []
    check_map(root, text, problems)
    check_readmes(root, problems)
    check_includes(root, text, problems)
    check_header_comments(root, problems)
    check_include_circles(root, problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
