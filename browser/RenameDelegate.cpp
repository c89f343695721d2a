#include "RenameDelegate.h"

#include <QLineEdit>
#include <QTimer>

RenameDelegate::RenameDelegate(Handler handler, QObject *parent)
    : QStyledItemDelegate(parent), m_handler(std::move(handler))
{
}

void RenameDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                  const QModelIndex &index) const
{
    const auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || !m_handler)
        return;
    const QPersistentModelIndex item(index);
    const QString name = line->text();
    QTimer::singleShot(0, this, [this, item, name] {
        if (item.isValid())
            m_handler(item, name);
    });
}
