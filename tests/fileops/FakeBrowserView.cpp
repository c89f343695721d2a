#include "FakeBrowserView.h"

#include "core/Paths.h"

QString FakeBrowserView::SelectedListKey() const
{
    return selected >= 0 ? files[selected] : QString();
}

QString FakeBrowserView::SelectedFilePath() const
{
    return FullFilePath(SelectedListKey());
}

bool FakeBrowserView::SelectedFileGone()
{
    if (selected < 0)
        return true;
    if (PathExists(files[selected], 0))
        return false;
    ++goneReports;
    RemoveSelectedItem();
    return true;
}

void FakeBrowserView::RemoveSelectedItem()
{
    if (selected < 0)
        return;
    files.removeAt(selected);
    selected = qMin(selected, static_cast<int>(files.size()) - 1);
}

void FakeBrowserView::showFiles(const QStringList &paths, int row)
{
    files = paths;
    selected = paths.isEmpty() ? -1 : row;
}

void FakeBrowserView::AddFileToList(const QString &path)
{
    files.removeAll(path);
    files.append(path);
    files.sort();
}
