#include "TextBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kLongLines = 15;
constexpr qsizetype kLongChars = 1000;

QStyle::StandardPixmap iconPixmap(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Information:
    case MessageIcon::None:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

TextBox::TextBox(const TextRequest &request, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(request.title.isEmpty() ? programTitle() : request.title);

    auto *row = new QHBoxLayout;
    if (request.icon != MessageIcon::None) {
        auto *icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(iconPixmap(request.icon), nullptr, this).pixmap(side));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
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
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(800, 600);
    const QFontMetrics metrics = m_text->fontMetrics();
    const QSize wanted(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 25);
    const QSize most = available * 9 / 10;
    setMaximumSize(most);
    resize(sizeHint().expandedTo(wanted).boundedTo(most));
}

} // namespace platform
