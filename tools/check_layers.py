#!/usr/bin/env python3
"""Checks the include lines of a source tree against the library layers.

Usage: check_layers.py [SRC_DIR] [--qt-widgets DIR]

Each file under SRC_DIR belongs to one library: a layer folder (platform,
foundation, data, resources, design, compile, logview, designer, dataeditor,
exchange, projectdb, app, lowest first) holds a model library, its `ui` folder
(or the `ui` folders of its sub-folders) a widget library above it, and
`platform/print` sits beside the platform as one more such library. A file may
include headers of its own library and of lower layers; a widget library also
those of its own layer's model; a model library no widget library at all and no
Qt Widgets header. Each breach is printed as "file:line: reason" and the exit
code is 1; a clean tree prints nothing and exits with 0.

The Qt Widgets header names are the files of the installed QtWidgets include
folder (found through qtpaths6 or qmake6 unless given) less the names that Qt's
other modules also ship, which are forwarding headers there.
"""

import argparse
import os
import re
import subprocess
import sys

LAYERS = ["platform", "foundation", "data", "resources", "design", "compile", "logview", "designer", "dataeditor",
          "exchange", "projectdb", "app"]
# Library folders beside their model library, relative to the source root.
SIDE_FOLDERS = {"platform/print": "platform"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def unit_of(rel_path):
    """(layer index, is a widget library, library folder) of a path relative to the
    source root, or None when it lies in no library."""
    parts = rel_path.replace(os.sep, "/").split("/")
    if parts[0] not in LAYERS:
        return None
    layer = LAYERS.index(parts[0])
    if parts[0] == "app":
        return (layer, True, "app")
    side = "/".join(parts[:2])
    if len(parts) > 2 and side in SIDE_FOLDERS:
        return (layer, True, side)
    # A layer split into folders (one per exchange format) keeps one widget library:
    # every ui folder beneath the layer belongs to it.
    if "ui" in parts[1:-1]:
        return (layer, True, parts[0] + "/ui")
    return (layer, False, parts[0])


def find_qt_widgets_dir():
    for tool in (["qtpaths6", "--query", "QT_INSTALL_HEADERS"], ["qmake6", "-query", "QT_INSTALL_HEADERS"],
                 ["qtpaths", "--query", "QT_INSTALL_HEADERS"]):
        try:
            out = subprocess.run(tool, capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        if out and os.path.isdir(os.path.join(out, "QtWidgets")):
            return os.path.join(out, "QtWidgets")
    return None


def widget_headers(widgets_dir):
    """Names that only Qt Widgets ships, as they are written between angle brackets."""
    qt_root = os.path.dirname(widgets_dir)
    others = set()
    for module in os.listdir(qt_root):
        path = os.path.join(qt_root, module)
        if module != "QtWidgets" and os.path.isdir(path):
            others.update(os.listdir(path))
    names = {n for n in os.listdir(widgets_dir) if n not in others}
    names.add("QtWidgets")
    return names


def is_widget_include(name, widget_names):
    if name.startswith("QtWidgets/"):
        return True
    return name in widget_names


def resolve(src_root, including_dir, name):
    """The included file's path relative to the source root, or None when it is not one of ours."""
    first = name.split("/")[0]
    if first in LAYERS:
        return name
    local = os.path.normpath(os.path.join(including_dir, name))
    if os.path.isfile(local):
        rel = os.path.relpath(local, src_root)
        if not rel.startswith(".."):
            return rel
    return None


def check(src_root, widget_names):
    breaches = []
    for folder, dirs, files in os.walk(src_root):
        dirs.sort()
        for file_name in sorted(files):
            if not file_name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(folder, file_name)
            rel = os.path.relpath(path, src_root).replace(os.sep, "/")
            unit = unit_of(rel)
            if unit is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    bracket, name = m.groups()
                    shown = f"{os.path.relpath(path)}:{number}"
                    if bracket == "<":
                        if not unit[1] and is_widget_include(name, widget_names):
                            breaches.append(f"{shown}: <{name}> is Qt Widgets; {unit[2]} is a model library")
                        continue
                    target = resolve(src_root, folder, name)
                    if target is None:
                        continue
                    other = unit_of(target)
                    if other is None:
                        continue
                    if other[0] > unit[0]:
                        breaches.append(f'{shown}: "{name}" is in {other[2]}, a layer above {unit[2]}')
                    elif other[1] and not unit[1]:
                        breaches.append(f'{shown}: "{name}" is in the widget library {other[2]}; '
                                        f"{unit[2]} is a model library")
    return breaches


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src", nargs="?", default=os.path.join(here, "..", "src"))
    parser.add_argument("--qt-widgets", help="the installed QtWidgets include folder")
    args = parser.parse_args()

    widgets_dir = args.qt_widgets or find_qt_widgets_dir()
    if not widgets_dir or not os.path.isdir(widgets_dir):
        print("check_layers: the QtWidgets include folder was not found; give it with --qt-widgets",
              file=sys.stderr)
        return 2
    if not os.path.isdir(args.src):
        print(f"check_layers: no folder {args.src}", file=sys.stderr)
        return 2
    breaches = check(os.path.abspath(args.src), widget_headers(widgets_dir))
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
