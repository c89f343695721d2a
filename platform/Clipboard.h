#pragma once

#include <QByteArray>
#include <optional>

namespace platform {

// The system clipboard's file list, as a file-list block (DropFiles.h). Each call opens and
// closes the clipboard within itself.
class Clipboard
{
public:
    enum class Result { Done, NotOpened, NotSet };

    virtual ~Clipboard() = default;
    // The clipboard's file-list block, empty when it holds none; nothing when the clipboard
    // cannot be opened.
    virtual std::optional<QByteArray> fileList() = 0;
    // Empties the clipboard and puts the block on it, offered to other programs as well.
    virtual Result setFileList(const QByteArray &block) = 0;
};

// The desktop's clipboard.
Clipboard &systemClipboard();

} // namespace platform
