#!/usr/bin/env python3
"""Walks the accessibility tree of a running program through AT-SPI, as a
screen reader sees it, and fails on any control a person could use that has
no name.

    walk_tree.py PROGRAM [ARGS...]

Starts PROGRAM (which opens all its windows and prints READY on its standard
output), finds its application on the AT-SPI desktop, walks every window
and prints, per window, the nodes visited and the controls checked. Exits 1
when an interactive control has no name or an expected control was not
found, 0 otherwise. The caller provides the display, the D-Bus session and
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.

A node is interactive when its role is one a user operates (buttons, edits,
combo and check boxes, spin boxes, sliders, tables, lists, tabs) or when it
offers an action (a painted panel that can be pressed). Tables, lists and
trees are checked as a whole: their cells are the model's data, not controls.
"""

import os
import select
import subprocess
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PAGE_TAB_LIST,
    pyatspi.ROLE_DATE_EDITOR, pyatspi.ROLE_MENU_ITEM,
}
# Controls whose children are their data (rows, cells, a combo box's list and
# edit) and carry its name: checked as a whole, children not walked.
WHOLE_CONTROLS = {
    pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
}

# Roles that screen readers read as one leaf: whatever lies inside them is
# never visited, so a control there is lost.
LEAVES = {
    pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_ENTRY,
}

# Names that must be found somewhere: the fast find's box, an edit inside a
# painted panel, and a field of the "Add station" dialog.
EXPECTED = [
    (pyatspi.ROLE_TEXT, "Find location, prefix or call sign"),
    (pyatspi.ROLE_TEXT, "Call sign"),
]
# The windows the program opens, by accessible name.
WINDOWS = ["SkyFollow", "Station database", "Add station", "Tracking objects", "SkyFollow - EME Planner",
           "SkyFollow help", "Port set-up", "Radio set-up", "SkyFollow - Noise"]


def action_count(node):
    try:
        return node.queryAction().nActions
    except (NotImplementedError, Exception):  # no action interface
        return 0


def has_name(node):
    """A name of its own, or one from the label that labels it (how Qt on
    Linux names combo boxes: their name is their value)."""
    if (node.name or "").strip():
        return True
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            for i in range(relation.getNTargets()):
                if (relation.getTarget(i).name or "").strip():
                    return True
    except Exception:
        pass
    return False


def is_control(node):
    role = node.getRole()
    return role in INTERACTIVE or (role in (pyatspi.ROLE_PANEL, pyatspi.ROLE_LABEL, pyatspi.ROLE_FILLER)
                                   and action_count(node) > 0)


def hidden_controls(node):
    """Controls below a node that screen readers read as a leaf."""
    found, stack = [], [node.getChildAtIndex(i) for i in range(node.childCount)]
    while stack:
        n = stack.pop()
        if n is None:
            continue
        if is_control(n):
            found.append(n)
        stack.extend(n.getChildAtIndex(i) for i in range(n.childCount))
    return found


def path_of(node):
    parts = []
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        parts.append("%s '%s'" % (node.getRoleName(), node.name))
        node = node.parent
    return " / ".join(reversed(parts))


def walk(window, problems, found):
    nodes = controls = 0
    stack = [window]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        nodes += 1
        role = node.getRole()
        name = (node.name or "").strip()
        if is_control(node):
            controls += 1
            if not has_name(node):
                problems.append("no name: " + path_of(node))
        for want in EXPECTED:
            if role == want[0] and name == want[1]:
                found.add(want)
                print("found: " + path_of(node))
        if role in LEAVES and node.childCount > 0:
            for inside in hidden_controls(node):
                problems.append("inside a %s, unseen: %s" % (node.getRoleName(), path_of(inside)))
            continue
        if role in WHOLE_CONTROLS:
            continue
        for i in range(node.childCount):
            stack.append(node.getChildAtIndex(i))
    return nodes, controls


def find_app(pid, deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        time.sleep(0.2)
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + 30
        ready = False
        while time.monotonic() < deadline and program.poll() is None:
            if select.select([program.stdout], [], [], 0.5)[0]:
                line = program.stdout.readline()
                if not line:
                    break
                if line.strip() == "READY":
                    ready = True
                    break
        if not ready:
            print("the program did not get its windows ready")
            return 1
        app = find_app(program.pid, time.monotonic() + 15)
        if app is None:
            print("the program is not on the AT-SPI desktop")
            return 1
        problems, found = [], set()
        total_nodes = total_controls = 0
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            nodes, controls = walk(window, problems, found)
            total_nodes += nodes
            total_controls += controls
            print("%-32s %-12s %5d nodes %4d controls" % ("'%s'" % window.name, window.getRoleName(), nodes, controls))
        print("%d windows, %d nodes, %d controls checked" % (app.childCount, total_nodes, total_controls))
        names = [app.getChildAtIndex(i).name for i in range(app.childCount)]
        for window in WINDOWS:
            if window not in names:
                problems.append("window not found: '%s'" % window)
        for want in EXPECTED:
            if want not in found:
                problems.append("not found: %s '%s'" % (want[0], want[1]))
        for p in problems:
            print(p)
        return 1 if problems else 0
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()


if __name__ == "__main__":
    sys.exit(main())
