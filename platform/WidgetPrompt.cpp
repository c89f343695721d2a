#include "WidgetPrompt.h"
#include "TextBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QSpacerItem>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace platform {

namespace {

// Qt's own file dialog reads a typed name holding '"' as a list of quoted names, so q"r.txt
// would save as r.txt: such a name is taken as typed instead.
class TypedNameDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The path of a typed name that holds '"', once the dialog was accepted with one.
    std::optional<QString> typedPath() const { return m_typedPath; }

    void accept() override
    {
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        if (!typed.contains(QLatin1Char('"'))) {
            m_typedPath.reset();
            QFileDialog::accept();
            return;
        }
        m_typedPath = QDir(directory().absolutePath()).filePath(typed);
        // Closed as accepted without the dialog reading the name again.
        done(QDialog::Accepted);
    }

private:
    std::optional<QString> m_typedPath;
};

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

QList<Answer> answersOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {Answer::Ok};
    case MessageButtons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case MessageButtons::YesNo:
        return {Answer::Yes, Answer::No};
    case MessageButtons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case MessageButtons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

// The windows open now, by a number in the order they opened, each with how it is closed as
// cancelled. Made before main(), for the same reason as the prompts.
std::map<int, std::function<void()>> g_openWindows;

std::map<int, std::function<void()>> &openWindows()
{
    return g_openWindows;
}

// Keeps a window in openWindows() while it is open.
class OpenWindow
{
public:
    explicit OpenWindow(std::function<void()> cancel) : m_number(++s_lastNumber)
    {
        openWindows().emplace(m_number, std::move(cancel));
    }
    explicit OpenWindow(QDialog &dialog)
        : OpenWindow([box = QPointer<QDialog>(&dialog)] {
              if (box)
                  box->done(QDialog::Rejected);
          })
    {
    }
    ~OpenWindow() { openWindows().erase(m_number); }
    OpenWindow(const OpenWindow &) = delete;
    OpenWindow &operator=(const OpenWindow &) = delete;

private:
    static inline int s_lastNumber = 0;
    int m_number;
};

// Keeps a window shown without waiting in openWindows() for as long as the window lives.
class OpenWhileAlive : public QObject
{
public:
    explicit OpenWhileAlive(QDialog &dialog) : QObject(&dialog), m_open(dialog) {}

private:
    OpenWindow m_open;
};

// A box that asks nothing needs no loop of its own once the program's loop runs: the command
// that raised it returns at once, so a screen reader that chose the command gets its answer
// while the box is there; with a loop of its own it would wait until the box is closed. Before
// the program's loop runs (start-up), nothing else would keep the box on the screen.
bool showsWithoutWaiting(bool waitForClose)
{
    return !waitForClose && QThread::currentThread()->loopLevel() > 0;
}

// The window a box shown without waiting belongs to: the outermost owner of the active window,
// so that the box stays when the dialog that raised it closes right after (OK in the options).
QWidget *boxOwner()
{
    QWidget *owner = QApplication::activeWindow();
    while (owner && owner->parentWidget())
        owner = owner->parentWidget()->window();
    return owner;
}

// Shows the box, made on the heap, modal over the whole program as a loop of its own would
// make it; it goes when closed.
void showWithoutWaiting(QDialog *box)
{
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    new OpenWhileAlive(*box);
    box->show();
}

// A message box is only as wide as its text, and the window manager cuts a title that is wider
// than its box ("Errors Du... Transfer"). A spacer as wide as the title in the title bar's bold
// face, with room for the title bar's icon and buttons, widens the box; never beyond the screen.
void fitTitle(QMessageBox &box)
{
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    constexpr int kTitleBarButtons = 6; // the window icon and three buttons, with their margins
    int width = metrics.horizontalAdvance(box.windowTitle()) + kTitleBarButtons * metrics.height();
    if (const QScreen *screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                    layout->rowCount(), 0, 1, layout->columnCount());
}

// The progress dialog: a bar over the whole, the text above it and Cancel below. Each line of
// the text is shortened in the middle to the dialog's width, so a long name never widens it.
class ProgressDialog : public ProgressWindow
{
public:
    explicit ProgressDialog(const ProgressRequest &request)
        : m_dialog(request.text, QProgressDialog::tr("Cancel"), 0, kSteps,
                   QApplication::activeWindow())
    {
        m_dialog.setWindowTitle(request.title.isEmpty() ? programTitle() : request.title);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setMinimumDuration(0);
        m_dialog.setMinimumWidth(m_dialog.fontMetrics().averageCharWidth() * kTextWidth);
        QObject::connect(&m_dialog, &QProgressDialog::canceled, &m_dialog, request.cancel);
        m_dialog.show();
    }

    void setProgress(const QString &text, qint64 done, qint64 total) override
    {
        QStringList lines = text.split(QLatin1Char('\n'));
        const int width = m_dialog.fontMetrics().averageCharWidth() * kTextWidth;
        for (QString &line : lines)
            line = m_dialog.fontMetrics().elidedText(line, Qt::ElideMiddle, width);
        m_dialog.setLabelText(lines.join(QLatin1Char('\n')));
        m_dialog.setValue(total > 0 ? static_cast<int>(qMin(done, total) * kSteps / total) : 0);
    }

private:
    static constexpr int kSteps = 1000;
    static constexpr int kTextWidth = 60; // characters
    QProgressDialog m_dialog;
    // Closed, it says it was cancelled.
    OpenWindow m_open{[dialog = QPointer<QProgressDialog>(&m_dialog)] {
        if (dialog)
            dialog->close();
    }};
};

// The box of the request, its default button set and as wide as its title.
std::unique_ptr<QMessageBox> makeBox(const MessageRequest &request, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(
        boxIcon(request.icon), request.title.isEmpty() ? programTitle() : request.title,
        request.text, QMessageBox::NoButton, parent);
    const QList<Answer> answers = answersOf(request.buttons);
    for (Answer answer : answers)
        box->addButton(boxButton(answer));
    box->setDefaultButton(boxButton(request.defaultAnswer.value_or(answers.first())));
    fitTitle(*box);
    return box;
}

} // namespace

Answer WidgetPrompt::ask(const MessageRequest &request)
{
    if (request.buttons == MessageButtons::Ok && showsWithoutWaiting(request.waitForClose)) {
        showWithoutWaiting(makeBox(request, boxOwner()).release());
        return Answer::Ok;
    }
    // A question: the caller goes on with the answer.
    const std::unique_ptr<QMessageBox> box = makeBox(request, QApplication::activeWindow());
    const OpenWindow open(*box);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box->exec());
    for (Answer answer : answersOf(request.buttons)) {
        if (boxButton(answer) == clicked)
            return answer;
    }
    // Closed with Escape or the title bar, or as nobody is left to answer.
    return cancellingAnswer(request.buttons);
}

void WidgetPrompt::showText(const TextRequest &request)
{
    if (!TextBox::isLong(request.text) && request.footnote.isEmpty()) {
        Prompt::showText(request);
        return;
    }
    // The message box's own pixmap for the icon, at its own size.
    QMessageBox iconSource;
    iconSource.setIcon(boxIcon(request.icon));
    if (showsWithoutWaiting(false)) {
        showWithoutWaiting(new TextBox(request, iconSource.iconPixmap(), boxOwner()));
        return;
    }
    TextBox box(request, iconSource.iconPixmap(), QApplication::activeWindow());
    const OpenWindow open(box);
    box.exec();
}

std::unique_ptr<ProgressWindow> WidgetPrompt::showProgress(const ProgressRequest &request)
{
    return std::make_unique<ProgressDialog>(request);
}

void WidgetPrompt::cancelOpenWindows()
{
    while (!openWindows().empty()) {
        const auto last = std::prev(openWindows().end());
        const std::function<void()> cancel = std::move(last->second);
        openWindows().erase(last);
        cancel();
    }
}

std::optional<QString> WidgetPrompt::saveFile(const SaveFileRequest &request)
{
    TypedNameDialog dialog(QApplication::activeWindow(), request.title, request.startFolder,
                           qtFilterFromWindows(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const OpenWindow open(dialog);
    // A dialog or question closed because nobody is left to answer is not shown again.
    while (!askingStopped() && dialog.exec() == QDialog::Accepted) {
        const std::optional<QString> typed = dialog.typedPath();
        const QString chosen = typed ? *typed : dialog.selectedFiles().value(0);
        if (chosen.isEmpty())
            continue;
        // The dialog asks this itself of every other name.
        if (typed && request.overwritePrompt && QFileInfo::exists(chosen) &&
            message(MessageIcon::Warning, MessageButtons::YesNo,
                    QFileInfo(chosen).fileName() +
                        QStringLiteral(" already exists.\nDo you want to replace it?"),
                    request.title) != Answer::Yes)
            continue;
        if (request.createPrompt && !QFileInfo::exists(chosen)) {
            const QString question =
                QFileInfo(chosen).fileName() +
                QStringLiteral("\nThis file does not exist.\nCreate the file?");
            if (message(MessageIcon::Warning, MessageButtons::YesNo, question, request.title) !=
                Answer::Yes)
                continue;
        }
        return chosen;
    }
    return std::nullopt;
}

std::optional<QString> WidgetPrompt::openFile(const OpenFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.startFolder,
                       qtFilterFromWindows(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const OpenWindow open(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace platform
