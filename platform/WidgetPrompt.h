#pragma once

#include "Prompt.h"

namespace platform {

// The real prompt: QMessageBox and QFileDialog, parented to the active window.
class WidgetPrompt : public Prompt
{
public:
    Answer ask(const MessageRequest &request) override;
    std::optional<QString> saveFile(const SaveFileRequest &request) override;
};

} // namespace platform
