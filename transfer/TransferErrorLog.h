#pragma once

#include "core/FileSystem.h"

#include <QByteArray>
#include <QString>

// The transfer error log "VELD.ERR": made new in the private temporary folder at the start of
// every transfer, appended to while it runs, shown in a box when it ends. Its file is the
// record ErrFile of TransferState.h.
class TransferErrorLog
{
public:
    // A new, empty log in that folder; a file of that name left there is removed first.
    void create(const QString &tempDir);
    // Appends text and empties it; false when it could not be written.
    bool write(QByteArray &text);
    bool write(const QString &text);
    // The entry telling that the line went away: shown above whatever else the log holds.
    void setLostLine(const QString &entry) { m_lostLine = entry; }
    // Shows the log if it holds text; true when something was shown.
    bool show();

private:
    FileSystem m_files;
    QString m_lostLine; // the last transfer's line-lost entry, or ""
};
