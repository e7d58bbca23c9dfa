#!/usr/bin/env python3
"""cullsrc --lsp end to end, through a client on its pipes: the lifecycle, open, change,
close, hover, the quick fix, errors in the document, positions on non-ASCII lines, and bad
messages, each followed by a request that must still be answered.

Usage: test_server.py <cullsrc executable>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

from lsp_client import Client, apply_edits, frame, utf16_column

CULLSRC = None
URI = "file:///cullsrc-test/prog.c"

PROGRAM = (
    "int x;\n"
    "int unused_global;\n"
    "int g(void) { return 1; }\n"
    "int f(void) { return x; }\n"
    "int main(void) { return f(); }\n"
)


def start(**initialize):
    client = Client([CULLSRC, "--lsp"])
    client.initialize(**initialize)
    return client


def summary(diagnostics):
    """(message, severity, tags, start line, start character) of each diagnostic."""
    return [(d["message"], d["severity"], d.get("tags"), d["range"]["start"]["line"],
             d["range"]["start"]["character"]) for d in diagnostics]


class Lifecycle(unittest.TestCase):
    def test_initialize_announces_what_the_server_does(self):
        client = Client([CULLSRC, "--lsp"])
        capabilities = client.initialize()["result"]["capabilities"]
        self.assertEqual(capabilities["positionEncoding"], "utf-16")
        self.assertEqual(capabilities["textDocumentSync"]["openClose"], True)
        self.assertTrue(capabilities["hoverProvider"])
        self.assertEqual(capabilities["codeActionProvider"]["codeActionKinds"], ["quickfix"])
        self.assertEqual(client.close(), 0)

    def test_utf8_when_the_client_offers_it(self):
        client = Client([CULLSRC, "--lsp"])
        result = client.initialize(
            capabilities={"general": {"positionEncodings": ["utf-16", "utf-8"]}})["result"]
        self.assertEqual(result["capabilities"]["positionEncoding"], "utf-8")
        self.assertEqual(client.close(), 0)

    def test_order_of_the_lifecycle(self):
        client = Client([CULLSRC, "--lsp"])
        early = client.request("textDocument/hover", {})
        self.assertEqual(early["error"]["code"], -32002)
        client.initialize()
        again = client.request("initialize", {"capabilities": {}})
        self.assertEqual(again["error"]["code"], -32600)
        self.assertIsNone(client.request("shutdown")["result"])
        late = client.request("textDocument/hover", {})
        self.assertEqual(late["error"]["code"], -32600)
        client.notify("exit")
        self.assertEqual(client.finish(), 0)

    def test_exit_without_shutdown_and_closed_input_fail(self):
        client = start()
        client.notify("exit")
        self.assertEqual(client.finish(), 1)
        client = start()
        self.assertEqual(client.finish(), 1)

    def test_unknown_language_option_is_refused(self):
        client = Client([CULLSRC, "--lsp"])
        response = client.request("initialize", {"capabilities": {},
                                                 "initializationOptions": {"language": "c++"}})
        self.assertEqual(response["error"]["code"], -32602)
        self.assertIn("subset", response["error"]["message"])
        client.finish()


class Documents(unittest.TestCase):
    def setUp(self):
        self.client = start()

    def tearDown(self):
        self.assertEqual(self.client.close(), 0)

    def test_open_change_close(self):
        c = self.client
        c.open(URI, PROGRAM)
        published = c.diagnostics(URI)
        self.assertEqual(published["version"], 1)
        self.assertEqual(summary(published["diagnostics"]), [
            ("unused variable 'unused_global'", 4, [1], 1, 0),
            ("unused function 'g'", 4, [1], 2, 0),
        ])
        first = published["diagnostics"][1]
        self.assertEqual(first["source"], "cullsrc")
        self.assertEqual(first["range"]["end"], {"line": 2, "character": 25})
        # main now calls g: g comes alive, f dies with x.
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": URI, "version": 2},
            "contentChanges": [{"text": PROGRAM.replace("return f();", "return g();")}]})
        self.assertEqual(summary(c.diagnostics(URI, 2)["diagnostics"]), [
            ("unused variable 'x'", 4, [1], 0, 0),
            ("unused variable 'unused_global'", 4, [1], 1, 0),
            ("unused function 'f'", 4, [1], 3, 0),
        ])
        c.notify("textDocument/didClose", {"textDocument": {"uri": URI}})
        self.assertEqual(c.diagnostics(URI)["diagnostics"], [])

    def test_kept_for_its_effect_is_information_without_tag(self):
        c = self.client
        c.open(URI, "int f(void) { return 1; }\nint main(void) { int y = f(); return 0; }\n")
        diagnostic, = c.diagnostics(URI)["diagnostics"]
        self.assertEqual(diagnostic["severity"], 3)
        self.assertNotIn("tags", diagnostic)
        self.assertTrue(diagnostic["message"].startswith("unused variable 'y'; declaration kept"))
        actions = c.request("textDocument/codeAction", {
            "textDocument": {"uri": URI}, "range": diagnostic["range"],
            "context": {"diagnostics": [diagnostic]}})["result"]
        self.assertEqual(actions, [])

    def test_an_error_replaces_every_finding_and_goes_when_fixed(self):
        c = self.client
        c.open(URI, PROGRAM)
        self.assertEqual(len(c.diagnostics(URI, 1)["diagnostics"]), 2)
        broken = PROGRAM.replace("return x;", "return x @;")
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                            "contentChanges": [{"text": broken}]})
        error, = c.diagnostics(URI, 2)["diagnostics"]
        self.assertEqual(error["severity"], 1)
        self.assertEqual(error["message"], "unexpected character '@'")
        # On the character itself.
        at = broken.split("\n")[3].index("@")
        self.assertEqual(error["range"], {"start": {"line": 3, "character": at},
                                          "end": {"line": 3, "character": at + 1}})
        self.assertNotIn("tags", error)
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 3},
                                            "contentChanges": [{"text": PROGRAM}]})
        self.assertEqual(len(c.diagnostics(URI, 3)["diagnostics"]), 2)

    def test_a_burst_of_changes_is_analysed_once_on_the_latest_text(self):
        c = self.client
        c.open(URI, PROGRAM)
        c.diagnostics(URI, 1)
        burst = b""
        for version in range(2, 42):
            # Every other text has g dead; the last one (41) has it alive.
            text = PROGRAM if version % 2 == 0 else PROGRAM.replace("return f();", "return g();")
            burst += frame({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
                "textDocument": {"uri": URI, "version": version},
                "contentChanges": [{"text": text}]}})
        c.send_raw(burst)
        last = c.diagnostics(URI, 41)
        self.assertNotIn("unused function 'g'", [d["message"] for d in last["diagnostics"]])
        earlier = [m for m in c.quiet() + c.kept
                   if m.get("method") == "textDocument/publishDiagnostics"]
        self.assertEqual(earlier, [], "a stale publish came after the latest")
        self.assertLess(len(c.kept), 40)

    def test_incremental_changes_on_non_ascii_lines(self):
        c = self.client
        text = "/* \u00e9t\u00e9 \U0001F600 */ int g(void) { return 1; }\nint main(void) { return 0; }\n"
        c.open(URI, text)
        dead, = c.diagnostics(URI, 1)["diagnostics"]
        line0 = text.split("\n")[0]
        self.assertEqual(dead["range"]["start"]["character"],
                         utf16_column(line0, line0.encode().index(b"int g")))
        # main calls g2: the call goes in for "0", "2" after g's name, "é" in the comment.
        zero = text.split("\n")[1].index("0")
        name_end = utf16_column(line0, line0.encode().index(b"(void)"))
        edits = [
            {"range": {"start": {"line": 1, "character": zero},
                       "end": {"line": 1, "character": zero + 1}}, "text": "g2()"},
            {"range": {"start": {"line": 0, "character": name_end},
                       "end": {"line": 0, "character": name_end}}, "text": "2"},
            {"range": {"start": {"line": 0, "character": 3},
                       "end": {"line": 0, "character": 3}}, "text": "\u00e9"},
        ]
        c.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                            "contentChanges": edits})
        self.assertEqual(c.diagnostics(URI, 2)["diagnostics"], [])
        hover = c.request("textDocument/hover", {
            "textDocument": {"uri": URI}, "position": {"line": 0, "character": name_end + 1}})
        self.assertEqual(hover["result"]["contents"]["value"], "main -> g2")
        self.assertEqual(hover["result"]["range"]["start"]["character"], name_end)


class Features(unittest.TestCase):
    def setUp(self):
        self.client = start()
        self.client.open(URI, PROGRAM)
        self.published = self.client.diagnostics(URI, 1)["diagnostics"]

    def tearDown(self):
        self.assertEqual(self.client.close(), 0)

    def hover(self, line, character):
        return self.client.request("textDocument/hover", {
            "textDocument": {"uri": URI}, "position": {"line": line, "character": character}})

    def test_hover_gives_the_why_answer(self):
        cases = [
            ("a live function", (3, 5), "main -> f"),
            ("at the end of the name", (3, 5), "main -> f"),
            ("a dead function", (2, 4), "g: unused (never named)"),
            ("a live global", (0, 4), "main -> f -> x"),
            ("main itself", (4, 6), "main"),
            ("a keyword", (0, 1), None),
            ("blank", (4, 16), None),
        ]
        for what, (line, character), expected in cases:
            with self.subTest(what):
                result = self.hover(line, character)["result"]
                if expected is None:
                    self.assertIsNone(result)
                else:
                    self.assertEqual(result["contents"]["value"], expected)
                    self.assertEqual(result["range"]["start"]["line"], line)

    def test_code_action_removes_the_dead_function(self):
        g = self.published[1]
        actions = self.client.request("textDocument/codeAction", {
            "textDocument": {"uri": URI},
            "range": {"start": {"line": 2, "character": 6}, "end": {"line": 2, "character": 6}},
            "context": {"diagnostics": [g]}})["result"]
        action, = actions
        self.assertEqual(action["title"], "Remove unused function 'g'")
        self.assertEqual(action["kind"], "quickfix")
        edits = action["edit"]["changes"][URI]
        self.assertEqual(apply_edits(PROGRAM, edits), PROGRAM.replace("int g(void) { return 1; }\n", ""))

    def test_code_action_elsewhere_or_of_another_kind_offers_nothing(self):
        for what, start, end, only in [
            ("in a live function", (3, 3), (3, 3), None),
            ("refactorings only", (2, 6), (2, 6), ["refactor"]),
        ]:
            with self.subTest(what):
                params = {"textDocument": {"uri": URI},
                          "range": {"start": {"line": start[0], "character": start[1]},
                                    "end": {"line": end[0], "character": end[1]}},
                          "context": {"diagnostics": []}}
                if only:
                    params["context"]["only"] = only
                self.assertEqual(self.client.request("textDocument/codeAction", params)["result"], [])

    def test_a_range_over_both_findings_offers_both(self):
        actions = self.client.request("textDocument/codeAction", {
            "textDocument": {"uri": URI},
            "range": {"start": {"line": 0, "character": 0}, "end": {"line": 4, "character": 0}},
            "context": {"diagnostics": []}})["result"]
        self.assertEqual([a["title"] for a in actions],
                         ["Remove unused variable 'unused_global'", "Remove unused function 'g'"])


class Positions(unittest.TestCase):
    TEXT = ("int main(void) { return 0; }\n"
            "/* \u00e9\u20ac\U0001F600 */ int dead_one; int g(void) { return 1; }\n")

    def check(self, capabilities, to_column):
        client = start(capabilities=capabilities)
        client.open(URI, self.TEXT)
        line = self.TEXT.split("\n")[1]
        got = {d["message"]: (d["range"]["start"]["character"], d["range"]["end"]["character"])
               for d in client.diagnostics(URI, 1)["diagnostics"]}
        raw = line.encode()
        self.assertEqual(got, {
            "unused variable 'dead_one'": (to_column(line, raw.index(b"int dead_one")),
                                           to_column(line, raw.index(b" int g"))),
            "unused function 'g'": (to_column(line, raw.index(b"int g")), to_column(line, len(raw))),
        })
        hover = client.request("textDocument/hover", {
            "textDocument": {"uri": URI},
            "position": {"line": 1, "character": to_column(line, raw.index(b"g(void)"))}})
        self.assertEqual(hover["result"]["contents"]["value"], "g: unused (never named)")
        self.assertEqual(client.close(), 0)

    def test_utf16_by_default(self):
        self.check({}, utf16_column)

    def test_utf8_when_offered(self):
        self.check({"general": {"positionEncodings": ["utf-8"]}}, lambda line, byte: byte)


class Languages(unittest.TestCase):
    def test_extended_by_default_subset_on_request(self):
        text = "int g() { return 1; }\nint main() { return 5 % 2; }\n"
        for options, expected in [(None, ["unused function 'g'"]),
                                  ({"language": "extended"}, ["unused function 'g'"]),
                                  ({"language": "subset"}, ["error"])]:
            with self.subTest(options=options):
                client = start(options=options)
                client.open(URI, text)
                diagnostics = client.diagnostics(URI, 1)["diagnostics"]
                got = ["error" if d["severity"] == 1 else d["message"] for d in diagnostics]
                self.assertEqual(got, expected)
                self.assertEqual(client.close(), 0)


class Starts(unittest.TestCase):
    """What starts a run besides main, from the server's command line and from
    initializationOptions, which override it value by value; a value of the wrong shape is
    warned about in the client's log and ignored. The hover on a name says what --why says on
    the command line with the starts that hold."""
    TEXT = ("static int helper(void) { return 1; }\n"
            "int callback(void) { return helper(); }\n"
            "int api(void) { return 4; }\n"
            "static int gone(void) { return 3; }\n"
            "int main(void) { return 0; }\n")
    ALL = ["helper", "callback", "api", "gone"]
    # what, command line after --lsp, initializationOptions, the starts that hold as the
    # command line says them, names reported unused, the warning's words (or None)
    ROWS = [
        ("main alone", [], None, [], ALL, None),
        ("a root from the command line", ["--root=callback"], None, ["--root=callback"],
         ["api", "gone"], None),
        ("roots and the language from the command line",
         ["--extended", "--root=callback", "--root=api"], None,
         ["--root=callback", "--root=api"], ["gone"], None),
        ("a library from the command line", ["--library"], None, ["--library"], ["gone"], None),
        ("a root from initializationOptions", [], {"roots": ["callback"]}, ["--root=callback"],
         ["api", "gone"], None),
        ("a library from initializationOptions", [], {"library": True}, ["--library"], ["gone"],
         None),
        ("initializationOptions' roots replace the command line's", ["--root=callback"],
         {"roots": ["api"]}, ["--root=api"], ["helper", "callback", "gone"], None),
        ("an empty list of roots clears them", ["--root=callback"], {"roots": []}, [], ALL, None),
        ("initializationOptions turn the library off", ["--library"], {"library": False}, [],
         ALL, None),
        ("what initializationOptions leave stays", ["--root=callback", "--library"],
         {"library": False, "language": "extended"}, ["--root=callback"], ["api", "gone"], None),
        ("roots that are not an array", ["--root=callback"], {"roots": "api"},
         ["--root=callback"], ["api", "gone"], "initializationOptions.roots"),
        ("roots that are not all names", [], {"roots": ["callback", 3]}, [], ALL,
         "initializationOptions.roots"),
        ("an empty root", [], {"roots": [""]}, [], ALL, "initializationOptions.roots"),
        ("a library that is not a boolean", ["--library"], {"library": "no"}, ["--library"],
         ["gone"], "initializationOptions.library"),
        ("initializationOptions that are not an object", ["--library"], ["--root=api"],
         ["--library"], ["gone"], "initializationOptions must be an object"),
    ]

    def why(self, starts, name):
        """What the command line's --why says of `name` in TEXT with these starts."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "s.c")
            with open(path, "w") as f:
                f.write(self.TEXT)
            done = subprocess.run([CULLSRC, "--extended", *starts, f"--why={name}", path],
                                  capture_output=True, text=True, check=True)
        return done.stdout.rstrip("\n")

    def test_each_row(self):
        for what, arguments, options, starts, unused, warning in self.ROWS:
            with self.subTest(what):
                client = Client([CULLSRC, "--lsp", *arguments])
                self.assertIn("result", client.initialize(options=options))
                client.open(URI, self.TEXT)
                got = client.diagnostics(URI, 1)["diagnostics"]
                self.assertEqual([d["message"] for d in got],
                                 [f"unused function '{name}'" for name in unused])
                # The warnings go out before the answer to initialize.
                logged = [m["params"] for m in client.kept
                          if m.get("method") == "window/logMessage"]
                if warning is None:
                    self.assertEqual(logged, [])
                else:
                    (log,) = logged
                    self.assertEqual(log["type"], 2)
                    self.assertIn(warning, log["message"])
                answer = client.request("textDocument/hover", {
                    "textDocument": {"uri": URI}, "position": {"line": 0, "character": 12}})
                self.assertEqual(answer["result"]["contents"]["value"], self.why(starts, "helper"))
                self.assertEqual(client.close(), 0)

    def test_a_bad_root_on_the_command_line_is_refused(self):
        client = Client([CULLSRC, "--lsp", "--root="])
        self.assertEqual(client.finish(), 1)


HOVER_ASK = {"jsonrpc": "2.0", "id": 999, "method": "textDocument/hover", "params": {
    "textDocument": {"uri": URI}, "position": {"line": 3, "character": 5}}}


class BadMessages(unittest.TestCase):
    """Each row: raw bytes, then the error expected (code, id), or None for no reply. A hover
    request sent after them must still be answered."""
    def rows(self):
        def raw(body):
            return b"Content-Length: %d\r\n\r\n" % len(body) + body
        deep = b"[" * 200000 + b"]" * 200000
        return [
            ("malformed JSON", raw(b"{\"jsonrpc\": \"2.0\", "), (-32700, None)),
            ("not UTF-8", raw(b"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"x\xff\"}"), (-32700, None)),
            ("an array", raw(b"[1, 2]"), (-32600, None)),
            ("deeply nested", raw(deep), (-32600, None)),
            ("deeply nested params", raw(b"{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"textDocument/hover\",\"params\":" + deep + b"}"),
             (-32600, None)),
            ("nesting in strings is not nesting",
             frame({"jsonrpc": "2.0", "id": 11, "method": "nope", "params": {"x": "[{" * 1000}}),
             (-32601, 11)),
            ("no method", frame({"jsonrpc": "2.0", "id": 5}), (-32600, 5)),
            ("an id of the wrong type", frame({"jsonrpc": "2.0", "id": {}, "method": "shutdown"}),
             (-32600, None)),
            ("params of the wrong type",
             frame({"jsonrpc": "2.0", "id": 6, "method": "textDocument/hover", "params": 5}), (-32602, 6)),
            ("unknown request", frame({"jsonrpc": "2.0", "id": "s", "method": "nope/nothing"}),
             (-32601, "s")),
            ("unknown notification", frame({"jsonrpc": "2.0", "method": "$/whatever"}), None),
            ("a missing field", frame({"jsonrpc": "2.0", "id": 8, "method": "textDocument/hover",
                                       "params": {"textDocument": {"uri": URI}}}), (-32602, 8)),
            ("a document never opened",
             frame({"jsonrpc": "2.0", "id": 9, "method": "textDocument/codeAction", "params": {
                 "textDocument": {"uri": "file:///other.c"},
                 "range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}},
                 "context": {"diagnostics": []}}}), (-32602, 9)),
            ("a header without Content-Length", b"Content-Type: x\r\n\r\n", (-32700, None)),
            ("garbage before a header", b"hello there", (-32700, None)),
            ("a body shorter than its header says",
             b"Content-Length: 60\r\n\r\n{\"jsonrpc\": \"2.0\"}", (-32700, None)),
            ("a negative position", frame({"jsonrpc": "2.0", "id": 10, "method": "textDocument/hover",
                                           "params": {"textDocument": {"uri": URI},
                                                      "position": {"line": -4, "character": -1}}}),
             "answered"),
        ]

    def test_each_bad_message_gets_its_error_and_the_next_is_served(self):
        client = start()
        client.open(URI, PROGRAM)
        client.diagnostics(URI, 1)
        for what, data, expected in self.rows():
            with self.subTest(what):
                client.send_raw(data + frame(HOVER_ASK))
                answer = client.wait(lambda m: m.get("id") == 999)
                self.assertEqual(answer["result"]["contents"]["value"], "main -> f")
                replies = [m for m in client.quiet(0.05) if "method" not in m]
                if expected == "answered":
                    self.assertEqual(len(replies), 1)
                    self.assertIn("result", replies[0])
                elif expected is None:
                    self.assertEqual(replies, [])
                else:
                    self.assertEqual(len(replies), 1, replies)
                    self.assertEqual((replies[0]["error"]["code"], replies[0]["id"]), expected)
        self.assertEqual(client.close(), 0)

    def test_a_notification_with_a_missing_field_is_logged(self):
        client = start()
        client.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2}})
        log = client.wait(lambda m: m.get("method") == "window/logMessage")
        self.assertIn("textDocument/didChange", log["params"]["message"])
        self.assertEqual(client.close(), 0)

    def test_a_message_too_large_is_refused_before_its_body(self):
        client = start()
        client.send_raw(b"Content-Length: 4000000000\r\n\r\n{")
        error = client.wait(lambda m: "error" in m)
        self.assertEqual((error["error"]["code"], error["id"]), (-32600, None))
        self.assertEqual(client.finish(), 1)


class Workspace(unittest.TestCase):
    """The workspace folder is one program: every source under it, the open documents' texts
    over their files on disk."""
    FILES = {
        "a.c": "int f(void);\nint main(void) { return f(); }\n",
        "lib/b.c": "int f(void) { return 1; }\nint g(void) { return 2; }\n",
    }

    def setUp(self):
        # A space in the folder's name reaches the server as %20.
        self.folder = tempfile.mkdtemp(prefix="cullsrc lsp ")
        for name, text in self.FILES.items():
            self.write(name, text)
        self.client = start(root=self.uri(""))

    def tearDown(self):
        self.assertEqual(self.client.close(), 0)
        shutil.rmtree(self.folder)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def uri(self, name):
        return "file://" + urllib.parse.quote(os.path.join(self.folder, name).rstrip("/"))

    def unused(self, name, version=None):
        return [d["message"] for d in self.client.diagnostics(self.uri(name), version)["diagnostics"]]

    def test_a_function_another_file_calls_is_live(self):
        self.client.open(self.uri("lib/b.c"), self.FILES["lib/b.c"])
        self.assertEqual(self.unused("lib/b.c"), ["unused function 'g'"])

    def test_an_edit_in_one_document_changes_the_others_and_closing_it_restores_the_file(self):
        c = self.client
        c.open(self.uri("lib/b.c"), self.FILES["lib/b.c"])
        self.assertEqual(self.unused("lib/b.c"), ["unused function 'g'"])
        # Every open document of the folder is published again after each change.
        c.open(self.uri("a.c"), self.FILES["a.c"])
        self.assertEqual(self.unused("a.c"), [])
        self.assertEqual(self.unused("lib/b.c"), ["unused function 'g'"])
        c.notify("textDocument/didChange", {
            "textDocument": {"uri": self.uri("a.c"), "version": 2},
            "contentChanges": [{"text": "int g(void);\nint main(void) { return g(); }\n"}]})
        self.assertEqual(self.unused("a.c", 2), [])
        self.assertEqual(self.unused("lib/b.c"), ["unused function 'f'"])
        c.notify("textDocument/didClose", {"textDocument": {"uri": self.uri("a.c")}})
        self.assertEqual(self.unused("lib/b.c"), ["unused function 'g'"])

    def test_a_document_not_on_disk_yet_is_part_of_the_program(self):
        c = self.client
        c.open(self.uri("lib/b.c"), self.FILES["lib/b.c"])
        self.assertEqual(self.unused("lib/b.c"), ["unused function 'g'"])
        c.open(self.uri("extra.c"), "int g(void);\nint hook(void) { return g(); }\n"
                                     "int main(void) { return hook(); }\n")
        self.assertEqual(self.unused("extra.c"), [])
        self.assertEqual(self.unused("lib/b.c"), [])

    def test_hover_follows_calls_across_files(self):
        self.client.open(self.uri("lib/b.c"), self.FILES["lib/b.c"])
        self.client.diagnostics(self.uri("lib/b.c"))
        result = self.client.request("textDocument/hover", {
            "textDocument": {"uri": self.uri("lib/b.c")},
            "position": {"line": 0, "character": 4}})["result"]
        # Each file by its path in the folder, however deep the folder lies.
        self.assertEqual(result["contents"]["value"], "main (a.c) -> f (lib/b.c)")

    def test_the_starts_hold_for_the_folder_and_its_hover(self):
        self.assertEqual(self.client.close(), 0)
        self.client = start(root=self.uri(""), options={"roots": ["g"]})
        self.client.open(self.uri("lib/b.c"), self.FILES["lib/b.c"])
        self.assertEqual(self.unused("lib/b.c"), [])
        with tempfile.TemporaryDirectory() as folder:
            for name, text in self.FILES.items():
                os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            told = subprocess.run([CULLSRC, "--extended", "--root=g", "--why=g", "a.c", "lib/b.c"],
                                  cwd=folder, capture_output=True, text=True, check=True).stdout
        result = self.client.request("textDocument/hover", {
            "textDocument": {"uri": self.uri("lib/b.c")},
            "position": {"line": 1, "character": 4}})["result"]
        self.assertEqual(result["contents"]["value"], told.rstrip("\n"))

    def test_a_folder_that_does_not_read_whole_leaves_each_document_alone(self):
        self.write("broken.c", "int f( {\n")
        self.client.open(self.uri("lib/b.c"), self.FILES["lib/b.c"])
        self.assertEqual(self.unused("lib/b.c"), ["unused function 'f'", "unused function 'g'"])


if __name__ == "__main__":
    CULLSRC = sys.argv.pop(1)
    unittest.main(verbosity=1)
