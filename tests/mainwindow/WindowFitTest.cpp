// Every window at the screen's DPI, as the user reads it: each text whole, each control inside
// its page, and no text running into what stands beside it. The build runs these tests at 96,
// 120, 144 and 192 DPI.
#include "IdleOptionsHooks.h"
#include "help/HelpFixture.h"
#include "support/Controls.h"
#include "support/ScriptedPrompt.h"
#include "support/TextContrast.h"

#include "help/Help.h"
#include "help/HelpWindow.h"
#include "help/frmAbout.h"
#include "mainwindow/frmMain.h"
#include "route/frmRouteBuild.h"
#include "transfer/frmTransferHistory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString nameOf(const QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return QStringLiteral("label \"%1\"").arg(label->text());
    return QString::fromLatin1(widget->metaObject()->className());
}

// The text a control shows, or "" for one that shows none.
QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    return {};
}

// The width the control gives its text, and the width the text needs at the control's font.
std::pair<int, int> textRoom(const QWidget *widget)
{
    const QString text = QString(textOf(widget)).remove(QLatin1Char('&'));
    const int needed = widget->fontMetrics().horizontalAdvance(text);
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return {label->contentsRect().width(), label->wordWrap() ? 0 : needed};
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        return {button->style()->subElementRect(contents, &option, button).width(), needed};
    }
    return {widget->width(), needed};
}

// What is wrong with the controls placed directly on container: the window, a page, a frame.
// On a page they keep margin pixels from its edges.
QStringList misfits(const QWidget *container, int margin,
                    const QList<const QWidget *> &covered = {})
{
    QStringList problems;
    QList<const QWidget *> shown;
    for (const QObject *child : container->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && widget->isVisible() && !widget->isWindow() && !covered.contains(widget))
            shown.append(widget);
    }
    for (const QWidget *widget : shown) {
        const QString name = nameOf(widget);
        const QRect place = widget->geometry();
        if (!container->rect().adjusted(margin, margin, -margin, -margin).contains(place))
            problems << QStringLiteral("%1 at %2,%3 %4x%5 reaches the edge of its page of %6x%7")
                            .arg(name)
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())
                            .arg(container->width())
                            .arg(container->height());
        const auto [room, needed] = textRoom(widget);
        if (!textOf(widget).isEmpty() && room < needed)
            problems << QStringLiteral("%1 cuts its text: %2 of %3 pixels")
                            .arg(name)
                            .arg(room)
                            .arg(needed);
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                problems << name + QStringLiteral(" cuts its last lines");
            else if (label->height() < label->fontMetrics().height())
                problems << name + QStringLiteral(" is lower than its text");
        }
        if (textOf(widget).isEmpty())
            continue;
        // A text keeps a pixel's distance from whatever stands beside it.
        for (const QWidget *other : shown) {
            if (other != widget &&
                widget->geometry().adjusted(-1, 0, 1, 0).intersects(other->geometry()))
                problems << name + QStringLiteral(" runs into ") + nameOf(other);
        }
    }
    return problems;
}

class WindowFit : public ::testing::Test
{
protected:
    static std::string dpi(const QWidget &window)
    {
        return QStringLiteral("%1 logical DPI, device pixel ratio %2")
            .arg(window.logicalDpiX())
            .arg(window.devicePixelRatioF())
            .toStdString();
    }

    ScriptedPrompt m_prompt;
};

TEST_F(WindowFit, RouteWizardPages)
{
    route::frmRouteBuild wizard;
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    SCOPED_TRACE(dpi(wizard));
    EXPECT_EQ(misfits(&wizard, 0), QStringList());
    auto *tabs = child<QTabWidget>(wizard, "SSTab1");
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        EXPECT_EQ(misfits(tabs->widget(page), 1), QStringList())
            << tabs->tabText(page).toStdString();
    }
}

TEST_F(WindowFit, OptionsDialog)
{
    frmOptions dialog(idleOptionsHooks(), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    SCOPED_TRACE(dpi(dialog));
    EXPECT_EQ(misfits(&dialog, 1), QStringList());
    for (const char *frame : {"fraFile", "fraAnalyzer"})
        EXPECT_EQ(misfits(child<QGroupBox>(dialog, QLatin1String(frame)), 1), QStringList())
            << frame;
}

TEST_F(WindowFit, MainWindow)
{
    frmMain window;
    window.startUp();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SCOPED_TRACE(dpi(window));
    // The two folder buttons lie under the toolbar by design; only their access keys are used.
    EXPECT_EQ(misfits(window.centralWidget(), 0,
                      {child<QPushButton>(window, "cmdDesktop"),
                       child<QPushButton>(window, "cmdMyDocuments")}),
              QStringList());
    EXPECT_EQ(misfits(child<QFrame>(window, "picFile"), 0), QStringList());
}

// Under a dark theme every window reads: each text of it against what it is drawn on, in its
// picture. The wizard's pages, with checks passed and failed, are read in its own tests.
TEST_F(WindowFit, EveryWindowReadsUnderADarkPalette)
{
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&light] { QApplication::setPalette(light); });
    QApplication::setPalette(darkPalette());
    QTemporaryDir folder;
    const QString help = folder.filePath(QString::fromLatin1(Help::kHelpFolderName));
    ASSERT_TRUE(QDir().mkpath(help));
    writeSampleHelp(help);

    frmMain window;
    window.startUp();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Help::Init({folder.path()});
    ASSERT_TRUE(Help::Show(0, Help::HH_DISPLAY_TOC));
    frmOptions options(idleOptionsHooks(), &window);
    frmAbout about(&window);
    frmTransferHistory history(
        TransferRecord(folder.filePath(QStringLiteral("transfers.log"))), [](const QString &) {},
        &window);
    QWidget *windows[] = {&window, Help::Window(), &options, &about, &history};
    for (QWidget *shown : windows) {
        SCOPED_TRACE(shown->objectName().toStdString());
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        EXPECT_EQ(poorlyReadTexts(*shown), QStringList());
        if (const QByteArray shots = qgetenv("KZ_DESKTOP_SHOTS"); !shots.isEmpty())
            shown->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/dark-") +
                               shown->objectName() + QStringLiteral(".png"));
    }
    delete Help::Window();
}

} // namespace
