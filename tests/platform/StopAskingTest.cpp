#include "platform/Prompt.h"
#include "platform/WidgetDefaults.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every modal window that shows, while the guard lives; each is closed at once, so a window
// that should never have shown costs the test nothing but its failure.
class ShownWindows
{
public:
    ShownWindows()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                titles << modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start(10);
    }
    QStringList titles;

private:
    QTimer m_timer;
};

// Runs once the modal window of that class is up, then no more.
template <class Window> void whenShown(std::function<void(Window *)> action)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            action(window);
        }
    });
    poll->start(5);
}

// The session ends while the Save dialog asks whether to create the file it was given: the
// question and the dialog close as cancelled, the dialog does not come back for another name,
// and what is asked from then on gets its cancelling answer without a window.
TEST(StopAsking, OpenWindowsCloseAsCancelledAndLaterQuestionsShowNothing)
{
    QTemporaryDir folder;
    platform::SaveFileRequest request;
    request.title = QStringLiteral("Save Logged Data");
    request.startFolder = folder.path();
    request.createPrompt = true;
    bool progressCancelled = false;
    std::unique_ptr<platform::ProgressWindow> progress;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        progress = platform::prompt().showProgress({{}, {}, [&] { progressCancelled = true; }});
        whenShown<QMessageBox>([](QMessageBox *) {
            platform::stopAsking();
            platform::cancelOpenPrompts();
        });
        dialog->selectFile(folder.filePath(QStringLiteral("new.txt")));
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(platform::prompt().saveFile(request), std::nullopt);
    EXPECT_TRUE(progressCancelled);
    EXPECT_TRUE(platform::askingStopped());

    const ShownWindows shown;
    using platform::MessageButtons;
    const struct
    {
        MessageButtons buttons;
        platform::Answer answer;
    } questions[] = {
        {MessageButtons::Ok, platform::Answer::Ok},
        {MessageButtons::OkCancel, platform::Answer::Cancel},
        {MessageButtons::YesNo, platform::Answer::No},
        {MessageButtons::YesNoCancel, platform::Answer::Cancel},
        {MessageButtons::RetryCancel, platform::Answer::Cancel},
    };
    for (const auto &question : questions)
        EXPECT_EQ(platform::prompt().message(platform::MessageIcon::Question, question.buttons,
                                             QStringLiteral("Replace it?")),
                  question.answer);
    EXPECT_EQ(platform::prompt().saveFile(request), std::nullopt);
    platform::prompt().showText({platform::MessageIcon::Information, {}, QString(5000, 'x'), {}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.titles.isEmpty()) << shown.titles.join(' ').toStdString();
}

} // namespace
