#pragma once

#include "platform/SerialPort.h"
#include "transfer/ReceiveSession.h"
#include "transfer/SendSession.h"
#include "transfer/TransferLine.h"
#include "transfer/TransferRecord.h"
#include "transfer/TransferSession.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

// The serial transfers with the analyzer: it holds the line (the port, the error log
// "VELD.ERR", the status display, the record) and the two sessions over it, ReceiveSession and
// SendSession, and hands each event of the port to the one that runs.
//
// The main window, in mainwindow/frmMainTransfer.cpp:
// - creates one controller and calls InitCommX() after the settings are loaded, and again after
//   the options dialog stored new serial settings;
// - sets the three callbacks: setSelectedFolder (the tree's selected folder), setSelectedFile
//   (the list's selected file's full path, or "") and setFilePathHandler (SetFilePath);
// - connects statusText to the first status bar panel, progressChanged to the progress bar (its
//   range is 0 to 100), cursorBusy to the busy pointer (true: set Qt::BusyCursor as the override
//   cursor; false, which always follows a true: restore it) and panesEnabled to enabling the
//   folder tree and the file list;
// - routes receive menu items, the "Get" button and Send through TransferCommands (which calls
//   RequestData and TxStart), Abort through AbortTransfer, View Transfer Errors through
//   ViewTransferErrors, and calls ShutDown when the window closes.
// Every message box and the Save dialog go through platform::prompt(). The command line runs the
// same controller with no window: its prompt answers the Save dialog with the file it was given,
// and it stores the data there through setSaveHandler.
class TransferController : public QObject
{
    Q_OBJECT

public:
    using Ending = TransferSession::Ending;

    explicit TransferController(const TransferTimings &timings = {}, QObject *parent = nullptr);
    ~TransferController() override;

    // Takes effect from the next transfer on.
    void setTimings(const TransferTimings &timings) { m_line.timings = timings; }

    void setSelectedFolder(std::function<QString()> folder)
    {
        m_receive.setSelectedFolder(std::move(folder));
    }
    void setSelectedFile(std::function<QString()> path)
    {
        m_receive.setSelectedFile(std::move(path));
    }
    void setFilePathHandler(std::function<void(const QString &)> handler)
    {
        m_receive.setFilePathHandler(std::move(handler));
    }
    // Stores the received data (the temporary file) under the chosen name, throwing AppError
    // when it cannot; without a handler it is copied there.
    void setSaveHandler(std::function<void(const QString &from, const QString &to)> handler)
    {
        m_receive.setSaveHandler(std::move(handler));
    }

    // At start-up: no transfer runs, and the transfer state says so.
    void SetIdle();
    // Applies the selected model's serial settings to the port; never opens it.
    void InitCommX();
    int portNumber() const { return m_line.portNumber; }
    // The device behind a port number, from the "Ports" settings; "" for a number out of range.
    static QString deviceFor(int portNumber);

    // A receive request from a menu or the toolbar: beeps while a transfer runs or starts.
    void RequestData(quint8 code);
    // Starts receiving that kind; true when the request went out.
    bool RxStart(quint8 code);
    // Starts sending the file; true when the announce byte went out.
    bool TxStart(const QString &path);
    void AbortTransfer();
    // Shows the last transfer's error log, or says that it holds nothing.
    void ViewTransferErrors();
    // Aborts a running transfer, drops the line switches and closes the port. Once nobody is
    // left to answer (platform::askingStopped(), a logout), nothing is asked: received data goes
    // to a file named after its kind and the time in the start-up folder, also from a Save
    // dialog that is up. It needs no event loop, so it also serves when the display is gone.
    void ShutDown();
    void UpdateProgress() { m_line.progress.update(); }

    platform::SerialPort &port() { return m_line.port; }
    // Where each transfer leaves its line; tests point it elsewhere.
    void setRecord(const TransferRecord &record) { m_line.record = record; }
    const TransferRecord &record() const { return m_line.record; }
    // How the last transfer ended, and whether its received data could not all be stored.
    Ending ending() const { return m_last->ending(); }
    bool receiveStoreFailed() const { return m_receive.storeFailed(); }

signals:
    void statusText(const QString &text);
    void progressChanged(int percent);
    void cursorBusy(bool busy);
    void panesEnabled(bool enabled);
    // A transfer has ended and its Save dialog (receive) or error log (send) is done with.
    void transferEnded();
    // A transfer's line for the record: as its data is complete, and again when a receive's
    // data is saved (savedFrom set). Also when the record file could not take it.
    void transferRecorded(const TransferRecordEntry &entry);

private:
    void connectSession(TransferSession &session);
    // The session of the transfer that runs; none when idle.
    TransferSession *running();
    void onIncomingData();
    void onIncomingFailure(const AppError &error);
    void onLineError();
    void onLineLost();

    TransferLine m_line;
    ReceiveSession m_receive{m_line};
    SendSession m_send{m_line};
    TransferSession *m_last = &m_receive; // the session of the last transfer started
    bool m_inIncoming = false;            // the incoming-data handler is running
};
