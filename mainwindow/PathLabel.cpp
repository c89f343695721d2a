#include "PathLabel.h"

#include "core/Paths.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A zero-width space: a place where the line may break, invisible otherwise.
constexpr QChar kBreakOpportunity(0x200B);
// Names up to this length break only at the "/" around them; any line holds them whole.
constexpr qsizetype kLongName = 24;
// No file has a longer path (PATH_MAX). A settings file may still hold megabytes here, which
// would take minutes to lay out: such a text is shown by its start and its end.
constexpr qsizetype kLongestPath = 4096;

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
    setFocusPolicy(Qt::StrongFocus);
}

void PathLabel::setPath(const QString &path)
{
    m_path = path;
    setText(shownText(path));
    // A reader says the path as it is, without the places where the line may break.
    setAccessibleName(ShownName(path));
}

QString PathLabel::shownText(const QString &path)
{
    QStringList names = MiddleElided(ShownName(path), kLongestPath).split(QLatin1Char('/'));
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

// Copy here is the path's text, not the file that Edit > Copy puts on the clipboard.
bool PathLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void PathLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (!m_path.isEmpty())
            QGuiApplication::clipboard()->setText(ShownName(m_path));
        return;
    }
    QLabel::keyPressEvent(event);
}
