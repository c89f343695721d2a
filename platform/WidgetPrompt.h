#pragma once

#include "Prompt.h"

namespace platform {

// The real prompt: QMessageBox and QFileDialog, parented to the active window.
class WidgetPrompt : public Prompt
{
public:
    Answer ask(const MessageRequest &request) override;
    std::optional<QString> saveFile(const SaveFileRequest &request) override;
    std::optional<QString> openFile(const OpenFileRequest &request) override;
    // Short texts in a message box; longer ones in a TextBox.
    void showText(const TextRequest &request) override;
    // A modal progress dialog over the active window.
    std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest &request) override;

    // Closes every box, dialog and progress window this prompt has open as cancelled, the most
    // recent first.
    static void cancelOpenWindows();
};

} // namespace platform
