#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>

// Hands the name typed in place to a handler instead of writing it into the model: the handler
// renames on disk and updates the item, or leaves the old text when the change is refused.
// The handler runs once the editor has closed, so its message boxes and the refresh that
// follows a rename never run inside the editor's commit.
class RenameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QPersistentModelIndex &index, const QString &name)>;

    explicit RenameDelegate(Handler handler, QObject *parent = nullptr);

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    Handler m_handler;
};
