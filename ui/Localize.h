#pragma once

class QWidget;

// Puts the catalogue's texts into a window. Windows are built with text numbers where their
// texts go, and LocalizeForm replaces each number by its text when the window is made. Where a
// Qt element carries its number:
//
//   window (the widget passed in)   its window title                  strict
//   QLabel                          its text                          strict
//   menu item (QAction in a QMenuBar or QMenu, a menu's title)
//                                   the action's text                 strict
//   tab (QTabBar, so QTabWidget)    each tab's text, and its tool tip strict
//   toolbar button (QAction in a QToolBar)
//                                   the action's tool tip             strict
//   entry of a toolbar button's drop-down menu
//                                   the entry action's text           strict
//   column header (QAbstractItemView: QTreeWidget, QTableWidget, a view over a model)
//                                   each horizontal header's text     strict
//   any other widget (QPushButton, QCheckBox, QRadioButton, QGroupBox, ...)
//                                   its text (a group box: its title), and its tool tip
//                                                                     leading number
//
// Strict: the whole text must be a number of 16 bits ("1069"); anything else ("", "-",
// "1069a", "Name") leaves the element as it is. Leading number: the digits at the start count
// ("1069a" is 1069) and only a number above 0 is used, so "&Browse" stays. Each replacement is
// tried on its own; a number without a text in the catalogue leaves that element unchanged.
// So a design text that is not meant as a number must not begin with a number the catalogue
// holds in the leading-number kinds.
void LocalizeForm(QWidget *window);
