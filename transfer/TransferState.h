#pragma once

#include "core/FileSystem.h"
#include "transfer/TransferStatus.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The transfers' own records, written only by the transfers themselves; the rest of the program
// asks TransferStatus.h whether one runs.

// One file of a transfer: the temporary file being received into, the file being sent, or the
// transfer error log.
struct TransferFile
{
    QString Path;                     // full path; emptied once the transfer is done with the file
    QString Name;                     // file name part of Path
    qint64 Size = 0;                  // receive: Count once saved; send: the file's length
    qint64 Count = 0;                 // bytes received, or bytes queued to the port
    quint8 Code = 0;                  // receive: the control code requested
    std::optional<TextStream> Stream; // open while its transfer runs
};

// Every record of the transfers in one: a fresh start (as each test makes) is the one assignment
// Transfer::Records = {}, so a record added here is never left over from before.
struct TransferRecords
{
    TransferState TransferMode = TransferState::Idle;

    // How the last transfer went. Cleared when a transfer starts; kept afterwards so that the
    // idle status tells how it ended.
    bool SendDone = false; // the whole file has been queued; waiting for the analyzer
    bool TransferComplete = false;
    bool TransferAborted = false;

    TransferFile RxFile;
    TransferFile TxFile;
    TransferFile ErrFile;
};

namespace Transfer {

inline TransferRecords Records;
// The transfers read and write each record by its own name.
inline TransferState &TransferMode = Records.TransferMode;
inline bool &SendDone = Records.SendDone;
inline bool &TransferComplete = Records.TransferComplete;
inline bool &TransferAborted = Records.TransferAborted;
inline TransferFile &RxFile = Records.RxFile;
inline TransferFile &TxFile = Records.TxFile;
inline TransferFile &ErrFile = Records.ErrFile;

} // namespace Transfer
