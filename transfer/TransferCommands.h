#pragma once

#include "core/SettingsRecords.h"

#include <QString>
#include <functional>

class TransferController;

namespace Transfer {

// What the transfer commands need of the file list.
struct FileSelection
{
    // The full path of the list's selected file, "" when none is selected.
    std::function<QString()> path;
    // True when nothing is selected or the selected file has gone, which the list then says.
    std::function<bool()> gone;
};

// The transfer commands of the Transfer menu, the file list's popup menu and the toolbar, as the
// user gives them, over the one transfer controller. Each checks the transfer state itself:
// while a transfer runs, send and receive beep and do nothing (the controller's RequestData
// beeps for the receives).
class TransferCommands
{
public:
    TransferCommands(TransferController &controller, FileSelection selection);

    // Sends the selected file, which becomes the current file; beeps when there is none.
    void sendSelectedFile();
    // The receive item at that index of the model's menus.
    void receiveItem(AnalyzerModel model, int index);
    // The toolbar button "Get": the selected model's usual kind.
    void getDefaultKind();
    // An entry of the "Get" button's drop-down list, by key; a key of no kind does nothing.
    void getKind(const QString &buttonKey);

private:
    TransferController &m_controller;
    FileSelection m_selection;
};

} // namespace Transfer
