#include "RouteFixtures.h"

using route::DisplayValue;

void fillField(route::RouteTemplate &t, int slot, const QString &type, const QString &width,
               const QString &label, bool editable)
{
    if (slot > 0)
        t.chooseType(slot, type);
    t.setEditable(slot, editable);
    t.setWidthText(slot, width);
    t.leaveWidth(slot);
    t.setLabelText(slot, label);
    t.leaveLabel(slot);
}

void addItems(route::RouteTemplate &t, int index, const QStringList &items)
{
    t.selectPickList(index);
    for (const QString &item : items) {
        t.setItemEntry(item);
        t.addItem();
    }
}

void placeField(route::RouteTemplate &t, int row, const QString &field, const QString &line,
                const QString &start, const QString &length, bool rightJustified)
{
    t.chooseDisplayField(row, field);
    t.setDisplayText(row, DisplayValue::Line, line);
    t.setDisplayText(row, DisplayValue::Start, start);
    t.setDisplayText(row, DisplayValue::Length, length);
    t.setRightJustified(row, rightJustified);
}

void buildWorkedExample(route::RouteTemplate &t)
{
    t.setRunId(QStringLiteral("42"));
    fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("6"), QStringLiteral("Tag"));
    fillField(t, 1, QStringLiteral("String"), QStringLiteral("8"), QStringLiteral("Area"), false);
    fillField(t, 2, QStringLiteral("Pick List"), QStringLiteral("6"), QStringLiteral("Unit"));
    fillField(t, 3, QStringLiteral("Leak Rate"), QStringLiteral("5"), QStringLiteral("LeakRate"));
    t.setCommentIncluded(true);
    t.setCommentWidth(QStringLiteral("20"));
    t.leaveCommentWidth();
    t.leaveCommentLabel();
    addItems(t, 0, {QStringLiteral("Valve"), QStringLiteral("Pump")});
    addItems(t, 2, {QStringLiteral("A1"), QStringLiteral("B2")});
    placeField(t, 0, QStringLiteral("Tag"), QStringLiteral("1"), QStringLiteral("1"),
               QStringLiteral("6"));
    placeField(t, 1, QStringLiteral("Area"), QStringLiteral("1"), QStringLiteral("11"),
               QStringLiteral("5"), true);
    placeField(t, 2, QStringLiteral("LeakRate"), QStringLiteral("2"), QStringLiteral("1"),
               QStringLiteral("5"));
}

QByteArray workedExampleFile()
{
    return "ROUTE DATABASE\r\n"
           "VER= 1.00\r\n"
           "RUN ID=0042\r\n"
           "\r\n"
           "ROUTE FIELDS\r\n"
           "------------\r\n"
           "T 6 Tag\r\n"
           "SX 8 Area\r\n"
           "P 6 Unit\r\n"
           "L 5 LeakRate\r\n"
           "C 20 Comment\r\n"
           "\r\n"
           "PICKLISTS\r\n"
           "---------\r\n"
           "LABEL=LeakSource\r\n"
           "Valve\r\n"
           "Pump\r\n"
           "LABEL=Unit\r\n"
           "A1\r\n"
           "B2\r\n"
           "\r\n"
           "DISPLAY\r\n"
           "-------\r\n"
           "Tag 1 1 6\r\n"
           "Area 1 11 -5\r\n"
           "LeakRate 2 1 5\r\n"
           "\r\n"
           " Tag     Area    Unit  LeakR \r\n"
           "------ -------- ------ ----- \r\n"
           "XXXXXX XXXXXXXX XXXXXX 00000 \r\n"
           "\r\n"
           "END\r\n";
}
