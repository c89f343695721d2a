#include "PathLabel.h"

#include <algorithm>

namespace {

// A zero-width space: a place where the line may break, invisible otherwise.
constexpr QChar kBreakOpportunity(0x200B);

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
    QString shown = path;
    shown.replace(QLatin1Char('/'), QStringLiteral("/") + kBreakOpportunity);
    setText(shown);
}

int PathLabel::wrappedHeight(int width) const
{
    return std::max(heightForWidth(width), fontMetrics().height());
}
