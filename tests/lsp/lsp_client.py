"""A small Language Server Protocol client over a subprocess's pipes, for the tests.

Messages are read on a thread into a queue, so that every wait has a deadline and a
server that hangs fails the test instead of stalling it.
"""
import json
import queue
import re
import subprocess
import threading
import time

TIMEOUT = 30.0


class Client:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.inbox = queue.Queue()
        self.next_id = 0
        self.kept = []  # messages read while waiting for another one
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        stream = self.process.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                byte = stream.read(1)
                if not byte:
                    self.inbox.put(None)
                    return
                header += byte
            length = None
            for line in header.decode("ascii").split("\r\n"):
                if line.lower().startswith("content-length:"):
                    length = int(line.split(":", 1)[1])
            self.inbox.put(json.loads(stream.read(length)))

    # Sending
    def send_raw(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        self.send_raw(frame(message))

    def notify(self, method, params=None):
        message = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)

    def request(self, method, params=None):
        """Sends a request and returns its response (the whole message)."""
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": self.next_id, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.wait(lambda m: m.get("id") == self.next_id and "method" not in m)

    # Receiving
    def wait(self, wanted, timeout=TIMEOUT):
        """The first message, kept or new, that `wanted` accepts; the others stay kept."""
        for i, message in enumerate(self.kept):
            if wanted(message):
                return self.kept.pop(i)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no matching message; kept: %r" % self.kept[-5:])
            try:
                message = self.inbox.get(timeout=left)
            except queue.Empty:
                continue
            if message is None:
                raise EOFError("the server closed its output; kept: %r" % self.kept[-5:])
            if wanted(message):
                return message
            self.kept.append(message)

    def diagnostics(self, uri, version=None):
        """The params of the next publishDiagnostics for `uri` (of `version` when given)."""
        def wanted(m):
            if m.get("method") != "textDocument/publishDiagnostics":
                return False
            p = m["params"]
            return p["uri"] == uri and (version is None or p.get("version") == version)
        return self.wait(wanted)["params"]

    def quiet(self, seconds=0.3):
        """Every message that arrives within `seconds`."""
        time.sleep(seconds)
        got, self.kept = self.kept, []
        while True:
            try:
                message = self.inbox.get_nowait()
            except queue.Empty:
                return got
            if message is not None:
                got.append(message)

    # Lifecycle
    def initialize(self, capabilities=None, options=None, root=None):
        params = {"processId": None, "rootUri": root, "capabilities": capabilities or {}}
        if options is not None:
            params["initializationOptions"] = options
        response = self.request("initialize", params)
        self.notify("initialized", {})
        return response

    def open(self, uri, text, version=1):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "c", "version": version, "text": text}})

    def close(self):
        """Shuts down and exits politely; returns the exit status."""
        self.request("shutdown")
        self.notify("exit")
        return self.finish()

    def finish(self):
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        status = self.process.wait(timeout=TIMEOUT)
        self.reader.join(timeout=TIMEOUT)
        self.process.stdout.close()
        return status


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def utf16_column(line, byte_column):
    """The UTF-16 column of a byte column of a str line."""
    prefix = line.encode()[:byte_column].decode()
    return len(prefix.encode("utf-16-le")) // 2


def apply_edits(text, edits, encoding="utf-16"):
    """The text with LSP TextEdits applied (positions in `encoding`), last edit first."""
    lines = split_lines(text)

    def offset(position):
        line = lines[position["line"]] if position["line"] < len(lines) else ""
        before = sum(len(l) for l in lines[:position["line"]])
        content = line.rstrip("\r\n")
        if encoding == "utf-8":
            chars = len(content.encode()[:position["character"]].decode())
        else:
            units, chars = 0, 0
            while chars < len(content) and units < position["character"]:
                units += 2 if ord(content[chars]) > 0xFFFF else 1
                chars += 1
        return before + chars

    for edit in sorted(edits, key=lambda e: (e["range"]["start"]["line"],
                                             e["range"]["start"]["character"]), reverse=True):
        start, end = offset(edit["range"]["start"]), offset(edit["range"]["end"])
        text = text[:start] + edit["newText"] + text[end:]
        lines = split_lines(text)
    return text


def split_lines(text):
    """The lines with their line ends, as the server ends lines: LF, CR or CR LF."""
    parts = re.split(r"(\r\n|\r|\n)", text)
    return [parts[i] + (parts[i + 1] if i + 1 < len(parts) else "")
            for i in range(0, len(parts), 2)]
