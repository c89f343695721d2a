#include "Prompt.h"

#include <QStringList>

#include <cstdio>

namespace platform {

namespace {

Prompt *g_replacement = nullptr;
Prompt *g_default = nullptr;

// Without a window system: each message on the standard error, answered with its first
// button; a Save dialog is cancelled.
class StreamPrompt : public Prompt
{
public:
    Answer ask(const MessageRequest &request) override
    {
        const QString title = request.title.isEmpty() ? programTitle() : request.title;
        std::fputs(qPrintable(title + QStringLiteral(": ") + request.text + QLatin1Char('\n')),
                   stderr);
        std::fflush(stderr);
        return request.defaultAnswer.value_or(firstAnswer(request.buttons));
    }
    std::optional<QString> saveFile(const SaveFileRequest &) override { return std::nullopt; }
};

} // namespace

Answer firstAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        break;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return Answer::Yes;
    case MessageButtons::RetryCancel:
        return Answer::Retry;
    }
    return Answer::Ok;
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

Prompt &prompt()
{
    static StreamPrompt streamPrompt;
    if (g_replacement)
        return *g_replacement;
    return g_default ? *g_default : streamPrompt;
}

void setDefaultPrompt(Prompt *prompt)
{
    g_default = prompt;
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
