#!/usr/bin/python3
"""Reads the window's status line as a screen reader does, through AT-SPI.

Usage: atspi-status.py APPLICATION
Prints one JSON object: "bar" (the status bar's accessible name), "status" (the accessible names
of what the bar holds, joined by blanks) and "windows" (role and name of every top-level window of
the application, so a caller sees any message box). Exits 1 when the application or its status
bar is not on the accessibility bus (yet).
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, role, depth=0):
    """The first object of that role below node, depth first."""
    if node is None or depth > 12:
        return None
    if node.get_role() == role:
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, depth + 1)
        if found is not None:
            return found
    return None


def main():
    wanted = sys.argv[1]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != wanted:
            continue
        windows = []
        bar = None
        for k in range(app.get_child_count()):
            window = app.get_child_at_index(k)
            windows.append({"role": window.get_role_name(), "name": window.get_name()})
            bar = bar or find(window, Atspi.Role.STATUS_BAR)
        if bar is None:
            return 1
        children = [bar.get_child_at_index(k) for k in range(bar.get_child_count())]
        names = [c.get_name() for c in children
                 if c.get_state_set().contains(Atspi.StateType.SHOWING)]
        print(json.dumps({"bar": bar.get_name(), "status": " ".join(n for n in names if n),
                          "windows": windows}))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
