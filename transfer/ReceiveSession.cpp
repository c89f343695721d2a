#include "ReceiveSession.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "transfer/AnalyzerModels.h"

#include <QDateTime>
#include <QDir>

using platform::MessageIcon;
using Transfer::RxFile;

namespace {

const QLatin1String kLineBreak("\r\n");

} // namespace

ReceiveSession::ReceiveSession(TransferLine &line) : TransferSession(line)
{
    m_tmrComms.setSingleShot(true);
    connect(&m_tmrComms, &QTimer::timeout, this, &ReceiveSession::onInactivityTick);
}

bool ReceiveSession::RxStart(quint8 code)
{
    beginStart();
    m_writeError.clear();
    m_hash.reset();
    try {
        const QString tempDir = tempFolder();
        m_line.log.create(tempDir);
        RxFile.Stream.reset();
        RxFile.Name = m_line.files.GetTempName();
        RxFile.Path = tempDir + QLatin1Char('/') + RxFile.Name;
        RxFile.Code = code;
        RxFile.Size = 0;
        RxFile.Count = 0;
        RxFile.Stream = m_line.files.CreateExclusiveFile(RxFile.Path, false);

        if (!openForTransfer(m_line.timings.openPauseMs))
            return false;
        Transfer::TransferMode = TransferState::Receiving;
        m_line.port.SendByte(static_cast<char>(code));
        if (code != Protocol::kUntimedCode) {
            m_lastIncoming.start();
            m_tmrComms.start(m_line.timings.inactivityMs);
        }
        return true;
    } catch (const AppError &error) {
        startFailed(error);
        return false;
    }
}

void ReceiveSession::onIncoming()
{
    // The inactivity limit counts from here; its timer looks at this when it fires, which costs
    // less than rearming it for every few bytes.
    m_lastIncoming.start();
    readIncoming();
    m_line.progress.refresh();
    // Nothing more can be stored: the analyzer is stopped, what was written is offered.
    if (!m_writeError.isEmpty() && Transfer::TransferMode == TransferState::Receiving)
        abort();
}

// Each block the port hands over goes to the temporary file in one unbuffered write, so what
// the program has received is on disk, whatever ends it. The port gathers a slow line's bytes
// for a few dozen milliseconds: that, not a store of our own, keeps the writes few.
bool ReceiveSession::take(QByteArray &bytes)
{
    if (bytes.isEmpty())
        return m_writeError.isEmpty();
    RxFile.Count += bytes.size();
    m_hash.addData(bytes);
    // After a failed write nothing more is written: the file stays a true beginning of the data.
    if (!m_writeError.isEmpty() || !RxFile.Stream)
        return false;
    try {
        RxFile.Stream->Write(bytes);
        return true;
    } catch (const AppError &error) {
        m_writeError = error.description();
        return false;
    }
}

void ReceiveSession::finish()
{
    RxEnd();
}

void ReceiveSession::onInactivityTick()
{
    if (Transfer::TransferMode != TransferState::Receiving)
        return;
    // Data came since the timer was armed: the limit runs from the last of it.
    const qint64 quiet = m_lastIncoming.elapsed();
    if (quiet < m_line.timings.inactivityMs) {
        m_tmrComms.start(static_cast<int>(m_line.timings.inactivityMs - quiet));
        return;
    }
    Transfer::TransferMode = TransferState::Idle;
    Transfer::TransferAborted = true;
    m_ending = Ending::TimedOut;
    m_line.log.write(LoadText(Text::T1157_NoDataReceivedFor));
    RxEnd();
}

void ReceiveSession::abort()
{
    m_ending = Ending::AbortedAtPc;
    m_line.port.ClearOutput();
    m_line.port.SendByte(Protocol::kAbort);
    Transfer::TransferAborted = true;
    Delay(static_cast<float>(m_line.timings.abortPauseMs));
    // What had arrived before the analyzer stopped is still data.
    if (m_writeError.isEmpty())
        readIncoming();
    if (Transfer::TransferMode == TransferState::Receiving)
        RxEnd();
}

void ReceiveSession::onLineLost()
{
    if (Transfer::TransferMode == TransferState::Receiving && m_writeError.isEmpty())
        readIncoming();
    TransferSession::onLineLost();
}

bool ReceiveSession::RxEnd()
{
    const QString kind = DataKindName(RxFile.Code);
    m_tmrComms.stop();
    closeLine();
    // The transfer itself is over: the status says how it ended and the pointer is normal
    // while the log and the Save dialog are up.
    m_line.progress.update();
    Cursor_Normal();
    // The temporary file is closed here, not only after a choice: a cancelled dialog leaves it
    // complete on disk, and the next receive starts a new one.
    closeFiles();
    // The data is complete: the record says so now, and where it is, so that nothing the
    // program meets while the log and the Save dialog are up (a logout, a kill) loses the line.
    recordTransfer(QStringLiteral("receive"), kind, RxFile.Path, RxFile.Count);
    m_awaitingSave = true;
    m_line.log.show();
    if (!m_writeError.isEmpty())
        tellWhereDataIs(MessageIcon::Critical, LoadText(Text::T1364_TheReceivedDataCould) +
                                                   QLatin1Char(' ') + m_writeError);

    std::optional<QString> chosen = platform::prompt().saveFile(saveRequest());
    m_awaitingSave = false;
    // Nobody is left to answer (a logout): the data goes where the user finds it, not left in
    // the temporary folder, which the next start of the system may empty.
    if (!chosen && platform::askingStopped())
        chosen = unclaimedDataPath();
    const bool saved = chosen && saveReceived(kind, *chosen);
    m_line.progress.update();
    if (!chosen && RxFile.Count > 0) {
        tellWhereDataIs(MessageIcon::Information, QString());
    } else if (!chosen && m_writeError.isEmpty()) {
        removeEmptyTemporary();
    }
    emit transferEnded();
    return saved;
}

void ReceiveSession::keepUnclaimedData()
{
    // A log box or Save dialog that nobody will answer: its return may never come (the display
    // is gone), so the data is kept from here.
    if (!m_awaitingSave || !platform::askingStopped())
        return;
    if (const std::optional<QString> path = unclaimedDataPath())
        saveReceived(DataKindName(RxFile.Code), *path);
}

platform::SaveFileRequest ReceiveSession::saveRequest() const
{
    platform::SaveFileRequest request;
    request.title = LoadText(Text::T1196_Save) + QLatin1Char(' ') + DataKindName(RxFile.Code);
    request.filter = LoadText(Text::T1112_TextFilesTxtTxt);
    request.startFolder = m_selectedFolder ? m_selectedFolder() : QString();
    const QString selected = m_selectedFile ? m_selectedFile() : QString();
    request.fileName = selected.isEmpty() ? QString() : FileNamePart(selected);
    request.overwritePrompt = true;
    request.createPrompt = true;
    return request;
}

// Where received data nobody could save goes: a new file named after its kind and the time in
// the start-up folder, or else in the home folder; nothing when there is no data (or it has been
// saved already) or no such folder.
std::optional<QString> ReceiveSession::unclaimedDataPath() const
{
    if (RxFile.Count < 1 || RxFile.Path.isEmpty())
        return std::nullopt;
    const QString name =
        DataKindName(RxFile.Code).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char(' ') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    for (const QString &folder : {Config::Files.StartupDir, QDir::homePath()}) {
        if (folder.isEmpty() || !m_line.files.FolderExists(folder))
            continue;
        const QString base = folder + QLatin1Char('/') + name;
        QString path = base + QStringLiteral(".txt");
        for (int copy = 2; m_line.files.FileExists(path); ++copy)
            path = base + QStringLiteral(" (%1).txt").arg(copy);
        return path;
    }
    return std::nullopt;
}

// Copies the received data to the user's file, records where it went and shows it in the
// browser. A failed copy is told, with where the data still is.
bool ReceiveSession::saveReceived(const QString &kind, const QString &path)
{
    try {
        if (m_save) {
            m_save(RxFile.Path, path);
        } else {
            m_line.files.CopyFile(RxFile.Path, path, true);
            // The temporary file is the user's alone; the saved data is an ordinary file of theirs.
            m_line.files.GiveUsualPermissions(path);
        }
    } catch (const AppError &error) {
        tellWhereDataIs(MessageIcon::Critical, error.description());
        return false;
    }
    try {
        m_line.files.DeleteFile(RxFile.Path);
    } catch (const AppError &) {
        // The data is saved; a temporary file left behind harms nothing.
    }
    recordTransfer(QStringLiteral("receive"), kind, path, RxFile.Count, RxFile.Path);
    RxFile.Path.clear();
    RxFile.Name.clear();
    RxFile.Code = 0;
    RxFile.Size = RxFile.Count;
    // At a logout nobody looks at the window any more.
    if (m_setFilePath && !platform::askingStopped())
        m_setFilePath(path);
    return true;
}

// Nothing arrived and nothing was saved: an empty temporary file is nobody's data.
void ReceiveSession::removeEmptyTemporary()
{
    try {
        m_line.files.DeleteFile(RxFile.Path);
    } catch (const AppError &) {
        return; // an empty file left behind harms nothing
    }
    RxFile.Path.clear();
    RxFile.Name.clear();
}

void ReceiveSession::tellWhereDataIs(MessageIcon icon, const QString &why)
{
    const QString where =
        LoadText(Text::T1365_EverythingReceivedSoFar) + QLatin1Char(' ') + RxFile.Path;
    platform::prompt().message(icon, platform::MessageButtons::Ok,
                               why.isEmpty() ? where : why + kLineBreak + where, QString());
}
