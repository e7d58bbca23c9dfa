#!/usr/bin/env python3
"""What starts a run besides main (--root, --library, a keep comment) gives the same findings
on every surface: the text report, the gcc, SARIF and HTML reports, and the language server,
for one file and for a program of two files. --why says the same of a name in one file and in
a program of two files, where each step of a chain names its file too.

Usage: test_starts.py <cullsrc executable>
"""
import collections
import html.parser
import json
import os
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # the helpers are imported from the source tree
import harness  # noqa: E402

# The language server's client lives with the server's own tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "lsp"))
import lsp_client  # noqa: E402

ONE = (b"static int helper(void) { return 1; }\n"
       b"int callback(void) { return helper(); }\n"
       b"// cullsrc: keep\n"
       b"static int kept(void) { return 2; }\n"
       b"/* cullsrc: keep */\n"
       b"int kept_table[2] = {0, 1};\n"
       b"static int gone(void) { return 3; }\n"
       b"int api(void) { return 4; }\n"
       b"int main(void) { return 0; }\n")
# No main: the keep comment is the only start, and what it calls lives.
KEEP_ONLY = (b"static int helper(void) { return 1; }\n"
             b"// cullsrc: keep\n"
             b"int hook(void) { return helper(); }\n"
             b"static int gone(void) { return 3; }\n")
# `used` (called from main) and `hooked` (called from a kept function of the other file) are
# live only where the two files are read as one program.
MAIN = (b"int api(void);\n"
        b"int used(void);\n"
        b"// cullsrc: keep\n"
        b"static int kept(void) { return 2; }\n"
        b"int hooked(void) { return 6; }\n"
        b"int main(void) { return used(); }\n")
LIB = (b"static int helper(void) { return 1; }\n"
       b"int callback(void) { return helper(); }\n"
       b"static int gone(void) { return 3; }\n"
       b"int api(void) { return 4; }\n"
       b"int used(void) { return 5; }\n"
       b"int hooked(void);\n"
       b"/* cullsrc: keep */\n"
       b"int hook(void) { return hooked(); }\n")

# name, files, options, the names reported unused
CASES = [
    ("keep comments alone", {"s.c": ONE}, ["--extended"], {"helper", "callback", "gone", "api"}),
    ("keep comments, default language", {"s.c": ONE}, [],
     {"helper", "callback", "gone", "api"}),
    ("a keep comment without main", {"k.c": KEEP_ONLY}, ["--extended"], {"gone"}),
    ("a keep comment without main, default language", {"k.c": KEEP_ONLY}, [], {"gone"}),
    ("a root", {"s.c": ONE}, ["--extended", "--root=callback"], {"gone", "api"}),
    ("a root, default language", {"s.c": ONE}, ["--root=callback"], {"gone", "api"}),
    ("a root that is a variable", {"s.c": ONE}, ["--extended", "--root=kept_table",
                                                 "--root=api"], {"helper", "callback", "gone"}),
    ("a library", {"s.c": ONE}, ["--extended", "--library"], {"gone"}),
    ("two files", {"main.c": MAIN, "lib.c": LIB}, ["--extended"],
     {"helper", "callback", "gone", "api"}),
    ("two files, default language", {"main.c": MAIN, "lib.c": LIB}, [],
     {"helper", "callback", "gone", "api"}),
    ("two files, a root", {"main.c": MAIN, "lib.c": LIB}, ["--extended", "--root=callback"],
     {"gone", "api"}),
    ("two files, a library", {"main.c": MAIN, "lib.c": LIB}, ["--extended", "--library"],
     {"gone"}),
]

TEXT_LINE = re.compile(rb"^unused (?:function|variable): (\w+) from ", re.M)
GCC_LINE = re.compile(rb"warning: unused (?:function|variable) '(\w+)'")
QUOTED = re.compile(r"'(\w+)'")


def quoted_names(messages):
    """The name quoted in each message (`unused function 'g'`), or the whole message when it
    quotes none, so that an unexpected one shows in the comparison."""
    names = set()
    for message in messages:
        found = QUOTED.search(message)
        names.add(found.group(1) if found else message)
    return names


def run_report(exe, tmp, args):
    """One run of the command line: what went wrong with it, and the run."""
    proc = harness.run_tool(exe, args, tmp)
    problems = [] if proc.returncode == 0 else [
        f"exit status {proc.returncode}: {proc.stderr[:300]!r}"]
    return problems, proc


def text_names(exe, tmp, files, options):
    (path,) = files
    problems, proc = run_report(exe, tmp, options + [path, "out.c"])
    return problems, {m.decode() for m in TEXT_LINE.findall(proc.stdout)}


def gcc_names(exe, tmp, files, options):
    problems, proc = run_report(exe, tmp, options + ["--report=gcc"] + sorted(files))
    return problems, {m.decode() for m in GCC_LINE.findall(proc.stdout + proc.stderr)}


def sarif_names(exe, tmp, files, options):
    problems, proc = run_report(exe, tmp, options + ["--report=sarif"] + sorted(files))
    try:
        results = json.loads(proc.stdout)["runs"][0]["results"]
    except (ValueError, KeyError, IndexError) as error:
        return problems, {f"<no SARIF log: {error}>"}
    return problems, quoted_names(result["message"]["text"] for result in results)


class HtmlFindings(html.parser.HTMLParser):
    """What an HTML page reports unused, read twice: the links of its findings lists (one list
    per file: `ol.findings > li > a.u-*`) and the titles of the shaded ranges of its source
    (`span.u-*` with a title; the legend's spans have none)."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.listed, self.shaded = [], []
        self.in_list = False
        self.link = None  # the text of the finding's link being read

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        classes = (attrs.get("class") or "").split()
        finding = any(c.startswith("u-") for c in classes)
        if tag == "ol" and "findings" in classes:
            self.in_list = True
        elif tag == "a" and self.in_list and finding:
            self.link = []
        elif tag == "span" and finding and "title" in attrs:
            self.shaded.append(attrs["title"])

    def handle_endtag(self, tag):
        if tag == "ol":
            self.in_list = False
        elif tag == "a" and self.link is not None:
            self.listed.append("".join(self.link))
            self.link = None

    def handle_data(self, data):
        if self.link is not None:
            self.link.append(data)


def html_names(exe, tmp, files, options):
    # The page goes to standard output.
    problems, proc = run_report(exe, tmp, options + ["--report=html"] + sorted(files))
    page = HtmlFindings()
    page.feed(proc.stdout.decode("utf-8", "replace"))
    page.close()
    listed, shaded = quoted_names(page.listed), quoted_names(page.shaded)
    if listed != shaded:
        problems.append(f"the findings list {sorted(listed)} and the shaded source "
                        f"{sorted(shaded)} disagree")
    return problems, listed


def lsp_settings(options):
    """The server's initializationOptions for a command line's options."""
    settings = {"language": "extended" if "--extended" in options else "subset"}
    roots = [o.split("=", 1)[1] for o in options if o.startswith("--root=")]
    if roots:
        settings["roots"] = roots
    if "--library" in options:
        settings["library"] = True
    unknown = [o for o in options if o != "--extended" and o != "--library"
               and not o.startswith("--root=")]
    if unknown:
        raise ValueError(f"the server has no initializationOptions for {unknown}")
    return settings


def lsp_names(exe, tmp, files, options):
    """Each file opened alone in a server of its own; for a program, in the workspace folder
    that holds every file, where the server reads the other files from disk."""
    settings = lsp_settings(options)
    folder = pathlib.Path(tmp)
    root = folder.as_uri() if len(files) > 1 else None
    problems, messages = [], []
    for path in sorted(files):
        uri = (folder / path).as_uri()
        try:
            client = lsp_client.Client([exe, "--lsp"])
        except OSError as error:
            return [f"the server does not start: {error}"], set()
        try:
            client.initialize(options=settings, root=root)
            client.open(uri, files[path].decode())
            diagnostics = client.diagnostics(uri, version=1)["diagnostics"]
            messages += [d["message"] for d in diagnostics]
            status = client.close()
            if status != 0:
                problems.append(f"{path}: the server exits with status {status}")
        except (TimeoutError, EOFError, OSError, KeyError) as error:
            problems.append(f"{path}: {type(error).__name__}: {error}")
        finally:
            if client.process.poll() is None:
                client.process.kill()
                client.process.wait()
    return problems, quoted_names(messages)


def text_cannot(files, options):
    return "it reads one file" if len(files) > 1 else None


Surface = collections.namedtuple("Surface", "name names_of cannot")
SURFACES = [
    Surface("text", text_names, text_cannot),
    Surface("gcc", gcc_names, lambda files, options: None),
    Surface("sarif", sarif_names, lambda files, options: None),
    Surface("html", html_names, lambda files, options: None),
    Surface("lsp", lsp_names, lambda files, options: None),
]


def gaps(files, options):
    """Why a surface does not run for a row, one phrase per surface that does not."""
    return [f"{s.name}: {why}" for s in SURFACES if (why := s.cannot(files, options))]


def check(exe, files, options, want):
    problems = []
    with harness.laid_out(files) as tmp:
        for surface in SURFACES:
            if surface.cannot(files, options):
                continue
            failed, got = surface.names_of(exe, tmp, files, options)
            problems += [f"{surface.name}: {p}" for p in failed]
            if got != want:
                problems.append(f"{surface.name}: reported {sorted(got)}, "
                                f"expected {sorted(want)}")
    return problems


WHY_FILE = (b"static int helper(void) { return 1; }\n"
            b"int callback(void) { return helper(); }\n"
            b"int counter = 0;\n"
            b"int spare = 0;\n"
            b"static int step(int n) { int local = n; return local + counter; }\n"
            b"int main(void) { return step(1); }\n")
OTHER = b"int other(void) { return 2; }\n"
WHY_NAMES = ["helper", "callback", "counter", "spare", "step", "main", "local", "n", "nothing"]


def check_why(exe, language):
    problems = []
    with harness.laid_out({"w.c": WHY_FILE, "other.c": OTHER}) as tmp:
        for name in WHY_NAMES:
            one = harness.run_tool(exe, language + [f"--why={name}", "w.c"], tmp)
            two = harness.run_tool(exe, language + [f"--why={name}", "w.c", "other.c"], tmp)
            if one.returncode != 0 or two.returncode != 0:
                problems.append(f"{name}: exit status {one.returncode}, {two.returncode}")
            if two.stdout.replace(b" (w.c)", b"") != one.stdout:
                problems.append(f"{name}: one file says {one.stdout!r}, two say {two.stdout!r}")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: test_starts.py <cullsrc>", file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    checks = []
    for name, files, options, want in CASES:
        # A surface that cannot take a row is named on the row's line, never left out unsaid.
        missing = gaps(files, options)
        shown = name + (f" (not run: {'; '.join(missing)})" if missing else "")
        checks.append((shown, lambda f=files, o=options, w=want: check(exe, f, o, w)))
    checks += [("--why in one file and in two" + (", " + " ".join(language) if language else ""),
                lambda language=language: check_why(exe, language))
               for language in ([], ["--extended"])]
    return harness.report(checks)


if __name__ == "__main__":
    sys.exit(main())
