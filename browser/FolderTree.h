#pragma once

#include <QTreeWidget>

// The folder tree beside the file list: one root per mounted volume, folders loaded lazily.
class FolderTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FolderTree(QWidget *parent = nullptr);
};
