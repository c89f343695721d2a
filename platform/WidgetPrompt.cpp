#include "WidgetPrompt.h"
#include "TextBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace platform {

namespace {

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
};

} // namespace

Answer WidgetPrompt::ask(const MessageRequest &request)
{
    QMessageBox box(boxIcon(request.icon), request.title.isEmpty() ? programTitle() : request.title,
                    request.text, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<Answer> answers = answersOf(request.buttons);
    for (Answer answer : answers)
        box.addButton(boxButton(answer));
    box.setDefaultButton(boxButton(request.defaultAnswer.value_or(answers.first())));
    fitTitle(box);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (Answer answer : answers) {
        if (boxButton(answer) == clicked)
            return answer;
    }
    // Closed with Escape or the title bar: the box's cancelling answer.
    return answers.contains(Answer::Cancel) ? Answer::Cancel
           : answers.contains(Answer::No)   ? Answer::No
                                            : answers.first();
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
    TextBox box(request, iconSource.iconPixmap(), QApplication::activeWindow());
    box.exec();
}

std::unique_ptr<ProgressWindow> WidgetPrompt::showProgress(const ProgressRequest &request)
{
    return std::make_unique<ProgressDialog>(request);
}

std::optional<QString> WidgetPrompt::saveFile(const SaveFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.startFolder,
                       qtFilterFromWindows(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    while (dialog.exec() == QDialog::Accepted) {
        const QString chosen = dialog.selectedFiles().value(0);
        if (chosen.isEmpty())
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace platform
