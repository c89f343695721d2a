#pragma once

#include "transfer/FileMatchCheck.h"
#include "transfer/TransferRecord.h"

#include <QDialog>
#include <functional>

class QLabel;
class QTableWidget;

// The transfer record as a table, newest first and sortable by any column. Each file is checked
// against the SHA-256 recorded for it, and a line above the table tells how many no longer
// match. A double click opens the folder of that row's file.
class frmTransferHistory : public QDialog
{
    Q_OBJECT

public:
    enum Column { When, Model, Direction, Kind, Port, Device, File, Bytes, Sha256, Ending, Now };

    frmTransferHistory(const TransferRecord &record,
                       std::function<void(const QString &)> openFolder, QWidget *owner);

signals:
    // Every file has been checked.
    void checkDone();

private:
    void fill(const QList<TransferRecordEntry> &entries);
    void fitToColumns();
    void showMatch(int index, FileMatchCheck::Match match);
    void rowActivated(int row);

    std::function<void(const QString &)> m_openFolder;
    QLabel *m_lblSummary = nullptr;
    QTableWidget *m_tblHistory = nullptr;
    FileMatchCheck m_check;
};
