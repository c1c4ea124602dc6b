#!/usr/bin/env python3
"""The job gate check on a small tree with raw queued calls and timers, gated
and ungated, then on the real source tree, which must pass."""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
checker = os.path.join(root, "tools", "check_job_gate.py")

FILES = {
    "app/raw.cpp": [
        "QMetaObject::invokeMethod(this, [this] { open(); }, Qt::QueuedConnection);",  # 1: reported
        "QTimer::singleShot(0, this, [this] { refresh(); });",  # 2: reported
        "connect(timer, &QTimer::timeout, this, [this] { refresh(); });",  # 3: reported
        "// QTimer::singleShot in a comment is no call",
        "QCoreApplication::postEvent(this, event);",  # 5: reported
    ],
    "app/gated.cpp": [
        "connect(timer, &QTimer::timeout, this, [this] {",
        "    RunWhenNoJob(this, [this] { refresh(); });",
        "});",
        "// Job gate: a repaint only.",
        "QMetaObject::invokeMethod(box, [box] { box->update(); }, Qt::QueuedConnection);",
        "QTimer::singleShot(50, this, look); // job gate: looks only",
    ],
    "platform/job_gate.cpp": ["QMetaObject::invokeMethod(g.Receiver.get(), drain, Qt::QueuedConnection);"],
}
EXPECTED = ["app/raw.cpp:1", "app/raw.cpp:2", "app/raw.cpp:3", "app/raw.cpp:5"]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tree:
        for rel, lines in FILES.items():
            os.makedirs(os.path.join(tree, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(tree, rel), "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
        result = subprocess.run([sys.executable, checker, tree], capture_output=True, text=True)
        reported = [line.split(": ")[0] for line in result.stdout.splitlines()]
        if result.returncode != 1 or sorted(reported) != EXPECTED:
            failures.append(f"the planted tree: exit code {result.returncode}, reported {reported}, expected {EXPECTED}")
    result = subprocess.run([sys.executable, checker, os.path.join(root, "src")], capture_output=True, text=True)
    if result.returncode != 0 or result.stdout:
        failures.append(f"the source tree does not pass (exit code {result.returncode}):\n{result.stdout}{result.stderr}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
