#pragma once

#include "platform/Prompt.h"

#include <functional>

class ProgressLine;

// The boxes of a transfer, on the standard error of the command line: a message is printed and
// answered as a box closed without a choice (no one is there to choose), the error log is
// printed up to what a box would show, a file dialog to open is cancelled, and the Save dialog
// is answered by the command.
class TerminalPrompt : public platform::Prompt
{
public:
    explicit TerminalPrompt(ProgressLine &progress);

    // What the Save dialog answers: the file to save in, or nothing to keep the data where it is.
    void setSaveAnswer(std::function<std::optional<QString>()> answer)
    {
        m_saveAnswer = std::move(answer);
    }

    platform::Answer ask(const platform::MessageRequest &request) override;
    std::optional<QString> saveFile(const platform::SaveFileRequest &request) override;
    std::optional<QString> openFile(const platform::OpenFileRequest &) override
    {
        return std::nullopt;
    }
    void showText(const platform::TextRequest &request) override;

private:
    ProgressLine &m_progress;
    std::function<std::optional<QString>()> m_saveAnswer;
};
