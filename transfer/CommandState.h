#pragma once

#include "core/SettingsRecords.h"

#include <QString>
#include <QtGlobal>

namespace Transfer {

// What the main window shows for the selected analyzer model: which receive entries (Transfer
// menu, popup menu, the "Get" drop-down), the route template item, the Mendalo entries and the
// caption. The window applies it; whether a transfer runs changes none of it.
struct CommandState
{
    QString caption;
    // The model whose receive entries are shown; the other model's entries are hidden.
    AnalyzerModel receiveModel = DaxAnalyzer;
    // mnuBuild and the separator above Options (mnuEditBar1).
    bool routeBuilderVisible = false;
    // mnuFileOpenMD, mnuPopupOpenMD and the toolbar button "Mendalo".
    bool mendaloVisible = false;

    // Whether the "Get" drop-down entry with this key is shown; false for an unknown key.
    bool showsButtonEntry(const QString &buttonKey) const;
};

// Any analyzer value other than 0 counts as the KEL analyzer. Mendalo is offered only for the
// DAX analyzer and only when mendaloPath names an existing file.
CommandState commandStateFor(qint32 analyzer, const QString &mendaloPath);

// The toolbar's buttons, by key.
enum class ToolbarCommand {
    None,
    Send,
    Get,
    Abort,
    New,
    Open,
    Print,
    Mendalo,
    Copy,
    Paste,
    Delete,
    ViewLargeIcons,
    ViewSmallIcons,
    ViewList,
    ViewDetails,
    Help,
};

// The command behind a toolbar button's key; None for a key the toolbar does not know.
ToolbarCommand toolbarCommand(const QString &key);

// The list view mode a "View ..." button selects (0 large icons ... 3 details), or -1.
int viewModeFor(ToolbarCommand command);

} // namespace Transfer
