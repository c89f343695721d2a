#include "TerminalPrompt.h"

#include "ProgressLine.h"

TerminalPrompt::TerminalPrompt(ProgressLine &progress) : m_progress(progress) {}

platform::Answer TerminalPrompt::ask(const platform::MessageRequest &request)
{
    m_progress.print(QStringLiteral("korvexzelmora: ") + request.text);
    // No one is there to choose: the answer of a box closed without a choice.
    return platform::cancellingAnswer(request.buttons);
}

std::optional<QString> TerminalPrompt::saveFile(const platform::SaveFileRequest &)
{
    return m_saveAnswer ? m_saveAnswer() : std::nullopt;
}

void TerminalPrompt::showText(const platform::TextRequest &request)
{
    QString text = request.title.isEmpty() ? QString() : request.title + QStringLiteral(":\n");
    text += request.text;
    if (!request.footnote.isEmpty())
        text += QLatin1Char('\n') + request.footnote;
    m_progress.print(text);
}
