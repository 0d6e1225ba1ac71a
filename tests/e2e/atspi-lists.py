#!/usr/bin/python3
"""Reads the window's device lists as a screen reader does, through AT-SPI.

Usage: atspi-lists.py APPLICATION
Prints one JSON object: "lists" maps each list's accessible name to its items in order, each with
"name", "description", "selected" and "focused"; "windows" holds role and name of every top-level
window of the application, so a caller sees any message box. Exits 1 when the application or a
list is not on the accessibility bus (yet).
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def lists_below(node, found, depth=0):
    """Every object of the list role below node, depth first, by name."""
    if node is None or depth > 12:
        return
    if node.get_role() == Atspi.Role.LIST:
        found[node.get_name()] = node
        return
    for i in range(node.get_child_count()):
        lists_below(node.get_child_at_index(i), found, depth + 1)


def items(listed):
    read = []
    for k in range(listed.get_child_count()):
        item = listed.get_child_at_index(k)
        states = item.get_state_set()
        read.append({"role": item.get_role_name(), "name": item.get_name(),
                     "description": item.get_description(),
                     "selected": states.contains(Atspi.StateType.SELECTED),
                     "focused": states.contains(Atspi.StateType.FOCUSED)})
    return read


def main():
    wanted = sys.argv[1]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != wanted:
            continue
        windows = []
        found = {}
        for k in range(app.get_child_count()):
            window = app.get_child_at_index(k)
            windows.append({"role": window.get_role_name(), "name": window.get_name()})
            lists_below(window, found)
        if not found:
            return 1
        print(json.dumps({"lists": {name: items(node) for name, node in found.items()},
                          "windows": windows}))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
