#include "cClipFiles.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/Clipboard.h"
#include "platform/DropFiles.h"
#include "platform/Prompt.h"

namespace {

// The clipboard step's text and ", copy aborted!", in a plain box.
void showCopyAborted(int stepText)
{
    platform::prompt().message(platform::MessageIcon::None, platform::MessageButtons::Ok,
                               LoadText(stepText) + LoadText(Text::T1237_CopyAborted));
}

} // namespace

bool cClipFiles::GetClipboardFiles(platform::Clipboard &clipboard)
{
    try {
        Clear();
        const std::optional<QByteArray> block = clipboard.fileList();
        if (!block)
            return false;
        for (const QString &path : platform::parseDropFiles(*block))
            Append(path);
        return Count() > 0;
    } catch (const AppError &error) {
        FatalError(LoadText(Text::T1318_CClipFilesGetClipboardFiles), error.error());
        return false;
    }
}

bool cClipFiles::AddClipboardFile(platform::Clipboard &clipboard, const QString &path)
{
    try {
        const QByteArray block = platform::buildDropFiles({path}, !RunningWin95());
        switch (clipboard.setFileList(block)) {
        case platform::Clipboard::Result::Done:
            return true;
        case platform::Clipboard::Result::NotOpened:
            showCopyAborted(Text::T1239_CouldNotOpenThe);
            return false;
        case platform::Clipboard::Result::NotSet:
            showCopyAborted(Text::T1236_CouldNotAddFile);
            return false;
        }
        return false;
    } catch (const AppError &error) {
        FatalError(LoadText(Text::T1319_CClipFilesAddClipboardFile), error.error());
        return false;
    }
}

void cClipFiles::Append(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString key = PathKey(path);
    if (m_keys.contains(key))
        return;
    cFileInfo entry;
    entry.setName(path);
    m_entries.append(entry);
    m_keys.insert(key);
}

void cClipFiles::Clear()
{
    m_entries.clear();
    m_keys.clear();
}
