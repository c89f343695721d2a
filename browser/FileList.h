#pragma once

#include <QWidget>

// The file list of the selected folder, shown in one of four views.
class FileList : public QWidget
{
    Q_OBJECT

public:
    explicit FileList(QWidget *parent = nullptr);
};
