#!/usr/bin/env python3
"""Checks that the work the program asks for from its event loop goes through the
job gate (src/platform/job_gate.h), so that nothing starts inside a job.

Usage: check_job_gate.py [SRC_DIR]

A queued call (Qt::QueuedConnection, QMetaObject::invokeMethod), a single-shot
timer (QTimer::singleShot), a timer's timeout connection or a posted event
(postEvent) in a source file under SRC_DIR must either hand its work to
RunWhenNoJob or PostWhenNoJob within its statement (the six lines before it to
the five after it), or say on one of those lines, in a comment beginning
"Job gate:" (any letter case), why it may run while a job runs (a repaint, an
action's enabled state). The gate's own file is exempt. Each breach is printed
as "file:line: text" and the exit code is 1; a clean tree prints nothing and
exits with 0.
"""
import os
import re
import sys

RAW = re.compile(r"Qt::QueuedConnection|QMetaObject::invokeMethod|QTimer::singleShot|&QTimer::timeout|postEvent\s*\(")
GATED = re.compile(r"RunWhenNoJob|PostWhenNoJob|job gate:", re.IGNORECASE)
EXEMPT = {"platform/job_gate.cpp", "platform/job_gate.h"}
BEFORE, AFTER = 6, 5


def breaches(src):
    found = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if rel in EXEMPT:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            for i, line in enumerate(lines):
                if not RAW.search(line.split("//")[0]):
                    continue
                around = "\n".join(lines[max(0, i - BEFORE):i + AFTER + 1])
                if not GATED.search(around):
                    found.append(f"{rel}:{i + 1}: {line.strip()}")
    return found


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "src"
    found = breaches(src)
    for breach in found:
        print(breach)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
