#include "Prompt.h"

#include <QStringList>

#include <cstdio>

namespace platform {

namespace {
Prompt *g_replacement = nullptr;
Prompt *g_default = nullptr;
bool g_askingStopped = false;

// Answers every question as a user who closes each box would, and shows nothing.
class SilentPrompt : public Prompt
{
public:
    Answer ask(const MessageRequest &request) override { return cancellingAnswer(request.buttons); }
    std::optional<QString> saveFile(const SaveFileRequest &) override { return std::nullopt; }
    std::optional<QString> openFile(const OpenFileRequest &) override { return std::nullopt; }
    void showText(const TextRequest &) override {}
};

// Without a window system: each message on the standard error, answered as a box closed
// without a choice; a file dialog is cancelled.
class StreamPrompt : public Prompt
{
public:
    Answer ask(const MessageRequest &request) override
    {
        const QString title = request.title.isEmpty() ? programTitle() : request.title;
        std::fputs(qPrintable(title + QStringLiteral(": ") + request.text + QLatin1Char('\n')),
                   stderr);
        std::fflush(stderr);
        return cancellingAnswer(request.buttons);
    }
    std::optional<QString> saveFile(const SaveFileRequest &) override { return std::nullopt; }
    std::optional<QString> openFile(const OpenFileRequest &) override { return std::nullopt; }
};
} // namespace

Answer cancellingAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return Answer::Ok;
    case MessageButtons::YesNo:
        return Answer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel:
        break;
    }
    return Answer::Cancel;
}

Answer Prompt::message(MessageIcon icon, MessageButtons buttons, const QString &text,
                       const QString &title)
{
    MessageRequest request;
    request.icon = icon;
    request.buttons = buttons;
    request.text = text;
    request.title = title;
    return ask(request);
}

void Prompt::showText(const TextRequest &request)
{
    const QString text = request.footnote.isEmpty()
                             ? request.text
                             : request.text + QStringLiteral("\r\n") + request.footnote;
    message(request.icon, MessageButtons::Ok, text, request.title);
}

namespace {

class NoProgressWindow : public ProgressWindow
{
public:
    void setProgress(const QString &, qint64, qint64) override {}
};

} // namespace

std::unique_ptr<ProgressWindow> Prompt::showProgress(const ProgressRequest &)
{
    return std::make_unique<NoProgressWindow>();
}

namespace {
// Made before main(), so they are still there when a program ended by exit() from below is
// saved by its exit hook.
SilentPrompt g_silentPrompt;
StreamPrompt g_streamPrompt;
} // namespace

Prompt &prompt()
{
    if (g_askingStopped)
        return g_silentPrompt;
    if (g_replacement)
        return *g_replacement;
    return g_default ? *g_default : g_streamPrompt;
}

void setDefaultPrompt(Prompt *prompt)
{
    g_default = prompt;
}

void stopAsking()
{
    g_askingStopped = true;
}

bool askingStopped()
{
    return g_askingStopped;
}

void resumeAsking()
{
    g_askingStopped = false;
}

void setPrompt(Prompt *replacement)
{
    g_replacement = replacement;
}

QString programTitle()
{
    return QStringLiteral("KorvexZelmora");
}

QString qtFilterFromWindows(const QString &windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs of description and pattern; Qt shows the description, which names the pattern.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QString pattern =
            QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.contains(QLatin1Char('('))
                        ? description
                        : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace platform
