#!/usr/bin/env python3
"""Exit 0 when every test of the last ctest run that failed died only of LeakSanitizer's tracer.

LeakSanitizer stops the process's threads to look for leaks when it exits; now and then its
tracer itself crashes ("Tracer caught signal 11") while a driver thread is in an awkward state,
after the test has passed. Such a test is run again; anything else that failed fails the run.

Usage: tracer-crashes-only.py BUILD_DIR   (prints the failed tests' names, one a line)
"""
import re
import sys
from pathlib import Path

TRACER = "LeakSanitizer has encountered a fatal error"


def failed_outputs(log_text):
    """Yields (name, text) for every test the log reports as failed, its output included."""
    starts = list(re.finditer(r"^\d+/\d+ Testing: (.+)$", log_text, flags=re.M))
    for here, following in zip(starts, starts[1:] + [None]):
        text = log_text[here.end():following.start() if following else len(log_text)]
        if re.search(r"^Test Failed\.$", text, flags=re.M):
            yield here.group(1).strip(), text


def main():
    temporary = Path(sys.argv[1]) / "Testing" / "Temporary"
    try:
        log = (temporary / "LastTest.log").read_text(errors="replace")
        failed = (temporary / "LastTestsFailed.log").read_text().split()
    except OSError as error:
        print(f"tracer-crashes-only: {error}", file=sys.stderr)
        return 1
    outputs = dict(failed_outputs(log))
    names = [line.split(":", 1)[1] for line in failed if ":" in line]
    if not names:
        return 1
    for name in names:
        if TRACER not in outputs.get(name, "") or "[  PASSED  ]" not in outputs.get(name, ""):
            return 1
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
