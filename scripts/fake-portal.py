#!/usr/bin/python3
"""Answers the desktop settings portal's color-scheme on the session bus, as a dark or a light
desktop does, for screenshots of the window in either (scripts/screenshot.sh --dark).

Usage: fake-portal.py SCHEME READY_FILE
SCHEME is the portal's value: 1 prefers dark, 2 prefers light. READY_FILE is written once the
portal's name is owned.
"""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """<node><interface name="org.freedesktop.portal.Settings">
<method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method>
<signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>"""


def main():
    scheme = int(sys.argv[1])
    ready = sys.argv[2]

    def call(_connection, _sender, _path, _interface, _method, parameters, invocation):
        space, key = parameters.unpack()
        if (space, key) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "not set")
            return
        # As the portal answers Read: the value in a variant in a variant.
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", scheme)),)))

    def bus_acquired(connection, _name):
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        connection.register_object("/org/freedesktop/portal/desktop", info, call, None, None)

    def name_acquired(_connection, _name):
        with open(ready, "w", encoding="ascii") as out:
            out.write("ready\n")

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                     Gio.BusNameOwnerFlags.NONE, bus_acquired, name_acquired, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
