#pragma once

#include "app/core/FileSystem.h"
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

namespace Transfer {

inline TransferState TransferMode = TransferState::Idle;

// How the last transfer went. Cleared when a transfer starts; kept afterwards so that the idle
// status tells how it ended.
inline bool SendDone = false; // the whole file has been queued; waiting for the analyzer
inline bool TransferComplete = false;
inline bool TransferAborted = false;

inline TransferFile RxFile;
inline TransferFile TxFile;
inline TransferFile ErrFile;

} // namespace Transfer
