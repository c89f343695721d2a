#pragma once

#include "transfer/FileMatchCheck.h"
#include "transfer/TransferHistoryFilter.h"
#include "transfer/TransferHistoryModel.h"
#include "transfer/TransferRecord.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QVBoxLayout;

// The transfer record as a table, newest first and sortable by any column. Each file is checked
// against the SHA-256 recorded for it, and a line above the table names those that no longer
// match; a text and a choice of data kind, analyzer and ending narrow the rows shown. A double
// click asks for that row's file to be shown; the row's menu opens its folder.
// The record is read and the files
// checked off the window's thread, so the window answers from the start whatever the record
// holds or names.
class frmTransferHistory : public QDialog
{
    Q_OBJECT

public:
    frmTransferHistory(const TransferRecord &record,
                       std::function<void(const QString &)> openFolder, QWidget *owner);

signals:
    // Every file has been checked.
    void checkDone();
    // A row was double-clicked: the main window shows its file.
    void fileChosen(const QString &path);

private:
    void showEntries(int first, const QList<TransferRecordEntry> &entries);
    void recordRead(int count);
    void fitToColumns();
    void showMatch(int entry, FileMatchCheck::Match match);
    void addFilterRow(QVBoxLayout *layout);
    // Each data kind, analyzer and ending the entries hold becomes a choice of its box.
    void addChoices(const QList<TransferRecordEntry> &entries);
    // The history's row a row of the table shows.
    int historyRow(const QModelIndex &index) const;
    void rowActivated(int row);
    void showRowMenu(const QPoint &at);
    // The row's file when its path can be used as it stands, else "".
    QString usablePath(int row) const;

    std::function<void(const QString &)> m_openFolder;
    QLabel *m_lblSummary = nullptr;
    QTableView *m_tblHistory = nullptr;
    QLineEdit *m_edtFind = nullptr;
    QComboBox *m_cboKind = nullptr;
    QComboBox *m_cboModel = nullptr;
    QComboBox *m_cboEnding = nullptr;
    TransferHistoryModel m_model;
    TransferHistoryFilter m_filter;
    FileMatchCheck m_check;
    bool m_fitted = false;
    int m_changedShown = 0; // files the summary names
};
