#!/usr/bin/python3
"""A stand-in for the desktop's notification service on a private D-Bus session.

Owns org.freedesktop.Notifications and writes every Notify call as a JSON
line to the log file given as the first argument.
"""
import json
import signal
import sys
import time

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u" name="id"/><arg type="u" name="reason"/></signal>
    <signal name="ActionInvoked"><arg type="u" name="id"/><arg type="s" name="action_key"/></signal>
  </interface>
</node>
"""

log = open(sys.argv[1], 'a', buffering=1)
next_id = [1]


def record(**entry):
    entry['at'] = time.time()
    log.write(json.dumps(entry) + '\n')


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == 'Notify':
        app_name, replaces, icon, summary, body, actions, hints, timeout = parameters.unpack()
        number = replaces or next_id[0]
        next_id[0] += 1
        record(call=method, app_name=app_name, icon=icon, summary=summary, body=body, actions=actions,
               desktop_entry=hints.get('desktop-entry'), id=number)
        invocation.return_value(GLib.Variant('(u)', (number,)))
    elif method == 'GetCapabilities':
        invocation.return_value(GLib.Variant('(as)', (['body', 'actions'],)))
    elif method == 'GetServerInformation':
        invocation.return_value(GLib.Variant('(ssss)', ('fake', 'tests', '1', '1.2')))
    else:
        record(call=method, args=parameters.unpack())
        invocation.return_value(None)


def on_bus(connection, name):
    connection.register_object('/org/freedesktop/Notifications', Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0], on_call, None, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.Notifications', Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda *a: record(ready=True), lambda *a: loop.quit())
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
loop.run()
