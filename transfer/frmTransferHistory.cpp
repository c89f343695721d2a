#include "frmTransferHistory.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/NativeName.h"
#include "platform/WindowFrame.h"
#include "transfer/ColumnWidths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using Column = TransferHistoryModel::Column;
constexpr int kColumnCount = TransferHistoryModel::kColumnCount;
constexpr int kWidestColumn = 260; // pixels
constexpr int kOpeningWidth = 900;
constexpr int kOpeningHeight = 400;
// The summary names this many changed files; an ellipsis stands for the others.
constexpr int kChangedNamed = 10;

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
    m_lblSummary->hide();
    layout->addWidget(m_lblSummary);
    addFilterRow(layout);
    m_filter.setSourceModel(&m_model);
    m_tblHistory = new QTableView(this);
    m_tblHistory->setObjectName(QStringLiteral("tblHistory"));
    m_tblHistory->setAccessibleName(LoadText(Text::T1724_Transfers));
    m_tblHistory->setModel(&m_filter);
    m_tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblHistory->setTextElideMode(Qt::ElideMiddle);
    m_tblHistory->verticalHeader()->hide();
    m_tblHistory->horizontalHeader()->setSortIndicator(Column::When, Qt::DescendingOrder);
    m_tblHistory->setSortingEnabled(true);
    layout->addWidget(m_tblHistory, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_tblHistory->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tblHistory, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { rowActivated(historyRow(index)); });
    connect(m_tblHistory, &QWidget::customContextMenuRequested, this,
            &frmTransferHistory::showRowMenu);
    connect(&m_check, &FileMatchCheck::entriesRead, this,
            [this](int first, const QList<TransferRecordEntry> &entries) {
                showEntries(first, entries);
            });
    connect(&m_check, &FileMatchCheck::recordRead, this, &frmTransferHistory::recordRead);
    connect(&m_check, &FileMatchCheck::checked, this, &frmTransferHistory::showMatch);
    connect(&m_check, &FileMatchCheck::finished, this, &frmTransferHistory::checkDone);
    fitToColumns();
    m_check.start(record);
}

void frmTransferHistory::addFilterRow(QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(LoadText(Text::T1902_Find), this);
    m_edtFind = new QLineEdit(this);
    m_edtFind->setObjectName(QStringLiteral("edtFind"));
    m_edtFind->setClearButtonEnabled(true);
    label->setBuddy(m_edtFind);
    connect(m_edtFind, &QLineEdit::textChanged, &m_filter, &TransferHistoryFilter::setText);
    row->addWidget(label);
    row->addWidget(m_edtFind, 1);
    const auto addBox = [&](const char *name, int all,
                            void (TransferHistoryFilter::*choose)(const QString &)) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->addItem(LoadText(all), QString());
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box, choose] { (m_filter.*choose)(box->currentData().toString()); });
        row->addWidget(box);
        return box;
    };
    m_cboKind = addBox("cboKind", Text::T1903_AllDataKinds, &TransferHistoryFilter::setKind);
    m_cboModel = addBox("cboModel", Text::T1904_AllAnalyzers, &TransferHistoryFilter::setModel);
    m_cboEnding = addBox("cboEnding", Text::T1905_AllEndings, &TransferHistoryFilter::setEnding);
    layout->addLayout(row);
}

void frmTransferHistory::addChoices(const QList<TransferRecordEntry> &entries)
{
    for (const TransferRecordEntry &entry : entries) {
        for (const auto &[box, value] : {std::pair{m_cboKind, entry.kind},
                                         {m_cboModel, entry.model},
                                         {m_cboEnding, entry.ending}}) {
            if (!value.isEmpty() && box->findData(value) < 0)
                box->addItem(value, value);
        }
    }
}

int frmTransferHistory::historyRow(const QModelIndex &index) const
{
    return index.isValid() ? m_filter.mapToSource(index).row() : -1;
}

void frmTransferHistory::showEntries(int first, const QList<TransferRecordEntry> &entries)
{
    m_model.append(first, entries);
    addChoices(entries);
    // Sized once, to the first entries: the window does not jump while the rest come in.
    if (!m_fitted) {
        m_fitted = true;
        fitToColumns();
    }
}

void frmTransferHistory::recordRead(int count)
{
    m_model.recordRead();
    if (count > 0)
        return;
    m_lblSummary->setText(LoadText(Text::T1480_NoTransferHasBeen));
    m_lblSummary->show();
}

// Opens wide enough for every column, within the screen. Long paths and hashes would push how
// a transfer ended out of sight: they are cut in the middle, first the hash, then the device,
// then the folder, on a small screen the other columns too, never narrower than the heading,
// and the whole of each text shows as its tooltip. The file's name takes whatever room is left.
void frmTransferHistory::fitToColumns()
{
    QHeaderView *header = m_tblHistory->horizontalHeader();
    header->setSectionResizeMode(Column::File, QHeaderView::Interactive);
    m_tblHistory->resizeColumnsToContents();
    std::vector<int> wanted;
    std::vector<int> headings;
    for (int column = 0; column < kColumnCount; ++column) {
        wanted.push_back(std::min(m_tblHistory->columnWidth(column), kWidestColumn));
        headings.push_back(header->sectionSizeHint(column));
    }
    const QMargins margins = layout()->contentsMargins();
    const int around = margins.left() + margins.right() + 2 * m_tblHistory->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Some room is left for the window frame.
    const int room = screen()->availableGeometry().width() * 9 / 10;
    const int total = std::accumulate(wanted.begin(), wanted.end(), 0);
    const int width = std::min(std::max(kOpeningWidth, total + around), room);
    const std::vector<int> widths = fitColumnWidths(
        wanted, headings,
        {Column::Sha256, Column::Device, Column::Folder, Column::File, Column::Kind, Column::Model,
         Column::Direction, Column::When, Column::Bytes, Column::Port},
        width - around);
    for (int column = 0; column < kColumnCount; ++column)
        m_tblHistory->setColumnWidth(column, widths[std::size_t(column)]);
    header->setSectionResizeMode(Column::File, QHeaderView::Stretch);
    resize(width, kOpeningHeight);
}

void frmTransferHistory::showMatch(int entry, FileMatchCheck::Match match)
{
    m_model.setMatch(entry, match);
    if (match != FileMatchCheck::Match::Changed || m_changedShown > kChangedNamed)
        return;
    const QString file = NativeName::displayed(m_model.entry(entry).file);
    if (m_changedShown == 0)
        m_lblSummary->setText(LoadText(Text::T1464_FilesThatNoLonger) + QLatin1Char(' ') + file);
    else if (m_changedShown < kChangedNamed)
        m_lblSummary->setText(m_lblSummary->text() + QStringLiteral(", ") + file);
    else
        m_lblSummary->setText(m_lblSummary->text() + QStringLiteral(", ") + QChar(0x2026));
    ++m_changedShown;
    m_lblSummary->show();
}

// A path the record holds that is not absolute is never taken from the working folder.
QString frmTransferHistory::usablePath(int row) const
{
    if (row < 0 || row >= m_model.rowCount())
        return {};
    const QString file = m_model.entryAt(row).file;
    return file.startsWith(QLatin1Char('/')) && !file.contains(QChar(0)) ? file : QString();
}

void frmTransferHistory::rowActivated(int row)
{
    const QString file = usablePath(row);
    if (!file.isEmpty())
        emit fileChosen(file);
}

void frmTransferHistory::showRowMenu(const QPoint &at)
{
    const QString file = usablePath(historyRow(m_tblHistory->indexAt(at)));
    if (file.isEmpty() || !m_openFolder)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuRow"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(LoadText(Text::T1901_OpenFolder)), &QAction::triggered, this,
            [this, file] { m_openFolder(ParentPath(file)); });
    menu->popup(m_tblHistory->viewport()->mapToGlobal(at));
}
