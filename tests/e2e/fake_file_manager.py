#!/usr/bin/python3
"""A stand-in file manager on the session bus: owns
org.freedesktop.FileManager1 and writes each request it gets to a file, one
line per call ("ShowItems URI..."), without showing anything.

Usage: fake_file_manager.py RECORD-FILE READY-FILE
READY-FILE is made once the name is owned.
"""
import signal
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItemProperties"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>
"""


def main():
    record, ready = sys.argv[1], sys.argv[2]
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def call(connection, sender, path, interface, method, parameters, invocation):
        uris, _startup_id = parameters.unpack()
        with open(record, "a", encoding="utf-8") as out:
            out.write(" ".join([method] + uris) + "\n")
        invocation.return_value(None)

    def acquired(connection, name):
        connection.register_object("/org/freedesktop/FileManager1", node.interfaces[0], call, None, None)

    def owned(connection, name):
        open(ready, "w").close()

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", Gio.BusNameOwnerFlags.NONE,
                     acquired, owned, lambda *_: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()


if __name__ == "__main__":
    main()
