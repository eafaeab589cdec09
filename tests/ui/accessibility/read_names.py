#!/usr/bin/env python3
"""What a screen reader reads of the login boxes, the grids and the footer totals.

Runs on a session bus of its own (dbus-run-session), switches accessibility on there as a
screen reader does, starts the probe given as the first argument and walks its accessibility
tree. --dump prints the login dialog's tree. Exits 1 with the differences when names are missing.
"""
import subprocess
import sys
import time

import pyatspi

LOGIN_BOXES = [  # (role, name) as a screen reader says them
    ("combo box", "Server"),
    ("combo box", "Practice"),
    ("combo box", "Protocol"),
    ("text", "User"),
    ("password text", "Password"),
    ("push button", "Browse for practice"),
]
GRIDS = ["Health company payments", "Patient activity"]
# The footer of a summary with no rows yet: each total named with its column's caption.
PAYMENTS_FOOTER = ["# Treatments: Count = 0", "# Payments: Count = 0"]


def switch_accessibility_on():
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                   check=True, stdout=subprocess.DEVNULL)


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def said(node):
    """What a screen reader says a node is called: its name, and the labels it is labelled by.
    Qt on Linux names an editable combo box by its text (a chosen protocol reads "TCP/IP") and
    gives its label through the labelled-by relation, which is what a screen reader reads."""
    names = [node.name]
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name.rstrip(":"))
    return names


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def main():
    probe, dump = sys.argv[1], "--dump" in sys.argv
    switch_accessibility_on()
    proc = subprocess.Popen([probe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        if proc.stdout.readline().strip() != "ready":
            print("the probe did not start", file=sys.stderr)
            return 1
        app = None
        for _ in range(100):
            app = find_app(proc.pid)
            if app is not None and app.childCount >= 3:
                break
            time.sleep(0.1)
        if app is None:
            print("the probe is not on the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(0.5)
        failures = []
        windows = {w.name: w for w in app if w is not None}
        login = windows.get("Mirolet Practice Login")
        if login is None:
            failures.append("no login dialog among %s" % sorted(windows))
        else:
            seen = [(n.getRoleName(), name) for n, _ in walk(login) for name in said(n)]
            if dump:
                for n, depth in walk(login):
                    print("%s%s %r" % ("  " * depth, n.getRoleName(), n.name))
            for box in LOGIN_BOXES:
                if box not in seen:
                    failures.append("login: no %s named %r" % box)
        everything = [(n.getRoleName(), n.name) for n, _ in walk(app)]
        for grid in GRIDS:
            if ("table", grid) not in everything:
                failures.append("no table named %r" % grid)
        payments = windows.get("Mirolet Health Company Payments Checker")
        labels = [] if payments is None else [
            n.name for n, _ in walk(payments) if n.getRoleName() == "label"]
        for total in PAYMENTS_FOOTER:
            if total not in labels:
                failures.append("payments window: no footer total %r" % total)
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else 0
    finally:
        proc.stdin.close()
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()


if __name__ == "__main__":
    sys.exit(main())
