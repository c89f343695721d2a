#include "frmTransferHistory.h"

#include "app/core/Catalogue.h"
#include "app/core/Paths.h"
#include "platform/NativeName.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFirstColumnText = 1465;
constexpr int kColumnCount = frmTransferHistory::Now + 1;
constexpr int kWidestColumn = 260; // pixels
// The item data that sorts a column in its own order (times and byte counts as numbers).
constexpr int kSortRole = Qt::UserRole;
// The row's place in the record, which the file check reports by.
constexpr int kEntryRole = Qt::UserRole + 1;

class SortedItem : public QTableWidgetItem
{
public:
    SortedItem(const QString &text, qint64 key) : QTableWidgetItem(text)
    {
        setData(kSortRole, key);
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        return data(kSortRole).toLongLong() < other.data(kSortRole).toLongLong();
    }
};

QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

frmTransferHistory::frmTransferHistory(const TransferRecord &record,
                                       std::function<void(const QString &)> openFolder,
                                       QWidget *owner)
    : QDialog(owner), m_openFolder(std::move(openFolder))
{
    setObjectName(QStringLiteral("frmTransferHistory"));
    setWindowTitle(LoadText(Text::T1463_TransferHistory));
    auto *layout = new QVBoxLayout(this);
    m_lblSummary = new QLabel(this);
    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    m_lblSummary->setWordWrap(true);
    m_lblSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(m_lblSummary);
    m_tblHistory = new QTableWidget(0, kColumnCount, this);
    m_tblHistory->setObjectName(QStringLiteral("tblHistory"));
    QStringList headings;
    for (int column = 0; column < kColumnCount; ++column)
        headings << LoadText(kFirstColumnText + column);
    m_tblHistory->setHorizontalHeaderLabels(headings);
    m_tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblHistory->verticalHeader()->hide();
    layout->addWidget(m_tblHistory, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_tblHistory, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { rowActivated(row); });
    connect(&m_check, &FileMatchCheck::checked, this, &frmTransferHistory::showMatch);
    connect(&m_check, &FileMatchCheck::finished, this, &frmTransferHistory::checkDone);
    resize(900, 400);

    const QList<TransferRecordEntry> entries = record.read();
    fill(entries);
    QList<FileMatchCheck::Item> items;
    for (const TransferRecordEntry &entry : entries) {
        // A send that ended early read only the start of its file.
        const bool partSent =
            entry.direction == QLatin1String("send") && entry.ending != QLatin1String("complete");
        items.append({entry.file, entry.sha256, partSent ? entry.bytes : -1});
    }
    m_check.start(items);
}

void frmTransferHistory::fill(const QList<TransferRecordEntry> &entries)
{
    m_lblSummary->setText(entries.isEmpty() ? LoadText(Text::T1480_NoTransferHasBeen) : QString());
    m_lblSummary->setVisible(entries.isEmpty());
    m_tblHistory->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const TransferRecordEntry &entry = entries[row];
        auto *when =
            new SortedItem(entry.when.toString(Qt::ISODate), entry.when.toMSecsSinceEpoch());
        when->setData(kEntryRole, row);
        m_tblHistory->setItem(row, When, when);
        m_tblHistory->setItem(row, Model, textItem(entry.model));
        m_tblHistory->setItem(row, Direction, textItem(entry.direction));
        m_tblHistory->setItem(row, Kind, textItem(entry.kind));
        m_tblHistory->setItem(row, Port, textItem(QStringLiteral("COM%1").arg(entry.port)));
        m_tblHistory->setItem(row, Device, textItem(NativeName::displayed(entry.device)));
        auto *file = textItem(NativeName::displayed(entry.file));
        file->setData(kSortRole, entry.file);
        m_tblHistory->setItem(row, File, file);
        m_tblHistory->setItem(row, Bytes,
                              new SortedItem(QString::number(entry.bytes), entry.bytes));
        m_tblHistory->setItem(row, Sha256, textItem(QString::fromLatin1(entry.sha256)));
        m_tblHistory->setItem(row, Ending, textItem(entry.ending));
        m_tblHistory->setItem(row, Now, textItem(LoadText(Text::T1479_Checking)));
    }
    m_tblHistory->setSortingEnabled(true);
    m_tblHistory->sortItems(When, Qt::DescendingOrder);
    m_tblHistory->resizeColumnsToContents();
    // Long paths and hashes would push the file and its state out of sight: they are cut, and
    // the whole of each shows as its tooltip.
    for (int column = 0; column < kColumnCount; ++column)
        m_tblHistory->setColumnWidth(column,
                                     std::min(m_tblHistory->columnWidth(column), kWidestColumn));
}

// The check reports by the row's place in the record; sorting has moved the rows since.
void frmTransferHistory::showMatch(int index, FileMatchCheck::Match match)
{
    for (int row = 0; row < m_tblHistory->rowCount(); ++row) {
        if (m_tblHistory->item(row, When)->data(kEntryRole).toInt() != index)
            continue;
        const int text = match == FileMatchCheck::Match::Matches   ? 1476
                         : match == FileMatchCheck::Match::Changed ? 1477
                                                                   : 1478;
        m_tblHistory->item(row, Now)->setText(LoadText(text));
        if (match != FileMatchCheck::Match::Changed)
            return;
        m_lblSummary->setText(m_lblSummary->text().isEmpty()
                                  ? LoadText(Text::T1464_FilesThatNoLonger) + QLatin1Char(' ') +
                                        m_tblHistory->item(row, File)->text()
                                  : m_lblSummary->text() + QStringLiteral(", ") +
                                        m_tblHistory->item(row, File)->text());
        m_lblSummary->show();
        return;
    }
}

void frmTransferHistory::rowActivated(int row)
{
    const QTableWidgetItem *file = m_tblHistory->item(row, File);
    if (file && m_openFolder)
        m_openFolder(ParentPath(file->data(kSortRole).toString()));
}
