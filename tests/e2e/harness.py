"""The run-and-check harness of the end-to-end scripts: a fresh temporary directory laid out
with the files a row needs, one run of the tool there, the checks every row makes on what
the run left (exit status, empty standard error, the files afterwards, nothing else
created), and the ok/FAIL report of a list of checks.

Import it after `sys.dont_write_bytecode = True`: a test run writes nothing into the
source tree, __pycache__ included.
"""
import contextlib
import os
import pwd
import shutil
import subprocess
import tempfile

ABSENT = object()  # in the files afterwards: a path that must not exist
DIRECTORY = object()  # in a layout: a directory to create


@contextlib.contextmanager
def laid_out(layout, prefix="cullsrc-e2e-"):
    """A fresh directory holding `layout` (path -> bytes or DIRECTORY, in creation
    order), removed afterwards."""
    with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
        for path, content in layout.items():
            full = os.path.join(tmp, path)
            if content is DIRECTORY:
                os.mkdir(full)
            else:
                with open(full, "wb") as f:
                    f.write(content)
        yield tmp


def run_tool(exe, args, cwd):
    """One run of the tool from `cwd`; arguments may be str or bytes."""
    return subprocess.run([exe] + [os.fsencode(a) for a in args], cwd=cwd,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)


def run_unprivileged(exe, args, cwd):
    """One run of the tool as a user whom file permissions stop: directly when the tests do not
    run as root; as root, under the uid and gid of `nobody` through setpriv, with the
    executable copied where that user can run it and `cwd` opened to it. Returns (proc, None),
    or (None, why it could not run): a failure, never a skip."""
    if os.geteuid() != 0:
        return run_tool(exe, args, cwd), None
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        return None, "running as root without setpriv (util-linux): cannot run as another user"
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        return None, "running as root and no user 'nobody' to run as"
    with tempfile.TemporaryDirectory(prefix="cullsrc-exe-") as bin_dir:
        os.chmod(bin_dir, 0o755)
        copy = os.path.join(bin_dir, "cullsrc")
        shutil.copy2(exe, copy)
        os.chmod(copy, 0o755)
        os.chmod(cwd, 0o777)
        proc = subprocess.run([setpriv, f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                               "--clear-groups", copy] + [os.fsencode(a) for a in args],
                              cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    return proc, None


def status_problems(proc, want_status):
    if proc.returncode == want_status:
        return []
    return [f"exit status: expected {want_status}, got {proc.returncode}"]


def outcome_problems(proc, want_status, tmp, layout, after, want_stderr=b""):
    """What is wrong with a run in `tmp`: its exit status, a standard error other than
    `want_stderr` (empty unless given), the files of `after` (path -> exact bytes, or
    ABSENT), and any file that appeared without being laid out or listed in `after`."""
    problems = status_problems(proc, want_status)
    if proc.stderr != want_stderr:
        if want_stderr:
            problems.append(f"standard error: expected {want_stderr!r}\n"
                            f"  got      {proc.stderr[:300]!r}")
        else:
            problems.append(f"standard error should stay empty, got {proc.stderr[:300]!r}")
    for path, content in after.items():
        full = os.path.join(tmp, path)
        if content is ABSENT:
            if os.path.lexists(full):
                problems.append(f"{path} should not exist")
        elif not os.path.isfile(full):
            problems.append(f"{path} is missing")
        else:
            with open(full, "rb") as f:
                data = f.read()
            if data != content:
                problems.append(f"{path}: expected {content!r}\n  got      {data!r}")
    created = set(os.listdir(tmp)) - {p.split("/")[0] for p in layout} - set(after)
    if created:
        problems.append(f"files created: {sorted(created)}")
    return problems


def report(checks):
    """Runs each (name, check) — a check returns the list of what is wrong — prints one
    ok/FAIL line per check and a summary, and returns the exit status of the script."""
    failed = 0
    for name, check in checks:
        problems = check()
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
        else:
            print(f"ok {name}")
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0
