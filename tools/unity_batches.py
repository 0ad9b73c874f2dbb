#!/usr/bin/env python3
"""Plans the unity batches of one library or test program.

Each library and test program compiles its sources in batches: one translation unit includes
several source files, so the headers they share are parsed, and their inline code compiled, once
per batch. Two sources that each keep a file-local name of the same spelling (a constant, a
helper function, a type or a macro) cannot share a batch, and neither can a source that keeps a
name and one that makes the same name visible through a file-scope `using namespace`, since the
directive stays in force for the rest of the batch. The files are packed greedily, in path
order, into batches of at most the given size without such a clash.

Usage: unity_batches.py SIZE PLAN [ROOT]   plans every top folder of ROOT's src/ and tests/
and writes one "FILE;BATCH" line per source to PLAN, the files named as ROOT names them. A source that is not in the plan (one generated at build
time) compiles on its own.
"""
import os
import pathlib
import re
import sys

SKIP_FIRST = {"return", "else", "case", "default", "namespace", "template", "friend", "public",
              "private", "protected", "delete", "new", "throw", "goto", "extern", "}", "{"}
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*\s*\(")
DECLS = [
    re.compile(r"^#\s*define\s+([A-Za-z_]\w*)"),
    re.compile(r"^(?:class|struct|union)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?:[:{]|$)"),
    re.compile(r"^enum\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*)\b(?!\s*;)"),
    re.compile(r"^using\s+([A-Za-z_]\w*)\s*="),
    re.compile(r"^typedef\s+.*?\b([A-Za-z_]\w*)\s*;"),
    re.compile(r"^(?:static\s+)?(?:inline\s+)?(?:const\s+)?constexpr\s+[^=(;]*?\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\])*\s*(?:=|\{)"),
    re.compile(r"^(?:static\s+)?(?:const\s+)?[\w:<>,\s\*&]+?\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\])*\s*(?:=|\{)[^;]*"),
    re.compile(r"^(?:static\s+)?(?:inline\s+)?(?:constexpr\s+)?(?:[\w:<>,]+[\s\*&]+)+([A-Za-z_]\w*)\s*\("),
]


USING = re.compile(r"^using\s+namespace\s+(?:::)?([A-Za-z_][\w:]*)\s*;")
USING_DECL = re.compile(r"^using\s+(?:typename\s+)?(?:::)?((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)::([A-Za-z_]\w*)\s*;")
MORE_DECLARATORS = re.compile(r",\s*([A-Za-z_]\w*)\s*=")
NAMESPACE_OPEN = re.compile(r"^(?:inline\s+)?namespace\s+([A-Za-z_][\w:]*)\s*\{")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace\b")


def declared_name(line):
    """The unqualified name a line at the left margin declares, if any. The project's format puts
    every declaration at file or namespace scope there (namespaces are not indented)."""
    if not line.strip() or line[0] in " \t/*}" or MACRO_CALL.match(line):
        return None
    if line.split()[0] in SKIP_FIRST:
        return None
    # An enum's own name, if it has one; its enumerators are read line by line by Source.
    decls = DECLS[2:3] if line.startswith("enum") else DECLS
    for decl in decls:
        m = decl.match(line)
        if m:
            head = line[: m.end(1)]
            if head.endswith("::" + m.group(1)) or "operator" in head:
                return None
            return m.group(1)
    return None


TEMPLATE_HEAD = re.compile(r"^template\s*<[^>]*(?:<[^>]*>[^>]*)*>\s*")
ATTRIBUTES = re.compile(r"^(?:\[\[[^\]]*\]\]\s*)+")
ENUM_OPEN = re.compile(r"^enum\b[^;]*\{\s*$")
ENUMERATOR = re.compile(r"^\s+([A-Za-z_]\w*)\s*(?:=|,|$)")
INCLUDE = re.compile(r'^#\s*include\s+"([^"]+)"')


class Source:
    """What one file declares at the left margin, per enclosing named namespace ("" outside
    any, enumerators of unscoped enums included), the namespaces it opens with a file-scope
    `using namespace`, and the project headers it includes."""

    def __init__(self, path):
        self.names = {}
        self.used = []
        self.includes = []
        self.declared_by_using = set()
        stack = []
        in_enum = False
        with open(path, encoding="utf-8", errors="replace") as src:
            for line in src:
                if in_enum:
                    if line.startswith("}"):
                        in_enum = False
                        continue
                    m = ENUMERATOR.match(line)
                    if m:
                        self.add(stack, m.group(1))
                    continue
                m = INCLUDE.match(line)
                if m:
                    self.includes.append(m.group(1))
                    continue
                m = NAMESPACE_OPEN.match(line)
                if m:
                    stack.append(m.group(1))
                    continue
                if NAMESPACE_CLOSE.match(line) and stack:
                    stack.pop()
                    continue
                m = USING.match(line)
                if m:
                    self.used.append(m.group(1))
                    continue
                m = USING_DECL.match(line)
                if m:
                    self.declared_by_using.add((m.group(2), m.group(1)))
                    continue
                line = ATTRIBUTES.sub("", TEMPLATE_HEAD.sub("", line))
                if ENUM_OPEN.match(line) and "enum class" not in line and "enum struct" not in line:
                    in_enum = True
                name = declared_name(line)
                if name:
                    self.add(stack, name)
                    if line.startswith(("constexpr", "const ", "static const")):
                        for more in MORE_DECLARATORS.findall(line):
                            self.add(stack, more)

    def add(self, stack, name):
        self.names.setdefault("::".join(stack), set()).add(name)


class Index:
    """The project's headers: what each declares and includes, read once."""

    def __init__(self, root):
        self.root = root
        self.sources = {}
        self.closures = {}
        self.resolved = {}
        self.by_namespace = {}
        for top in ("src", "tests"):
            for path in (root / top).rglob("*.h"):
                for ns, found in self.source(path).names.items():
                    if ns:
                        self.by_namespace.setdefault(ns, set()).update(found)

    def source(self, path):
        if path not in self.sources:
            self.sources[path] = Source(path)
        return self.sources[path]

    def resolve(self, including, name):
        key = (including.parent, name)
        if key not in self.resolved:
            self.resolved[key] = self.find(including, name)
        return self.resolved[key]

    def find(self, including, name):
        tests_top = None
        parts = including.relative_to(self.root).parts
        if parts[0] == "tests" and len(parts) > 2:
            tests_top = self.root / "tests" / parts[1]
        for base in (including.parent, self.root / "src", self.root, self.root / "tests", tests_top):
            if base is not None:
                candidate = os.path.normpath(os.path.join(base, name))
                if os.path.isfile(candidate):
                    return pathlib.Path(candidate)
        return None

    def closure(self, path):
        """Every project header a file includes, directly or through other headers."""
        if path in self.closures:
            return self.closures[path]
        self.closures[path] = set()
        found = set()
        for name in self.source(path).includes:
            header = self.resolve(path, name)
            if header is not None:
                found.add(header)
                found |= self.closure(header)
        self.closures[path] = found
        return found


def footprint(path, index):
    """(names the file itself defines, qualified by their namespace; (name, namespace) pairs
    that headers and `using` directives make visible in it). A name that an included header
    declares is the definition of that header's entity, not a file-local one."""
    path = pathlib.Path(os.path.normpath(os.path.abspath(path)))
    source = index.source(path)
    visible = {}
    for header in index.closure(path):
        for ns, found in index.source(header).names.items():
            visible.setdefault(ns, set()).update(found)
    local = set()
    for ns, found in source.names.items():
        for name in found - visible.get(ns, set()):
            local.add(f"{ns}::{name}" if ns else name)
    imported = set()
    for header in index.closure(path):
        imported |= {(name, "", header) for name in index.source(header).names.get("", ())}
    # A header's `using namespace` reaches the file that includes it, and the rest of the batch.
    used = set(source.used)
    for header in index.closure(path):
        used.update(index.source(header).used)
    for ns in used:
        imported |= {(name, ns, None) for name in index.by_namespace.get(ns, ())}
    # `using N::name;` makes that one name visible, as N's.
    for header in [path, *index.closure(path)]:
        imported |= {(name, ns, None) for name, ns in index.source(header).declared_by_using}
    origins = {}
    for name, ns, header in imported:
        origins.setdefault(name, set()).add((ns, str(header)))
    return local, {name: frozenset(found) for name, found in origins.items()}


def clash(a, b):
    local_a, imported_a = a
    local_b, imported_b = b
    if local_a & local_b:
        return True
    names_a, names_b = imported_a, imported_b
    if not local_a.isdisjoint(names_b) or not local_b.isdisjoint(names_a):
        return True
    # One name made visible from two namespaces, or declared by two headers, is ambiguous; two
    # files that see a name from the same origins add no ambiguity.
    small, large = sorted((names_a, names_b), key=len)
    return any(large.get(name, origin) != origin for name, origin in small.items())


def plan(size, files, root=None, index=None):
    index = index or Index(root or pathlib.Path(__file__).resolve().parent.parent)
    batches = []  # the footprints of the files in each batch
    for path in sorted(files):
        mine = footprint(path, index)
        for number, members in enumerate(batches):
            if len(members) < size and not any(clash(mine, other) for other in members):
                members.append(mine)
                yield number, path
                break
        else:
            batches.append([mine])
            yield len(batches) - 1, path


def main(argv):
    size = max(1, int(argv[1]))
    out = pathlib.Path(argv[2])
    root = pathlib.Path(argv[3]) if len(argv) > 3 else pathlib.Path(__file__).resolve().parent.parent
    index = Index(root)
    lines = []
    for top in ("src", "tests"):
        for folder in sorted(p for p in (root / top).iterdir() if p.is_dir()):
            sources = sorted(str(p) for p in folder.rglob("*.cpp"))
            for number, path in plan(size, sources, root, index):
                lines.append(f"{top}_{folder.name}_{number} {path}")
    text = "\n".join(lines) + "\n"
    # Unchanged plans leave the file alone, so nothing that depends on it is remade.
    if not out.is_file() or out.read_text() != text:
        out.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
