#!/usr/bin/python3
# Does what a screen reader does when its user chooses a command: finds, in the program with the
# process id given, the first object with that role and name, shown or not (a menu's items are
# there while the menu is closed), and performs its action of that name. Prints, as JSON, the
# error the call ended with: empty when the program answered it.
import json
import sys
import time

import pyatspi

def find(accessible, role, name):
    if accessible.getRoleName() == role and (accessible.name or "") == name:
        return accessible
    if accessible.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST,
                                pyatspi.ROLE_TREE):
        return None
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        found = find(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def main():
    pid, role, name, action_name = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    application = None
    for _ in range(300):
        application = application_of(pid)
        if application is not None:
            break
        time.sleep(0.1)
    if application is None:
        sys.exit("the program did not join the accessibility registry")
    target = find(application, role, name)
    if target is None:
        sys.exit("no %s is called %s" % (role, name))
    action = target.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if action_name not in names:
        sys.exit("%s %s offers only %s" % (role, name, names))
    try:
        action.doAction(names.index(action_name))
        error = ""
    except Exception as failure:  # the call's error, such as no answer within the time
        error = str(failure)
    json.dump({"error": error}, sys.stdout)


main()
