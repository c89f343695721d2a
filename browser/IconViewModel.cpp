#include "IconViewModel.h"

int IconViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QModelIndex IconViewModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return QIdentityProxyModel::mapFromSource(sourceIndex.siblingAtColumn(0));
}
