#!/usr/bin/python3
"""Asks a program's windows to close the way a window manager does.

There is no window manager under Xvfb, so nothing turns a click on a title
bar's close button into a request; this sends the same WM_DELETE_WINDOW
message to every top-level window of the program, given by its process id.
"""
import sys

from Xlib import X, display
from Xlib.protocol import event


def windows_of(screen, pid, wm_pid):
    """Top-level windows (at any depth below root) whose _NET_WM_PID is pid."""
    stack = [screen.root]
    while stack:
        window = stack.pop()
        try:
            prop = window.get_full_property(wm_pid, X.AnyPropertyType)
            children = window.query_tree().children
        except Exception:
            continue
        if prop is not None and prop.value and prop.value[0] == pid:
            yield window
        stack.extend(children)


def main():
    pid = int(sys.argv[1])
    d = display.Display()
    wm_pid = d.intern_atom('_NET_WM_PID')
    protocols = d.intern_atom('WM_PROTOCOLS')
    delete = d.intern_atom('WM_DELETE_WINDOW')
    sent = 0
    for window in windows_of(d.screen(), pid, wm_pid):
        attributes = window.get_attributes()
        if attributes.map_state != X.IsViewable:
            continue
        message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        sent += 1
    d.flush()
    if sent == 0:
        sys.exit('no visible window of process %d' % pid)


if __name__ == '__main__':
    main()
