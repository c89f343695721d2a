#pragma once

#include "platform/Prompt.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// A prompt for tests: records every question and answers from a script. It installs itself for
// its lifetime. A box with only an OK button needs no scripted answer; any other question
// without one fails the test and is answered with its cancelling button.
class ScriptedPrompt : public platform::Prompt
{
public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    platform::Answer ask(const platform::MessageRequest &request) override;
    std::optional<QString> saveFile(const platform::SaveFileRequest &request) override;
    std::optional<QString> openFile(const platform::OpenFileRequest &request) override;
    // Records the window and what it is told; cancels after cancelAfter updates, when set.
    std::unique_ptr<platform::ProgressWindow>
    showProgress(const platform::ProgressRequest &request) override;

    // Next answers to questions, in order.
    void answer(platform::Answer answer) { m_answers.push_back(answer); }
    // Next answers to save and open dialogs, in order: a path, or nothing for Cancel.
    void chooseFile(std::optional<QString> path) { m_files.push_back(std::move(path)); }

    // Runs while each box is open, before it is answered: what other events do meanwhile.
    std::function<void()> whileAsking;
    // The same for each save dialog.
    std::function<void()> whileSaving;

    std::vector<platform::MessageRequest> messages;
    // Progress windows opened, and every update any of them was given.
    int progressWindows = 0;
    struct ProgressUpdate
    {
        QString text;
        qint64 done, total;
    };
    std::vector<ProgressUpdate> progressUpdates;
    std::optional<int> cancelAfter;
    std::vector<platform::SaveFileRequest> saves;
    std::vector<platform::OpenFileRequest> opens;

private:
    std::optional<QString> nextFile(const QString &dialog);

    std::deque<platform::Answer> m_answers;
    std::deque<std::optional<QString>> m_files;
};
