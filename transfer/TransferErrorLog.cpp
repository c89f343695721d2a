#include "TransferErrorLog.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "platform/Prompt.h"
#include "transfer/TransferState.h"

#include <algorithm>
#include <utility>

using Transfer::ErrFile;

namespace {

const QString kErrorLogName = QStringLiteral("VELD.ERR");
constexpr qint64 kShownLogBytes = 64 * 1024; // the most of the log a box shows

} // namespace

void TransferErrorLog::create(const QString &tempDir)
{
    ErrFile.Stream.reset();
    ErrFile.Path = tempDir + QLatin1Char('/') + kErrorLogName;
    ErrFile.Name = kErrorLogName;
    ErrFile.Size = 0;
    ErrFile.Count = 0;
    // A file of that name left in a shared folder may be anyone's: remove it, make our own.
    ErrFile.Stream = m_files.CreateExclusiveFile(ErrFile.Path, true);
}

bool TransferErrorLog::write(QByteArray &text)
{
    if (text.isEmpty())
        return true;
    const QByteArray pending = std::exchange(text, QByteArray());
    if (!ErrFile.Stream)
        return false;
    try {
        ErrFile.Stream->Write(pending);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

bool TransferErrorLog::write(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    return write(bytes);
}

bool TransferErrorLog::show()
{
    try {
        if (ErrFile.Path.isEmpty() || !m_files.FileExists(ErrFile.Path))
            return false;
        // An analyzer may say megabytes: the box shows the beginning and says where the rest is.
        const qint64 size = m_files.CopySize(ErrFile.Path);
        if (size < 1)
            return false;
        TextStream log = m_files.OpenTextFile(ErrFile.Path);
        const QByteArray text = log.Read(std::min(size, kShownLogBytes));
        log.Close();
        platform::TextRequest request;
        request.icon = platform::MessageIcon::Information;
        request.title = LoadText(Text::T1152_ErrorsDuringTransfer);
        request.text = QString::fromLatin1(text);
        // The lost line is what the user can act on: it goes above what the analyzer said.
        if (!m_lostLine.isEmpty()) {
            request.text.remove(m_lostLine);
            request.text.prepend(m_lostLine);
        }
        if (size > text.size())
            request.footnote = LoadText(Text::T1460_TheLogHoldsBytes).arg(size).arg(text.size()) +
                               QLatin1Char(' ') + ErrFile.Path;
        platform::prompt().showText(request);
        return true;
    } catch (const AppError &) {
        return false;
    }
}
