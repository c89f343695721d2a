#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Every message box and file dialog of the program goes through the current Prompt, so tests
// can answer them from a script instead of waiting on a modal window.

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest
{
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    QString title; // empty: the program's title
    QString text;
    std::optional<Answer> defaultAnswer; // empty: the first button
    // A box with only OK is shown without waiting for it where a window system shows it (the
    // caller goes on while it is open); true: the caller goes on only once it is closed, for a
    // last word before the program ends.
    bool waitForClose = false;
};

// A text that may be long (a log): shown in a box that fits the screen and scrolls.
struct TextRequest
{
    MessageIcon icon = MessageIcon::None;
    QString title; // empty: the program's title
    QString text;
    QString footnote; // a line below the text, such as where the whole of it is; may be empty
};

struct SaveFileRequest
{
    QString title;
    QString filter; // Windows form: "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
    QString startFolder;
    QString fileName;
    bool overwritePrompt = true; // ask before replacing an existing file
    bool createPrompt = false;   // ask before creating a file that does not exist
};

struct OpenFileRequest
{
    QString title;
    QString filter; // Windows form, as for SaveFileRequest
    QString startFolder;
};

// A window that shows how far a long operation has come, with a Cancel button. It closes when
// the object goes.
class ProgressWindow
{
public:
    virtual ~ProgressWindow() = default;
    // text: what is being worked on; done of total (0 when unknown).
    virtual void setProgress(const QString &text, qint64 done, qint64 total) = 0;
};

struct ProgressRequest
{
    QString title; // empty: the program's title
    QString text;
    // Called on the user-interface thread when the user cancels.
    std::function<void()> cancel;
};

class Prompt
{
public:
    virtual ~Prompt() = default;
    virtual Answer ask(const MessageRequest &request) = 0;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> saveFile(const SaveFileRequest &request) = 0;
    // The chosen existing file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(const OpenFileRequest &request) = 0;

    // Shows the text with an OK button. Unless a prompt has a box of its own for long texts,
    // a message box shows it, the footnote on a line of its own below.
    virtual void showText(const TextRequest &request);
    // Opens a progress window. Unless a prompt has one of its own, nothing is shown.
    virtual std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest &request);

    Answer message(MessageIcon icon, MessageButtons buttons, const QString &text,
                   const QString &title = {});
};

// The answer of a box closed without a choice (Escape, the title bar): Cancel, else No, else
// its one button.
Answer cancellingAnswer(MessageButtons buttons);

// The prompt in use: the one a test installed, else the default prompt; once asking stopped,
// one that answers without showing anything. A program with windows makes the widget prompt
// its default (useWidgetDefaults, WidgetDefaults.h); without one, each message goes to the
// standard error and is answered as a box closed without a choice.
Prompt &prompt();
// Installs a prompt (not owned); nullptr goes back to the default prompt.
void setPrompt(Prompt *replacement);
// The prompt used while none is installed (not owned); nullptr: the standard error.
void setDefaultPrompt(Prompt *prompt);

// For when nobody is left to answer (the session ends: logout, shutdown, a kill): from then on
// every question is answered as cancelled without being shown, a file dialog as cancelled and a
// long text not shown. Only resumeAsking(), for tests, brings the questions back.
void stopAsking();
bool askingStopped();
void resumeAsking();

// The program's title, shown on every box that has no title of its own.
QString programTitle();

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*" -> "Text Files (*.txt);;All Files (*.*)"
QString qtFilterFromWindows(const QString &windowsFilter);

} // namespace platform
