#include "platform/WidgetPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <QDialog>
#include <QEventLoop>

#include <deque>
#include <functional>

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

// Runs body from the event loop, as a command runs in the program.
void fromEventLoop(const std::function<void()> &body)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        body();
        loop.quit();
    });
    loop.exec();
}

// From the event loop, a box that asks nothing is shown without waiting for it, modal over the
// whole program; a question waits for the answer its caller needs, and so does a box that
// must be read before the program ends.
TEST(MessageBox, OnlyABoxThatAsksNothingIsShownWithoutWaiting)
{
    const struct
    {
        platform::MessageButtons buttons;
        bool waitForClose;
        bool waits;
    } cases[] = {
        {platform::MessageButtons::Ok, false, false},
        {platform::MessageButtons::Ok, true, true},
        {platform::MessageButtons::YesNo, false, true},
        {platform::MessageButtons::RetryCancel, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + c.waitForClose);
        bool returned = false;
        bool shown = false;
        bool returnedWhileShown = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || shown)
                return;
            shown = true;
            returnedWhileShown = returned;
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            box->buttons().first()->click();
        });
        answer.start(10);
        platform::WidgetPrompt prompt;
        platform::MessageRequest request;
        request.buttons = c.buttons;
        request.text = QStringLiteral("Overflow");
        request.waitForClose = c.waitForClose;
        fromEventLoop([&] {
            prompt.ask(request);
            returned = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }));
        EXPECT_EQ(returnedWhileShown, !c.waits);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A box that does not wait belongs to the window the dialog that raised it belongs to, so that
// it stays when the dialog closes right after; the end of a session closes it.
TEST(MessageBox, ABoxThatDoesNotWaitOutlivesTheDialogThatRaisedIt)
{
    QWidget main;
    main.show();
    auto *dialog = new QDialog(&main);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    platform::WidgetPrompt prompt;
    QPointer<QMessageBox> box;
    fromEventLoop([&] {
        EXPECT_EQ(prompt.message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                                 QStringLiteral("The port does not open")),
                  platform::Answer::Ok);
        box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        delete dialog;
    });
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), &main);
    platform::WidgetPrompt::cancelOpenWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

// Runs the save dialog of the prompt in folder, and answers each window it brings up in turn:
// a step acts once the window it expects is the modal one.
std::optional<QString> saveAnswering(const QString &folder,
                                     std::deque<std::function<bool(QWidget *)>> steps)
{
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&steps] {
        if (!steps.empty() && steps.front()(QApplication::activeModalWidget()))
            steps.pop_front();
    });
    ticks.start(10);
    platform::WidgetPrompt prompt;
    platform::SaveFileRequest request;
    request.title = QStringLiteral("Save As");
    request.startFolder = folder;
    return prompt.saveFile(request);
}

std::function<bool(QWidget *)> typeName(const QString &name)
{
    return [name](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        if (!dialog)
            return false;
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    };
}

std::function<bool(QWidget *)> answerBox(QMessageBox::StandardButton button)
{
    return [button](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box)
            return false;
        box->button(button)->click();
        return true;
    };
}

// Qt's dialog reads a typed name with '"' as a list of quoted names: q"r.txt would be saved as
// r.txt. The name is taken as typed, and replacing a file of that name is asked first.
TEST(SaveDialog, ANameIsTakenAsTypedQuotesIncluded)
{
    QTemporaryDir folder;
    for (const QString &name : {QStringLiteral("q\"r.txt"), QStringLiteral("\"quoted\".txt"),
                                QStringLiteral("plain.txt")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(saveAnswering(folder.path(), {typeName(name)}), folder.filePath(name));
    }

    const QString taken = folder.filePath(QStringLiteral("a\"b.txt"));
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto cancel = [](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        if (dialog)
            dialog->reject();
        return dialog != nullptr;
    };
    EXPECT_EQ(saveAnswering(folder.path(), {typeName(QStringLiteral("a\"b.txt")),
                                            answerBox(QMessageBox::No), cancel}),
              std::nullopt);
    EXPECT_EQ(saveAnswering(folder.path(),
                            {typeName(QStringLiteral("a\"b.txt")), answerBox(QMessageBox::Yes)}),
              taken);
}

} // namespace
