#pragma once

#include <QSortFilterProxyModel>

// The rows of the transfer history that hold a text in any column and have the chosen data
// kind, analyzer and ending; an empty choice takes every row. The history sorts itself, by
// numbers where a column holds them: a sort asked of the filter goes to it.
class TransferHistoryFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TransferHistoryFilter(QObject *parent = nullptr);

    void setText(const QString &text);
    void setKind(const QString &kind);
    void setModel(const QString &model);
    void setEnding(const QString &ending);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void choose(QString &choice, const QString &value);

    QString m_text;
    QString m_kind;
    QString m_model;
    QString m_ending;
};
