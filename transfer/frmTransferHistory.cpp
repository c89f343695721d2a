#include "frmTransferHistory.h"

#include "app/core/Catalogue.h"
#include "app/core/Paths.h"
#include "platform/NativeName.h"
#include "platform/WindowFrame.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kFirstColumnText = 1465;
constexpr int kColumnCount = frmTransferHistory::Now + 1;
constexpr int kWidestColumn = 260; // pixels
constexpr int kOpeningWidth = 900;
constexpr int kOpeningHeight = 400;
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
    platform::keepOnScreen(this);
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
    const QList<TransferRecordEntry> entries = record.read();
    fill(entries);
    fitToColumns();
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
}

// Opens wide enough for every column, within the screen. Long paths and hashes would push how
// a transfer ended out of sight: they are cut in the middle, first the hash, then the device,
// then the file, on a small screen the other columns too, and the whole of each text shows as
// its tooltip.
void frmTransferHistory::fitToColumns()
{
    m_tblHistory->setTextElideMode(Qt::ElideMiddle);
    m_tblHistory->resizeColumnsToContents();
    int total = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        m_tblHistory->setColumnWidth(column,
                                     std::min(m_tblHistory->columnWidth(column), kWidestColumn));
        total += m_tblHistory->columnWidth(column);
    }
    const QMargins margins = layout()->contentsMargins();
    const int around = margins.left() + margins.right() + 2 * m_tblHistory->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Some room is left for the window frame.
    const int room = screen()->availableGeometry().width() * 9 / 10;
    const int width = std::min(std::max(kOpeningWidth, total + around), room);
    int excess = total + around - width;
    for (const auto &[column, narrowest] : {std::pair{Sha256, 40},
                                            {Device, 60},
                                            {File, 80},
                                            {Kind, 40},
                                            {Model, 40},
                                            {Direction, 40},
                                            {When, 40},
                                            {Bytes, 40},
                                            {Port, 40}}) {
        const int give = std::clamp(m_tblHistory->columnWidth(column) - narrowest, 0, excess);
        m_tblHistory->setColumnWidth(column, m_tblHistory->columnWidth(column) - give);
        excess -= give;
    }
    m_tblHistory->horizontalHeader()->setStretchLastSection(true);
    resize(width, kOpeningHeight);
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
