#include "PathLabel.h"

#include "platform/NativeName.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A zero-width space: a place where the line may break, invisible otherwise.
constexpr QChar kBreakOpportunity(0x200B);
// Names up to this length break only at the "/" around them; any line holds them whole.
constexpr qsizetype kLongName = 24;

// A line feed or another control character in a name, shown as its symbol (U+2400 block), so
// the name stays on its line and the character can be seen.
QString withVisibleControls(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return text;
}

// The name with a break opportunity after each character as the user sees characters (a
// letter with its accents, a pair of surrogates), never inside one.
QString breakableAnywhere(const QString &name)
{
    QString result;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    while (characters.toNextBoundary() > 0) {
        const qsizetype end = characters.position();
        result += QStringView(name).mid(start, end - start);
        if (end < name.size())
            result += kBreakOpportunity;
        start = end;
    }
    return result;
}

} // namespace

PathLabel::PathLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PathLabel::setPath(const QString &path)
{
    m_path = path;
    setText(shownText(path));
}

QString PathLabel::shownText(const QString &path)
{
    QStringList names = withVisibleControls(NativeName::displayed(path)).split(QLatin1Char('/'));
    for (QString &name : names) {
        if (name.size() > kLongName)
            name = breakableAnywhere(name);
    }
    return names.join(QStringLiteral("/") + kBreakOpportunity);
}

int PathLabel::wrappedHeight(int width) const
{
    return std::max(heightForWidth(width), fontMetrics().height());
}
