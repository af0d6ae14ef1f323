#!/usr/bin/env python3
"""The unity build's batches (cmake/ZvBuild.cmake, ZV_UNITY): which of a
library target's sources are compiled together, in cmake/ZvUnity.txt.

Sources compiled as one share their file-local names: what a file declares
in its anonymous namespace or as static, the macros it defines, and its
using-directives at file level. Two sources go into one batch only when
neither's file-local names appear in the other (but as a member, after . or
-> or ::), neither defines a macro the other names, and both have the same
using-directives: so no name the one declares can take part in the other's
lookup or overloads, and each is compiled as it is alone.

  unity-plan.py <build>        writes cmake/ZvUnity.txt from the targets
                               and sources of <build>/zv-layers.txt
  unity-plan.py --check        checks every batch of cmake/ZvUnity.txt
                               against the sources as they are now (CI)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLAN = os.path.join(ROOT, "cmake", "ZvUnity.txt")
FOLDERS = ("VizIdav/", "zoverorado/", "platform/")
MAX_FILES = 16
MAX_BYTES = 200000

# Sources that stay out of every batch, and why.
OUT = {
}
# Pairs that must not share a batch though the scan finds nothing between them.
APART = [
]

_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
_WORDS = ("if for while switch return sizeof alignof decltype static_assert operator template typename "
          "const constexpr static inline struct class enum union using namespace auto void int double bool "
          "char float long short unsigned signed new delete throw catch try else do case default break "
          "continue public private protected virtual override final noexcept explicit friend typedef extern "
          "volatile mutable thread_local")
KEYWORDS = set(_WORDS.split())


def code_of(text):
    """The text without comments, strings and character literals."""
    def blank(m):
        return "\n" * m.group(0).count("\n") if m.group(0).startswith("/") else " "
    return _TEXT.sub(blank, text)


def scan(path):
    """(file-local names, macros left defined, using-directives, names used
    unqualified) of one source."""
    text = code_of(open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read())
    macros = set(re.findall(r"^\s*#\s*define\s+(\w+)", text, re.M))
    macros -= set(re.findall(r"^\s*#\s*undef\s+(\w+)", text, re.M))
    code = re.sub(r"^\s*#[^\n]*(?:\\\n[^\n]*)*", "", text, flags=re.M)
    names = set()
    # The parts of the anonymous namespaces at their own level (not inside a
    # class or a function body).
    stack, last, parts = [], 0, []
    for m in re.finditer(r"namespace\s*\{|namespace\s+[\w:]+\s*\{|[{}]", code):
        tok = m.group(0)
        local = "anon" in stack and all(k != "other" for k in stack)
        if tok.startswith("namespace"):
            if local:
                parts.append((last, m.start()))
            stack.append("anon" if re.match(r"namespace\s*\{", tok) else "ns")
            last = m.end()
        elif tok == "{":
            if local:
                parts.append((last, m.end()))
            stack.append("other")
        else:
            kind = stack.pop() if stack else None
            if kind in ("anon", "ns") and local:
                parts.append((last, m.start()))
            last = m.end()
    for a, b in parts:
        for decl in code[a:b].split(";"):
            decl = decl.strip()
            if not decl:
                continue
            m = re.search(r"(?<![<,]\s)(?<![<,])\b(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)", decl)
            if m and "(" not in decl[:m.start()]:
                names.add(m.group(1))
            # A free operator of the file's own: it could take part in any
            # expression of another source, which then keeps apart.
            if re.search(r"(?<!::)\boperator\b\s*[^\s\w(]", decl):
                names.add("operator")
            m = re.match(r"using\s+(\w+)\s*=", decl)
            if m:
                names.add(m.group(1))
                continue
            plain = decl
            for _ in range(3):
                plain = re.sub(r"<[^<>]*>", "", plain)
            m = re.search(r"([A-Za-z_]\w*)\s*(?:\(|=|\{|\[|$)", plain)
            # A declaration names a type before its name; a name that opens
            # the statement is a macro's (Handle(T) x = ...).
            if m and m.group(1) not in KEYWORDS and plain[:m.start()].strip():
                names.add(m.group(1))
    for m in re.finditer(r"^static\s+[^;{(=]*?([A-Za-z_]\w*)\s*[(=;\[{]", code, re.M):
        names.add(m.group(1))
    usings = frozenset(re.findall(r"^using\s+namespace\s+([\w:]+)\s*;", code, re.M))
    free = set(re.findall(r"(?:^|[^\w~])\s*([A-Za-z_]\w*)", re.sub(r"(->|\.|::)\s*\w+", " ", code)))
    return names, macros, usings, free


_scans = {}


def info(path):
    if path not in _scans:
        _scans[path] = scan(path)
    return _scans[path]


def clash(a, b):
    """The names by which sources a and b would affect each other in one
    batch (empty: none)."""
    na, ma, ua, fa = info(a)
    nb, mb, ub, fb = info(b)
    found = (na & (nb | fb)) | (nb & (na | fa)) | (ma & (fb | mb)) | (mb & (fa | ma))
    if "operator" in na | nb:
        found.add("a file-local operator")
    if ua != ub:
        found.add("using namespace " + ",".join(sorted(ua ^ ub)))
    if {a, b} in [set(p) for p in APART]:
        found.add("kept apart")
    return found


def targets_of(build):
    """[(target, [sources])] of the library, from the build's target graph."""
    result, current = [], None
    for line in open(os.path.join(build, "zv-layers.txt"), encoding="utf-8"):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "target":
            current = None
            if fields[3].startswith(FOLDERS) or fields[3] in ("VizIdav", "zoverorado", "platform"):
                current = (fields[1], [])
                result.append(current)
        elif fields[0] == "source" and current and fields[1].endswith(".cpp"):
            current[1].append(fields[1])
    return result


def plan(build):
    lines = ["# The unity build's batches: a library target and the sources it compiles",
             "# as one (written by scripts/unity-plan.py; checked by unity-plan.py --check).",
             "# The sources of a target not named here are compiled alone."]
    for target, sources in targets_of(build):
        batches = []
        for src in sources:
            if src in OUT:
                continue
            size = os.path.getsize(os.path.join(ROOT, src))
            for batch in batches:
                if (len(batch["files"]) < MAX_FILES and batch["bytes"] < MAX_BYTES
                        and not any(clash(src, other) for other in batch["files"])):
                    break
            else:
                batch = {"files": [], "bytes": 0}
                batches.append(batch)
            batch["files"].append(src)
            batch["bytes"] += size
        for batch in batches:
            if len(batch["files"]) > 1:
                lines.append(target + "\t" + " ".join(batch["files"]))
    with open(PLAN, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def check():
    faults = 0
    for line in open(PLAN, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        target, files = line.rstrip("\n").split("\t")
        files = [f for f in files.split() if os.path.exists(os.path.join(ROOT, f))]
        for i, a in enumerate(files):
            if a in OUT:
                print(f"{target}: {a} is batched but kept out: {OUT[a]}")
                faults += 1
            for b in files[i + 1:]:
                names = clash(a, b)
                if names:
                    print(f"{target}: {a} and {b} share file-local names: {' '.join(sorted(names))}")
                    faults += 1
    if faults:
        print("rename them, or write the batches again (scripts/unity-plan.py <build>)")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--check":
        sys.exit(check())
    if len(sys.argv) == 2:
        plan(sys.argv[1])
        sys.exit(0)
    print(__doc__)
    sys.exit(2)
