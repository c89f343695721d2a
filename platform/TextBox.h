#pragma once

#include "Prompt.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPlainTextEdit;

namespace platform {

// A box for a text that may be long, such as a transfer's error log: the text scrolls in a
// read-only pane, a footnote may say where the whole of it is, and the box never grows beyond
// the screen, however long the text.
class TextBox : public QDialog
{
    Q_OBJECT

public:
    // icon: shown beside the text; a null pixmap shows none.
    TextBox(const TextRequest &request, const QPixmap &icon, QWidget *parent = nullptr);

    // Whether a message box would grow too big for the text.
    static bool isLong(const QString &text);

    QPlainTextEdit *textPane() const { return m_text; }
    QLabel *footnote() const { return m_footnote; }

private:
    void fitScreen();

    QPlainTextEdit *m_text = nullptr;
    QLabel *m_footnote = nullptr;
};

} // namespace platform
