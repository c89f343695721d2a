#include "ToolbarIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

constexpr int kIconSize = 24;
const QColor kInk(0x2b, 0x2b, 0x2b);
const QColor kPaper(0xfa, 0xfa, 0xfa);
const QColor kBlue(0x35, 0x84, 0xe4);
const QColor kGreen(0x2e, 0xa0, 0x43);
const QColor kRed(0xd0, 0x2b, 0x2b);
const QColor kYellow(0xf6, 0xd3, 0x2d);

using Drawing = std::function<void(QPainter &)>;

// A sheet of paper with its top right corner folded.
void drawSheet(QPainter &p, const QRectF &sheet)
{
    const qreal fold = sheet.width() / 3;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(outline);
    p.drawPolyline(QPolygonF{{sheet.right() - fold, sheet.top()},
                             {sheet.right() - fold, sheet.top() + fold},
                             {sheet.right(), sheet.top() + fold}});
}

// A thick arrow from one point to another, filled with a colour and outlined in ink.
void drawArrow(QPainter &p, QPointF from, QPointF to, const QColor &fill)
{
    const QLineF line(from, to);
    const qreal length = line.length();
    QPainterPath arrow;
    arrow.moveTo(0, -2);
    arrow.lineTo(length - 6, -2);
    arrow.lineTo(length - 6, -5.5);
    arrow.lineTo(length, 0);
    arrow.lineTo(length - 6, 5.5);
    arrow.lineTo(length - 6, 2);
    arrow.lineTo(0, 2);
    arrow.closeSubpath();
    p.save();
    p.translate(from);
    p.rotate(-line.angle());
    p.setBrush(fill);
    p.drawPath(arrow);
    p.restore();
}

// The analyzer: a box with a display.
void drawAnalyzer(QPainter &p, const QRectF &box)
{
    p.setBrush(kPaper);
    p.drawRoundedRect(box, 1.5, 1.5);
    p.setBrush(kInk);
    p.drawRect(QRectF(box.left() + 2, box.top() + 2, box.width() - 4, box.height() / 3));
}

void drawSend(QPainter &p)
{
    drawSheet(p, QRectF(2.5, 2.5, 12, 16));
    drawArrow(p, {8, 15}, {22, 15}, kGreen);
}

void drawGet(QPainter &p)
{
    drawAnalyzer(p, QRectF(2.5, 14.5, 19, 7));
    drawArrow(p, {12, 1.5}, {12, 14.5}, kBlue);
}

void drawAbort(QPainter &p)
{
    QPolygonF octagon;
    for (int corner = 0; corner < 8; ++corner) {
        QLineF ray(12, 12, 22, 12);
        ray.setAngle(22.5 + 45 * corner);
        octagon << ray.p2();
    }
    p.setBrush(kRed);
    p.drawPolygon(octagon);
    p.setPen(QPen(kPaper, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(16, 16));
    p.drawLine(QPointF(16, 8), QPointF(8, 16));
}

void drawNew(QPainter &p)
{
    drawSheet(p, QRectF(4.5, 2.5, 14, 19));
    p.setBrush(kYellow);
    QPolygonF star;
    for (int point = 0; point < 10; ++point) {
        QLineF ray(18, 17, point % 2 == 0 ? 23.5 : 20.5, 17);
        ray.setAngle(90 + 36 * point);
        star << ray.p2();
    }
    p.drawPolygon(star);
}

void drawOpen(QPainter &p)
{
    p.setBrush(kYellow.darker(115));
    p.drawPolygon(
        QPolygonF{{2.5, 5.5}, {9.5, 5.5}, {11.5, 7.5}, {20.5, 7.5}, {20.5, 19.5}, {2.5, 19.5}});
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 4.5, 13, 9));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF{{5.5, 10.5}, {23, 10.5}, {20.5, 19.5}, {2.5, 19.5}});
}

void drawPrint(QPainter &p)
{
    drawSheet(p, QRectF(6.5, 2.5, 11, 10));
    p.setBrush(kPaper.darker(125));
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 15.5, 11, 6));
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(18.5, 12.5), 1, 1);
}

// The viewer of readings: a chart with a rising line.
void drawMendalo(QPainter &p)
{
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 3.5, 19, 17));
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{{5, 17}, {9, 11}, {13, 14}, {19, 6}});
}

void drawCopy(QPainter &p)
{
    drawSheet(p, QRectF(2.5, 2.5, 11, 14));
    drawSheet(p, QRectF(9.5, 7.5, 11, 14));
}

void drawPaste(QPainter &p)
{
    p.setBrush(kYellow.darker(140));
    p.drawRoundedRect(QRectF(3.5, 3.5, 14, 18), 1.5, 1.5);
    p.setBrush(kPaper.darker(125));
    p.drawRect(QRectF(7.5, 1.5, 6, 4));
    drawSheet(p, QRectF(10.5, 9.5, 10, 12));
}

void drawDelete(QPainter &p)
{
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 6.5, 13, 15));
    p.drawRect(QRectF(3.5, 3.5, 17, 3));
    p.drawRect(QRectF(9.5, 1.5, 5, 2));
    p.setPen(QPen(kRed, 1.5));
    for (const qreal x : {9.0, 12.0, 15.0})
        p.drawLine(QPointF(x, 9), QPointF(x, 19));
}

void drawHelp(QPainter &p)
{
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setPen(kPaper);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

// Small framed squares on a grid, as a file list shows icons.
void drawIconGrid(QPainter &painter, int cells, qreal cellSize)
{
    const qreal step = (kIconSize - 4.0) / cells;
    painter.setBrush(kPaper);
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column)
            painter.drawRect(QRectF(2.5 + column * step, 2.5 + row * step, cellSize, cellSize));
    }
}

// Rows of a small square and a bar on a light card; details add two more columns of bars.
void drawRows(QPainter &painter, bool details)
{
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(1.5, 1.5, 21, 21));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    for (int row = 0; row < 4; ++row) {
        const qreal y = 4 + row * 4.5;
        painter.drawRect(QRectF(4, y, 3, 3));
        painter.drawRect(QRectF(9, y + 0.5, details ? 5 : 11, 2));
        if (details) {
            painter.drawRect(QRectF(15.5, y + 0.5, 1.5, 2));
            painter.drawRect(QRectF(18.5, y + 0.5, 1.5, 2));
        }
    }
}

QIcon drawnIcon(const Drawing &draw)
{
    // Twice the size for screens scaled by two; Qt scales it down for the rest.
    QPixmap pixmap(kIconSize * 2, kIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon ToolbarIcon(const QString &key)
{
    static const QHash<QString, Drawing> drawings{
        {QStringLiteral("Send"), drawSend},
        {QStringLiteral("Get"), drawGet},
        {QStringLiteral("Abort"), drawAbort},
        {QStringLiteral("New"), drawNew},
        {QStringLiteral("Open"), drawOpen},
        {QStringLiteral("Print"), drawPrint},
        {QStringLiteral("Mendalo"), drawMendalo},
        {QStringLiteral("Copy"), drawCopy},
        {QStringLiteral("Paste"), drawPaste},
        {QStringLiteral("Delete"), drawDelete},
        {QStringLiteral("Help"), drawHelp},
        {QStringLiteral("View Large Icons"), [](QPainter &p) { drawIconGrid(p, 2, 8); }},
        {QStringLiteral("View Small Icons"), [](QPainter &p) { drawIconGrid(p, 3, 4.5); }},
        {QStringLiteral("View List"), [](QPainter &p) { drawRows(p, false); }},
        {QStringLiteral("View Details"), [](QPainter &p) { drawRows(p, true); }},
    };
    const auto drawing = drawings.constFind(key);
    return drawing == drawings.constEnd() ? QIcon() : drawnIcon(*drawing);
}
