#include "FileList.h"

FileList::FileList(QWidget *parent) : QWidget(parent) {}
