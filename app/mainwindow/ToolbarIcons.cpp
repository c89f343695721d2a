#include "ToolbarIcons.h"

#include "platform/IconTheme.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <functional>

namespace {

constexpr int kIconSize = 24;
const QColor kInk(0x3c, 0x3c, 0x3c);
const QColor kPaper(0xfa, 0xfa, 0xfa);

// Small framed squares on a grid, as a file list shows icons.
void drawIconGrid(QPainter &painter, int cells, int cellSize)
{
    const int step = (kIconSize - 2) / cells;
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const QRect cell(2 + column * step, 2 + row * step, cellSize, cellSize);
            painter.fillRect(cell, kPaper);
            painter.drawRect(cell);
        }
    }
}

// Rows of a small square followed by a line; details add two more columns of lines.
void drawRows(QPainter &painter, bool details)
{
    for (int row = 0; row < 4; ++row) {
        const int y = 3 + row * 5;
        painter.fillRect(QRect(2, y, 3, 3), kInk);
        painter.drawLine(7, y + 1, details ? 11 : 21, y + 1);
        if (details) {
            painter.drawLine(14, y + 1, 16, y + 1);
            painter.drawLine(19, y + 1, 21, y + 1);
        }
    }
}

QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(kInk, 1));
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon ToolbarIcon(const QString &key)
{
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("Send"), QStringLiteral("document-send")},
        {QStringLiteral("Get"), QStringLiteral("go-down")},
        {QStringLiteral("Abort"), QStringLiteral("process-stop")},
        {QStringLiteral("New"), QStringLiteral("document-new")},
        {QStringLiteral("Open"), QStringLiteral("document-open")},
        {QStringLiteral("Print"), QStringLiteral("document-print")},
        {QStringLiteral("Mendalo"), QStringLiteral("applications-science")},
        {QStringLiteral("Copy"), QStringLiteral("edit-copy")},
        {QStringLiteral("Paste"), QStringLiteral("edit-paste")},
        {QStringLiteral("Delete"), QStringLiteral("edit-delete")},
        {QStringLiteral("Help"), QStringLiteral("help-contents")},
    };
    if (key == QStringLiteral("View Large Icons"))
        return drawnIcon([](QPainter &p) { drawIconGrid(p, 2, 8); });
    if (key == QStringLiteral("View Small Icons"))
        return drawnIcon([](QPainter &p) { drawIconGrid(p, 3, 4); });
    if (key == QStringLiteral("View List"))
        return drawnIcon([](QPainter &p) { drawRows(p, false); });
    if (key == QStringLiteral("View Details"))
        return drawnIcon([](QPainter &p) { drawRows(p, true); });
    return platform::themeIcon(themeNames.value(key));
}
