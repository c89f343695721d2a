#include "Prompt.h"
#include "WidgetPrompt.h"

#include <QStringList>

namespace platform {

namespace {
Prompt *g_replacement = nullptr;
} // namespace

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
    static WidgetPrompt widgetPrompt;
    return g_replacement ? *g_replacement : widgetPrompt;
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
