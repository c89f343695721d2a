#include "TextBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kLongLines = 15;
constexpr qsizetype kLongChars = 1000;

} // namespace

TextBox::TextBox(const TextRequest &request, const QPixmap &icon, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(request.title.isEmpty() ? programTitle() : request.title);

    auto *row = new QHBoxLayout;
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setPixmap(icon);
        iconLabel->setAlignment(Qt::AlignTop);
        row->addWidget(iconLabel);
    }
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setPlainText(request.text);
    row->addWidget(m_text, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    m_footnote = new QLabel(request.footnote, this);
    m_footnote->setWordWrap(true);
    m_footnote->setTextFormat(Qt::PlainText);
    m_footnote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_footnote->setVisible(!request.footnote.isEmpty());
    layout->addWidget(m_footnote);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    fitScreen();
}

bool TextBox::isLong(const QString &text)
{
    return text.size() > kLongChars || text.count(QLatin1Char('\n')) >= kLongLines;
}

// About 80 columns by 25 lines, but never more than most of the screen the box opens on.
void TextBox::fitScreen()
{
    const QScreen *screen =
        parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(800, 600);
    const QFontMetrics metrics = m_text->fontMetrics();
    const QSize wanted(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 25);
    const QSize most = available * 9 / 10;
    setMaximumSize(most);
    resize(sizeHint().expandedTo(wanted).boundedTo(most));
}

} // namespace platform
