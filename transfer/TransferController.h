#pragma once

#include "core/AppError.h"
#include "core/FileSystem.h"
#include "core/PrivateTempFolder.h"
#include "platform/Prompt.h"
#include "platform/SerialPort.h"
#include "transfer/TransferRecord.h"
#include "transfer/TransferState.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

// How long the transfers wait. The defaults are the analyzers' own; tests pass shorter ones.
struct TransferTimings
{
    int inactivityMs = 20000;  // a receive ends after this long without data (never for code 14)
    int openPauseMs = 500;     // between opening the port and sending a request
    int announcePauseMs = 250; // between opening the port and announcing a file
    int abortPauseMs = 250;    // between sending the abort byte and closing the port
    int pumpMs = 2;            // the send pump's tick
    int cursorMs = 400;        // a transfer shorter than this never shows the busy pointer
};

// The serial transfers with the analyzer: receiving a kind of data into a temporary file and
// saving it where the user says, sending a file, the inactivity limit, abort from either side,
// line errors, and the transfer error log "VELD.ERR". It owns the serial port and the timers
// tmrComms and tmrCursor, and uses the transfer state and records of TransferState.h.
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
    // How a transfer ended, for the record and for whoever started it.
    enum class Ending { Complete, AbortedAtPc, AbortedByAnalyzer, TimedOut, LineLost };

    explicit TransferController(const TransferTimings &timings = {}, QObject *parent = nullptr);
    ~TransferController() override;

    // Takes effect from the next transfer on.
    void setTimings(const TransferTimings &timings) { m_timings = timings; }

    void setSelectedFolder(std::function<QString()> folder)
    {
        m_selectedFolder = std::move(folder);
    }
    void setSelectedFile(std::function<QString()> path) { m_selectedFile = std::move(path); }
    void setFilePathHandler(std::function<void(const QString &)> handler)
    {
        m_setFilePath = std::move(handler);
    }
    // Stores the received data (the temporary file) under the chosen name, throwing AppError
    // when it cannot; without a handler it is copied there.
    void setSaveHandler(std::function<void(const QString &from, const QString &to)> handler)
    {
        m_save = std::move(handler);
    }

    // At start-up: no transfer runs, and the transfer state says so.
    void SetIdle();
    // Applies the selected model's serial settings to the port; never opens it.
    void InitCommX();
    int portNumber() const { return m_portNumber; }
    // The device behind a port number, from the "Ports" settings; "" for a number out of range.
    static QString deviceFor(int portNumber);

    // A receive request from a menu or the toolbar: beeps while a transfer runs or starts.
    void RequestData(quint8 code);
    // Starts receiving that kind; true when the request went out.
    bool RxStart(quint8 code);
    // Starts sending the file; true when the announce byte went out.
    bool TxStart(const QString &path);
    void AbortTransfer();
    // Shows the last transfer's error log if it holds text; true when something was shown.
    bool ErrShow();
    void ViewTransferErrors();
    // Aborts a running transfer, drops the line switches and closes the port. Once nobody is
    // left to answer (platform::askingStopped(), a logout), nothing is asked: received data goes
    // to a file named after its kind and the time in the start-up folder, also from a Save
    // dialog that is up. It needs no event loop, so it also serves when the display is gone.
    void ShutDown();
    void UpdateProgress();

    platform::SerialPort &port() { return m_port; }
    // Where each transfer leaves its line; tests point it elsewhere.
    void setRecord(const TransferRecord &record) { m_record = record; }
    const TransferRecord &record() const { return m_record; }
    // How the last transfer ended, and whether its received data could not all be stored.
    Ending ending() const { return m_ending; }
    bool receiveStoreFailed() const { return !m_rxWriteError.isEmpty(); }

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
    void Cursor_Wait();
    void Cursor_Normal();
    void beginStart();
    bool openForTransfer(int pauseMs);
    void startFailed(const AppError &error);
    void reportOpenFailure();
    // The private temporary folder, telling once of a fresh one made in place of the usual.
    QString tempFolder();
    void createErrorLog(const QString &tempDir);
    void closeFiles();

    void onIncomingData();
    void dispatchIncoming();
    void receiveIncoming();
    void drainReceived();
    void readIncoming(bool (TransferController::*store)(QByteArray &),
                      bool (TransferController::*end)(), qint64 *count);
    void sendIncoming();
    void onCommsTick();
    void onLineError();
    void onLineLost();
    void onIncomingFailure(const AppError &error);

    void closeLine();
    bool RxWrite(QByteArray &text);
    bool storeReceived();
    void onStoreTick();
    bool RxEnd();
    platform::SaveFileRequest saveRequest() const;
    std::optional<QString> unclaimedDataPath() const;
    bool saveReceived(const QString &kind, const QString &path);
    void tellWhereDataIs(platform::MessageIcon icon, const QString &why);
    void pumpSend();
    bool allQueued() const;
    void queueFileBytes();
    qint64 lineCarried() const;
    void countDelivered();
    void dropQueued(qint64 bytes);
    bool TxEnd();
    bool ErrWrite(QByteArray &text);
    bool ErrWrite(const QString &text);
    bool showsNewProgress(qint64 figure);
    void recordTransfer(const QString &direction, const QString &kind, const QString &file,
                        qint64 bytes, const QString &savedFrom = {});
    void refreshProgress();

    static QString endingName(Ending ending);

    TransferTimings m_timings;
    TransferRecord m_record;
    QCryptographicHash m_hash{QCryptographicHash::Sha256}; // of the bytes moved so far
    Ending m_ending = Ending::Complete;
    bool m_recordFailureTold = false; // a record that cannot be written is told once a run
    platform::SerialPort m_port;
    QTimer m_tmrComms;
    QTimer m_tmrCursor;
    QElapsedTimer m_lastIncoming;  // since the last data of a receive, or since its request
    QTimer m_tmrProgress;          // shows the progress that refreshProgress held back
    QTimer m_tmrStore;             // stores received bytes that RxWrite kept
    QByteArray m_unstored;         // received, not yet written to the temporary file
    QByteArray m_readAhead;        // the block of the file being sent, read ahead
    qsizetype m_readAheadPos = 0;  // how much of it is queued
    qint64 m_queued = 0;           // bytes of the file handed to the port
    QByteArray m_inFlight;         // the last of them, not yet counted as delivered
    QElapsedTimer m_sendClock;     // since the announce byte went out; invalid once it ended
    QElapsedTimer m_progressShown; // since UpdateProgress last showed something
    FileSystem m_files;
    PrivateTempFolder m_tempFolder;
    int m_portNumber = 1;
    bool m_inIncoming = false;   // the incoming-data handler is running
    bool m_cursorBusy = false;   // the busy pointer is showing
    bool m_awaitingSave = false; // a receive's data waits for its log box and Save dialog
    QString m_rxWriteError;      // why the received data could not be stored, or ""
    QString m_lostLine;          // the last transfer's line-lost entry in the error log, or ""
    // What the status shows of the running transfer: its mode and progress figure.
    std::optional<std::pair<TransferState, qint64>> m_shownProgress;
    std::function<QString()> m_selectedFolder;
    std::function<QString()> m_selectedFile;
    std::function<void(const QString &)> m_setFilePath;
    std::function<void(const QString &, const QString &)> m_save;
};
