#include "Prompt.h"
#include "WidgetPrompt.h"

#include <QStringList>

namespace platform {

namespace {
Prompt *g_replacement = nullptr;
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
WidgetPrompt g_widgetPrompt;
SilentPrompt g_silentPrompt;
} // namespace

Prompt &prompt()
{
    if (g_askingStopped)
        return g_silentPrompt;
    return g_replacement ? *g_replacement : g_widgetPrompt;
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

void cancelOpenPrompts()
{
    WidgetPrompt::cancelOpenWindows();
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
