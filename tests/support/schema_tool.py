"""The one place a Python test asks whether it can run a check that rests on what lies outside the
clone: jing, the format's schema and the tools of the shared folder beside the clone. It gives the
answers of schema_tool.hpp, the GoogleTest tests' helper, in the same words.

A test asks can_check() where it would run such a check; where it cannot, the reason is noted and
the test goes on with its other checks. closing_status() then ends it: failed on a failure of its
own; under CI (QUIB_CI, set by .ci/run) failed on a noted reason too, naming what is missing; else
skipped (77) with the reasons printed, when one was noted."""
import functools
import os
import shutil
import threading

SKIP = 77
SHARED = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared"))
SCHEMA_TOOL, SCHEMA, PACKAGE_TOOL = "schema_tool", "schema", "package_tool"

_lock = threading.Lock()
_noted = []


def schema_folder():
    """The folder of the schema's parts, as the shared corpus lays it out."""
    return os.path.join(SHARED, "corpus", "schema", "any-version")


def shared_tool_path(tool):
    return os.path.join(SHARED, "tools", tool)


def under_ci():
    return os.environ.get("QUIB_CI", "") not in ("", "0")


def _not_in_shared(what, folder):
    return f"{what} is not in {folder} (the shared folder beside the clone)"


# Asked once per run: neither PATH nor the shared folder changes under it.
@functools.cache
def _jing_missing():
    return None if shutil.which("jing") else "jing is not on PATH (apt-get install jing)"


@functools.cache
def _schema_missing():
    return None if os.path.isdir(schema_folder()) else _not_in_shared("the schema", schema_folder())


def check_missing(check, tool=None):
    """Why the check (SCHEMA_TOOL: jing and the schema; SCHEMA: the schema's files; PACKAGE_TOOL:
    the shared tool `tool`) cannot run here, naming all that is missing, or None when it can."""
    if check == SCHEMA_TOOL:
        missing = [m for m in (_jing_missing(), _schema_missing()) if m]
        return " and ".join(missing) + ": not validated against the schema" if missing else None
    if check == SCHEMA:
        return _schema_missing() and _schema_missing() + ": not checked against the schema"
    if check == PACKAGE_TOOL:
        if os.access(shared_tool_path(tool), os.R_OK):
            return None
        return _not_in_shared(tool, os.path.join(SHARED, "tools")) + ": not run"
    raise ValueError(f"unknown check {check}")


def can_check(check, tool=None):
    """Whether the check can run; where it cannot, notes the reason (once; from any thread)."""
    missing = check_missing(check, tool)
    if missing is None:
        return True
    with _lock:
        if missing not in _noted:
            _noted.append(missing)
    return False


def closing_status(test, failed):
    """The exit status of a test that has run every check it could and printed its own failures:
    prints each noted reason, as a failure under CI, else as the reason for the skip."""
    with _lock:
        reasons = list(_noted)
    for reason in reasons:
        print(f"FAIL {reason}, which CI needs" if under_ci() else f"{test} skipped: {reason}")
    if failed or (reasons and under_ci()):
        return 1
    return SKIP if reasons else 0
