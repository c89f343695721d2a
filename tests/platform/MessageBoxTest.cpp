#include "platform/WidgetPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The box as it is shown: its width and its title's, then OK.
struct Shown
{
    int width = 0;
    int screenWidth = 0;
    int titleWidth = 0;
};

Shown showBox(const QString &title, const QString &text)
{
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QFont bold = box->font();
        bold.setBold(true);
        shown = {box->width(), box->screen()->availableGeometry().width(),
                 QFontMetrics(bold).horizontalAdvance(box->windowTitle())};
        box->button(QMessageBox::Ok)->click();
    });
    platform::WidgetPrompt prompt;
    prompt.message(platform::MessageIcon::Critical, platform::MessageButtons::Ok, text, title);
    return shown;
}

// The window manager cuts a title wider than its box: a short box is widened to its title,
// a long title never makes a box wider than the screen.
TEST(MessageBox, IsAtLeastAsWideAsItsTitleAndNoWiderThanTheScreen)
{
    const QString titles[] = {QStringLiteral("Run-time error in Config.GetSettings"),
                              QStringLiteral("Errors During Transfer"),
                              QStringLiteral("Error in Opening the File with Mendalo")};
    for (const QString &title : titles) {
        const Shown shown = showBox(title, QStringLiteral("Error 6:\r\nOverflow"));
        ASSERT_GT(shown.width, 0) << title.toStdString();
        // Beside the title, a title bar holds the window's icon and three buttons.
        constexpr int kTitleBarButtonsAtTheLeast = 4 * 20;
        EXPECT_GE(shown.width, shown.titleWidth + kTitleBarButtonsAtTheLeast)
            << title.toStdString();
    }
    const Shown endless = showBox(QString(400, QLatin1Char('W')), QStringLiteral("Overflow"));
    ASSERT_GT(endless.width, 0);
    EXPECT_LE(endless.width, endless.screenWidth);
}

} // namespace
