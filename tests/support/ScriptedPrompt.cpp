#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

using platform::Answer;
using platform::MessageButtons;

ScriptedPrompt::ScriptedPrompt()
{
    platform::setPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    platform::setPrompt(nullptr);
}

Answer ScriptedPrompt::ask(const platform::MessageRequest &request)
{
    messages.push_back(request);
    if (whileAsking)
        whileAsking();
    if (!m_answers.empty()) {
        const Answer next = m_answers.front();
        m_answers.pop_front();
        return next;
    }
    if (request.buttons == MessageButtons::Ok)
        return Answer::Ok;
    ADD_FAILURE() << "unexpected question: " << request.text.toStdString();
    return request.buttons == MessageButtons::YesNo ? Answer::No : Answer::Cancel;
}

std::optional<QString> ScriptedPrompt::nextFile(const QString &dialog)
{
    if (m_files.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << dialog.toStdString();
        return std::nullopt;
    }
    std::optional<QString> next = m_files.front();
    m_files.pop_front();
    return next;
}

std::optional<QString> ScriptedPrompt::saveFile(const platform::SaveFileRequest &request)
{
    saves.push_back(request);
    if (whileSaving)
        whileSaving();
    return nextFile(request.title);
}

std::optional<QString> ScriptedPrompt::openFile(const platform::OpenFileRequest &request)
{
    opens.push_back(request);
    return nextFile(request.title);
}

namespace {

class ScriptedProgress : public platform::ProgressWindow
{
public:
    ScriptedProgress(ScriptedPrompt &prompt, std::function<void()> cancel)
        : m_prompt(prompt), m_cancel(std::move(cancel))
    {
    }
    void setProgress(const QString &text, qint64 done, qint64 total) override
    {
        m_prompt.progressUpdates.push_back({text, done, total});
        if (m_prompt.cancelAfter &&
            static_cast<int>(m_prompt.progressUpdates.size()) == *m_prompt.cancelAfter)
            m_cancel();
    }

private:
    ScriptedPrompt &m_prompt;
    std::function<void()> m_cancel;
};

} // namespace

std::unique_ptr<platform::ProgressWindow>
ScriptedPrompt::showProgress(const platform::ProgressRequest &request)
{
    ++progressWindows;
    return std::make_unique<ScriptedProgress>(*this, request.cancel);
}
