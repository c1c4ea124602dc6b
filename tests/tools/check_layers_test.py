#!/usr/bin/env python3
"""The layer check on a fixture tree with a breach of every kind and beside it
includes that are allowed, then on the real source tree, which must pass.

Usage: check_layers_test.py [--qt-widgets DIR]
"""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
checker = os.path.join(root, "tools", "check_layers.py")
fixture = os.path.join(root, "tests", "fixtures", "layers")

# Each breach the fixture plants: where it is and the header it names. Every other
# include line of the fixture is allowed and must not be reported.
EXPECTED = {
    "src/foundation/upward.h:3": '"logview/log_document.h" is in logview, a layer above foundation',
    "src/foundation/widgets.cpp:1": "<QWidget> is Qt Widgets",
    "src/foundation/widgets.cpp:2": "<QtWidgets/QDialog> is Qt Widgets",
    "src/foundation/widgets.cpp:3": "<QtWidgets> is Qt Widgets",
    "src/foundation/ui/dialog.cpp:3": '"data/rows.h" is in data, a layer above foundation/ui',
    "src/design/item.h:3": '"design/ui/widget.h" is in the widget library design/ui',
    "src/design/item.h:4": '"foundation/ui/dialog.h" is in the widget library foundation/ui',
    "src/design/ui/widget.h:4": '"compile/compiler.h" is in compile, a layer above design/ui',
    "src/design/ui/widget.h:5": '"logview/ui/page.h" is in logview/ui, a layer above design/ui',
    "src/platform/canvas.cpp:1": '"platform/print/printers.h" is in the widget library platform/print',
    "src/logview/document.cpp:2": '"platform/print/printers.h" is in the widget library platform/print',
    "src/platform/print/printers.cpp:4": '"foundation/dna.h" is in foundation, a layer above platform/print',
    "src/exchange/ags/reader.h:2": '"exchange/ags/ui/wizard.h" is in the widget library exchange/ui',
}


def run(folder, src, extra):
    return subprocess.run([sys.executable, checker, src] + extra, cwd=folder, capture_output=True, text=True)


def main():
    extra = sys.argv[1:]
    failures = []

    result = run(fixture, "src", extra)
    if result.returncode != 1:
        failures.append(f"the fixture tree: exit code {result.returncode}, expected 1\n{result.stderr}")
    reported = {}
    for line in result.stdout.splitlines():
        where, _, reason = line.partition(": ")
        reported[where] = reason
    for where, reason in EXPECTED.items():
        if where not in reported:
            failures.append(f"not reported: {where}")
        elif not reported[where].startswith(reason):
            failures.append(f"{where}: reported as '{reported[where]}', expected '{reason}'")
    for where in sorted(set(reported) - set(EXPECTED)):
        failures.append(f"reported although allowed: {where}: {reported[where]}")

    result = run(root, "src", extra)
    if result.returncode != 0 or result.stdout:
        failures.append(f"the source tree does not pass (exit code {result.returncode}):\n{result.stdout}{result.stderr}")

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
