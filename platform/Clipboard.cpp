#include "Clipboard.h"
#include "DropFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {

// The clipboard exists only once the application object does.
QClipboard *openClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

class SystemClipboard : public Clipboard
{
public:
    std::optional<QByteArray> fileList() override
    {
        QClipboard *clipboard = openClipboard();
        if (!clipboard)
            return std::nullopt;
        return dropFilesOf(clipboard->mimeData());
    }

    Result setFileList(const QByteArray &block) override
    {
        QClipboard *clipboard = openClipboard();
        if (!clipboard)
            return Result::NotOpened;
        clipboard->setMimeData(dropFilesMimeData(block));
        const QMimeData *placed = clipboard->mimeData();
        if (!placed || placed->data(dropFilesFormat()) != block)
            return Result::NotSet;
        return Result::Done;
    }
};

} // namespace

Clipboard &systemClipboard()
{
    static SystemClipboard clipboard;
    return clipboard;
}

} // namespace platform
