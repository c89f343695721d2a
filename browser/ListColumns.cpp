#include "ListColumns.h"

#include <QLocale>

namespace browser {

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
} // namespace

QString sortSizeText(qint64 size)
{
    return QStringLiteral("%1").arg(size, 12, 10, QLatin1Char('0'));
}

QString sortDateText(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const double days = static_cast<double>(kDayZero.daysTo(local.date())) +
                        local.time().msecsSinceStartOfDay() / 1000.0 / kSecondsPerDay;
    return QString::number(days, 'g', 15);
}

QString modifiedText(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const QLocale locale = QLocale::system();
    QString date = locale.toString(local.date(), QLocale::ShortFormat);
    if (local.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(local.time(), QLocale::ShortFormat);
}

int sortColumnForHeader(int section)
{
    switch (section) {
    case 1:
        return SortSizeColumn;
    case 2:
        return TypeColumn;
    case 3:
        return SortDateColumn;
    default:
        return NameColumn;
    }
}

int headerForSortColumn(int column)
{
    switch (column) {
    case SortSizeColumn:
        return SizeColumn;
    case SortDateColumn:
        return ModifiedColumn;
    default:
        return column;
    }
}

void SortState::headerClicked(int section)
{
    const int clicked = sortColumnForHeader(section);
    if (clicked == column) {
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        return;
    }
    column = clicked;
    order = Qt::AscendingOrder;
}

} // namespace browser
