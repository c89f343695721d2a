#pragma once

#include <QLabel>

// Shows a file's full path on as many lines as the width needs. A path has few blanks, so the
// label may break it after any "/" as well.
class PathLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PathLabel(QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }
    // The height the label needs at that width: at least one line, even when empty.
    int wrappedHeight(int width) const;

private:
    QString m_path;
};
