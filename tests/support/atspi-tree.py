#!/usr/bin/python3
# Prints, as JSON, what a screen reader sees of one program through AT-SPI: every showing window
# of the program with the process id given, and in each every showing object with its role,
# name, description, states, label relations, actions and, for a table, its column count; for a
# list, a tree or a table, the names of its items as a reader reaches them, showing or not.
import json
import sys
import time

import pyatspi


def states(accessible):
    return [pyatspi.stateToString(s) for s in accessible.getState().getStates()]


def labelled(accessible):
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return True
    return False


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def columns(accessible):
    try:
        return accessible.queryTable().nColumns
    except NotImplementedError:
        return None


VIEWS = (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE)


def items(accessible):
    out = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        out.append((child.name or "") if child is not None else "")
    return out


def node(accessible, depth, path):
    entry = {
        "path": path,
        "role": accessible.getRoleName(),
        "name": accessible.name or "",
        "description": accessible.description or "",
        "states": states(accessible),
        "labelled": labelled(accessible),
        "actions": actions(accessible),
        "depth": depth,
    }
    count = columns(accessible)
    if count is not None:
        entry["columns"] = count
    if accessible.getRole() in VIEWS:
        entry["items"] = items(accessible)
    return entry


# Where an object stands, for a message: its ancestors' roles and names, and its index.
def step(accessible, index):
    return "%s '%s' #%d" % (accessible.getRoleName(), accessible.name or "", index)


def walk(accessible, depth, path, out):
    out.append(node(accessible, depth, path))
    # The items of a list, a tree or a table are read through it: the view is judged, not
    # each of its rows.
    if accessible.getRole() in VIEWS:
        return
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        walk(child, depth + 1, path + " > " + step(accessible, i), out)


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def main():
    pid = int(sys.argv[1])
    # The registry starts when first asked for, and a program joins it only once it is there.
    application = None
    for _ in range(300):
        application = application_of(pid)
        if application is not None:
            break
        time.sleep(0.1)
    if application is None:
        sys.exit("the program did not join the accessibility registry")
    windows = []
    for j in range(application.childCount):
        window = application.getChildAtIndex(j)
        if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        out = []
        walk(window, 0, "", out)
        windows.append({"title": window.name or "", "objects": out})
    json.dump(windows, sys.stdout)


main()
