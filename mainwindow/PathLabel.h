#pragma once

#include <QLabel>

// Shows a file's full path on as many lines as the width needs. A path has few blanks, so the
// label may break it after any "/" as well, and inside a long name (which may have no blank at
// all) after any character, so the whole path stays in view. The path shows as ShownName has
// it: bytes that are not UTF-8 as U+FFFD, a line feed in a name as a return arrow. With the
// focus, Ctrl+C copies the path as shown, as text.
class PathLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PathLabel(QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }
    // The path as the label shows it, the places where it may break included.
    static QString shownText(const QString &path);
    // The height the label needs at that width: at least one line, even when empty.
    int wrappedHeight(int width) const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_path;
};
