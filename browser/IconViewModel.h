#pragma once

#include <QIdentityProxyModel>

// The file list's rows as the icon views show them: one item a file, its name and picture.
// A list view over the whole model would show only the name column, yet its accessible view
// offers a screen reader every column's cell of each row, the unseen ones too, so each file
// would be read as four items.
class IconViewModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    int columnCount(const QModelIndex &parent = {}) const override;
    // Any cell of a row is its one item, so that a change of any column repaints it.
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
};
