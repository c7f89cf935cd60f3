#!/usr/bin/python3
"""A stand-in for the desktop's session manager on a private D-Bus session.

Speaks the part of org.gnome.SessionManager that GTK applications use:
clients register, inhibit and uninhibit the session's end, and answer a
QueryEndSession. Every call is written as a JSON line to the log file given
as the first argument; SIGUSR1 asks every registered client whether the
session may end (QueryEndSession).
"""
import json
import signal
import sys
import time

from gi.repository import Gio, GLib

INTERFACES = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="client_startup_id" direction="in"/>
      <arg type="o" name="client_id" direction="out"/>
    </method>
    <method name="Inhibit">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="u" name="toplevel_xid" direction="in"/>
      <arg type="s" name="reason" direction="in"/>
      <arg type="u" name="flags" direction="in"/>
      <arg type="u" name="inhibit_cookie" direction="out"/>
    </method>
    <method name="Uninhibit">
      <arg type="u" name="inhibit_cookie" direction="in"/>
    </method>
    <method name="IsInhibited">
      <arg type="u" name="flags" direction="in"/>
      <arg type="b" name="is_inhibited" direction="out"/>
    </method>
  </interface>
</node>
"""

CLIENT = """
<node>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse">
      <arg type="b" name="is_ok" direction="in"/>
      <arg type="s" name="reason" direction="in"/>
    </method>
    <signal name="QueryEndSession"><arg type="u" name="flags"/></signal>
    <signal name="EndSession"><arg type="u" name="flags"/></signal>
    <signal name="CancelEndSession"/>
    <signal name="Stop"/>
  </interface>
</node>
"""

log = open(sys.argv[1], 'a', buffering=1)
clients = []
inhibitors = {}
next_cookie = [1]


def record(**entry):
    entry['at'] = time.time()
    log.write(json.dumps(entry) + '\n')


def on_client_call(connection, sender, path, interface, method, parameters, invocation):
    record(call=method, args=parameters.unpack())
    invocation.return_value(None)


def on_manager_call(connection, sender, path, interface, method, parameters, invocation):
    args = parameters.unpack()
    if method == 'RegisterClient':
        client_path = '/org/gnome/SessionManager/Client%d' % (len(clients) + 1)
        connection.register_object(client_path, Gio.DBusNodeInfo.new_for_xml(CLIENT).interfaces[0], on_client_call, None, None)
        clients.append((connection, sender, client_path))
        record(call=method, args=args, client=client_path)
        invocation.return_value(GLib.Variant('(o)', (client_path,)))
    elif method == 'Inhibit':
        cookie = next_cookie[0]
        next_cookie[0] += 1
        inhibitors[cookie] = args
        record(call=method, args=args, cookie=cookie)
        invocation.return_value(GLib.Variant('(u)', (cookie,)))
    elif method == 'Uninhibit':
        inhibitors.pop(args[0], None)
        record(call=method, args=args)
        invocation.return_value(None)
    else:
        invocation.return_value(GLib.Variant('(b)', (bool(inhibitors),)))


def query_end():
    for connection, sender, path in clients:
        connection.emit_signal(sender, path, 'org.gnome.SessionManager.ClientPrivate', 'QueryEndSession', GLib.Variant('(u)', (0,)))
    record(signal='QueryEndSession', clients=len(clients))
    return GLib.SOURCE_CONTINUE


def on_bus(connection, name):
    connection.register_object('/org/gnome/SessionManager', Gio.DBusNodeInfo.new_for_xml(INTERFACES).interfaces[0], on_manager_call, None, None)


def on_name(connection, name):
    record(ready=True)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, 'org.gnome.SessionManager', Gio.BusNameOwnerFlags.NONE, on_bus, on_name, lambda *a: loop.quit())
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, query_end)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
loop.run()
