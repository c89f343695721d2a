#pragma once

#include "core/FileSystem.h"
#include "core/PrivateTempFolder.h"
#include "platform/SerialPort.h"
#include "transfer/TransferErrorLog.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferRecord.h"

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

// What a receive and a send share over the one serial line: the port and its number, the
// pauses, the error log, the status display, the temporary folder and the record. The
// controller owns it; each session works through it.
struct TransferLine
{
    TransferTimings timings;
    platform::SerialPort port;
    int portNumber = 1;
    FileSystem files;
    PrivateTempFolder tempFolder;
    TransferErrorLog log;
    TransferProgress progress;
    TransferRecord record;
    bool recordFailureTold = false; // a record that cannot be written is told once a run
};
