#include "TransferHistoryFilter.h"

#include "transfer/TransferHistoryModel.h"

TransferHistoryFilter::TransferHistoryFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void TransferHistoryFilter::setText(const QString &text)
{
    choose(m_text, text);
}

void TransferHistoryFilter::setKind(const QString &kind)
{
    choose(m_kind, kind);
}

void TransferHistoryFilter::setModel(const QString &model)
{
    choose(m_model, model);
}

void TransferHistoryFilter::setEnding(const QString &ending)
{
    choose(m_ending, ending);
}

void TransferHistoryFilter::sort(int column, Qt::SortOrder order)
{
    if (sourceModel())
        sourceModel()->sort(column, order);
}

void TransferHistoryFilter::choose(QString &choice, const QString &value)
{
    if (choice == value)
        return;
    choice = value;
    invalidateFilter();
}

// The text is looked for in what each column shows and in the file's whole path.
bool TransferHistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    using Column = TransferHistoryModel::Column;
    const QAbstractItemModel *history = sourceModel();
    const auto shown = [&](int column, int role = Qt::DisplayRole) {
        return history->data(history->index(sourceRow, column, sourceParent), role).toString();
    };
    if ((!m_kind.isEmpty() && shown(Column::Kind) != m_kind) ||
        (!m_model.isEmpty() && shown(Column::Model) != m_model) ||
        (!m_ending.isEmpty() && shown(Column::Ending) != m_ending))
        return false;
    if (m_text.isEmpty() ||
        shown(Column::File, Qt::ToolTipRole).contains(m_text, Qt::CaseInsensitive))
        return true;
    for (int column = 0; column < TransferHistoryModel::kColumnCount; ++column) {
        if (shown(column).contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
