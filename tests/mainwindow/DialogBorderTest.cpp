// The route wizard and the options dialog have fixed borders. Under a window manager that still
// offers to minimize or fullscreen every dialog (openbox), such a request is undone, so the
// window its owner waits for never vanishes, and its size stays the design's.
#include "IdleOptionsHooks.h"
#include "support/DesktopProgram.h"
#include "support/ScriptedPrompt.h"

#include "route/frmRouteBuild.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString windowId(const QWidget &window)
{
    return QString::number(window.winId());
}

QString property(const QWidget &window, const char *name)
{
    return outputOf(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), windowId(window), QLatin1String(name)});
}

// The window manager has taken the window in once it says what may be done with it.
bool managed(const QWidget &window)
{
    return QTest::qWaitFor(
        [&] { return property(window, "_NET_WM_ALLOWED_ACTIONS").contains(QLatin1String("=")); },
        10000);
}

struct Dialog
{
    const char *name;
    std::function<std::unique_ptr<QWidget>(QWidget *owner)> open;
};

void PrintTo(const Dialog &dialog, std::ostream *out)
{
    *out << dialog.name;
}

class DialogBorders : public ::testing::TestWithParam<Dialog>
{
protected:
    ScriptedPrompt m_prompt;
};

TEST_P(DialogBorders, MinimizeAndFullscreenAreUndoneAndTheSizeStays)
{
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, kExposeMs));
    const std::unique_ptr<QWidget> dialog = GetParam().open(&owner);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), kExposeMs));
    ASSERT_TRUE(managed(*dialog));
    const QSize size = dialog->size();

    const QString actions = property(*dialog, "_NET_WM_ALLOWED_ACTIONS");
    for (const char *refused :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(actions.contains(QLatin1String(refused))) << refused;

    const QStringList requests[] = {
        {QStringLiteral("windowminimize"), windowId(*dialog)},
        {QStringLiteral("windowstate"), QStringLiteral("--add"), QStringLiteral("FULLSCREEN"),
         windowId(*dialog)},
        {QStringLiteral("windowsize"), windowId(*dialog), QStringLiteral("1000"),
         QStringLiteral("900")},
    };
    for (const QStringList &request : requests) {
        SCOPED_TRACE(request.first().toStdString());
        outputOf(QStringLiteral("xdotool"), request);
        // Whatever the window manager did arrives first; the dialog then answers it.
        QTest::qWait(300);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QString state = property(*dialog, "_NET_WM_STATE");
                return dialog->isVisible() && !dialog->isMinimized() &&
                       !state.contains(QLatin1String("_NET_WM_STATE_HIDDEN")) &&
                       !state.contains(QLatin1String("_NET_WM_STATE_FULLSCREEN")) &&
                       dialog->size() == size;
            },
            15000))
            << property(*dialog, "_NET_WM_STATE").toStdString() << " " << dialog->width() << "x"
            << dialog->height();
    }
}

INSTANTIATE_TEST_SUITE_P(
    , DialogBorders,
    ::testing::Values(Dialog{"RouteWizard",
                             [](QWidget *owner) -> std::unique_ptr<QWidget> {
                                 return std::make_unique<route::frmRouteBuild>(owner);
                             }},
                      Dialog{"Options",
                             [](QWidget *owner) -> std::unique_ptr<QWidget> {
                                 return std::make_unique<frmOptions>(idleOptionsHooks(), owner);
                             }}),
    [](const ::testing::TestParamInfo<Dialog> &test) { return std::string(test.param.name); });

} // namespace
