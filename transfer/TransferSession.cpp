#include "TransferSession.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/Prompt.h"
#include "transfer/AnalyzerModels.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QLatin1String kLineBreak("\r\n");

bool endsTransfer(char byte)
{
    return byte == Protocol::kAbort || byte == Protocol::kEnd;
}

bool isFiller(char byte)
{
    return byte == Protocol::kDropVT || byte == Protocol::kDropDC3;
}

void showMessage(platform::MessageIcon icon, const QString &text)
{
    platform::prompt().message(icon, platform::MessageButtons::Ok, text, QString());
}

} // namespace

TransferSession::TransferSession(TransferLine &line) : m_line(line)
{
    m_tmrCursor.setSingleShot(true);
    connect(&m_tmrCursor, &QTimer::timeout, this, [this] {
        m_cursorBusy = true;
        emit cursorBusy(true);
    });
}

void TransferSession::Cursor_Wait()
{
    m_tmrCursor.start(m_line.timings.cursorMs);
}

void TransferSession::Cursor_Normal()
{
    m_tmrCursor.stop();
    // Only a pointer that was set is restored: the window keeps a stack of them.
    if (!m_cursorBusy)
        return;
    m_cursorBusy = false;
    emit cursorBusy(false);
}

void TransferSession::beginStart()
{
    m_ending = Ending::Complete;
    m_line.log.setLostLine(QString());
    Cursor_Wait();
    Transfer::SendDone = false;
    Transfer::TransferComplete = false;
    Transfer::TransferAborted = false;
    emit panesEnabled(false);
}

// Opens and clears the port, then gives the analyzer a moment. A port that cannot be opened is
// reported and ends the start.
bool TransferSession::openForTransfer(int pauseMs)
{
    if (!m_line.port.OpenPort()) {
        Cursor_Normal();
        reportOpenFailure();
        Transfer::TransferMode = TransferState::Idle;
        emit panesEnabled(true);
        closeFiles();
        return false;
    }
    m_line.progress.update();
    m_line.port.ClearOutput();
    m_line.port.ClearInput();
    Delay(static_cast<float>(pauseMs));
    return true;
}

void TransferSession::startFailed(const AppError &error)
{
    m_line.port.ClosePort();
    Transfer::TransferMode = TransferState::Idle;
    Cursor_Normal();
    emit panesEnabled(true);
    closeFiles();
    showMessage(platform::MessageIcon::Critical,
                LoadText(Text::T1107_ErrorWhileOpeningFile) + QStringLiteral(" (") +
                    QString::number(error.number()) + QStringLiteral("): ") + error.description());
}

// Text 1106, and on a second line what the user can do about it.
void TransferSession::reportOpenFailure()
{
    const platform::SerialPort &port = m_line.port;
    QString why;
    switch (port.openFailure()) {
    case platform::SerialPort::OpenFailure::Permission:
        why = LoadText(Text::T1360_YourUserMayNot);
        break;
    case platform::SerialPort::OpenFailure::NoDevice:
    case platform::SerialPort::OpenFailure::NotFound:
        why = LoadText(Text::T1361_ThePortsDeviceDoes);
        break;
    case platform::SerialPort::OpenFailure::InUse:
        why = LoadText(Text::T1362_ThePortIsIn);
        break;
    default:
        why = port.openErrorText();
        break;
    }
    const QString device =
        port.device().isEmpty() ? QString() : port.device() + QStringLiteral(": ");
    showMessage(platform::MessageIcon::Warning,
                LoadText(Text::T1106_CantOpenSerialPort) + kLineBreak + device + why);
}

QString TransferSession::tempFolder()
{
    QString folder = m_line.tempFolder.path();
    const QString notice = m_line.tempFolder.takeNotice();
    if (!notice.isEmpty())
        showMessage(platform::MessageIcon::Warning, notice);
    return folder;
}

// Reads what waits while the transfer runs, a block at a time and each block in one pass: 0Bh
// and 13h are dropped, the other bytes handed to take; 01h or 1Ah ends the transfer once take
// has what came before it. What follows the end byte is dropped with the port's input when
// finish closes it.
void TransferSession::readIncoming()
{
    const TransferState mode = Transfer::TransferMode;
    while (Transfer::TransferMode == mode && m_line.port.InCount() > 0) {
        const QByteArray block = m_line.port.Read();
        if (block.isEmpty())
            break;
        const char *const first = block.constData();
        const char *const last = std::find_if(first, first + block.size(), endsTransfer);
        QByteArray bytes(last - first, Qt::Uninitialized);
        bytes.truncate(std::remove_copy_if(first, last, bytes.data(), isFiller) -
                       bytes.constData());
        const bool taken = take(bytes);
        if (last != first + block.size()) {
            Transfer::TransferMode = TransferState::Idle;
            const bool aborted = *last == Protocol::kAbort;
            (aborted ? Transfer::TransferAborted : Transfer::TransferComplete) = true;
            m_ending = aborted ? Ending::AbortedByAnalyzer : Ending::Complete;
            finish();
        } else if (!taken) {
            return;
        }
    }
}

// Both ends of a transfer start here: idle again, the panes usable, the port emptied and closed.
void TransferSession::closeLine()
{
    Transfer::TransferMode = TransferState::Idle;
    emit panesEnabled(true);
    m_line.port.ClearOutput();
    m_line.port.ClearInput();
    m_line.port.ClosePort();
}

void TransferSession::closeFiles()
{
    for (TransferFile *file : {&Transfer::RxFile, &Transfer::TxFile, &Transfer::ErrFile}) {
        if (!file->Stream)
            continue;
        try {
            file->Stream->Close();
        } catch (const AppError &) {
            // Closing a file we only wrote through unbuffered writes, or only read, loses nothing.
        }
        file->Stream.reset();
    }
}

void TransferSession::onLineLost()
{
    if (!Transfer::transferRunning())
        return;
    const QString entry = LoadText(Text::T1363_TheConnectionToThe) + QLatin1Char(' ') +
                          LoadText(Text::T1489_TheSerialAdapterWas) + QLatin1Char(' ') +
                          LoadText(Text::T1813_PlugTheAdapterIn) + kLineBreak;
    m_line.log.setLostLine(entry);
    m_line.log.write(entry);
    Transfer::TransferMode = TransferState::Idle;
    Transfer::TransferAborted = true;
    m_ending = Ending::LineLost;
    finish();
}

QString TransferSession::endingName(Ending ending)
{
    switch (ending) {
    case Ending::Complete:
        break;
    case Ending::AbortedAtPc:
        return QStringLiteral("aborted at the PC");
    case Ending::AbortedByAnalyzer:
        return QStringLiteral("aborted by the analyzer");
    case Ending::TimedOut:
        return QStringLiteral("timed out");
    case Ending::LineLost:
        return QStringLiteral("line lost");
    }
    return QStringLiteral("complete");
}

// One line in the transfer record for the transfer that just ended, or for the save of its data
// from the temporary file savedFrom. A record that cannot be written is told once a run; the
// transfer itself is not affected.
void TransferSession::recordTransfer(const QString &direction, const QString &kind,
                                     const QString &file, qint64 bytes, const QString &savedFrom)
{
    TransferRecordEntry entry;
    const QDateTime now = QDateTime::currentDateTime();
    entry.when = now.toOffsetFromUtc(now.offsetFromUtc());
    const AnalyzerModelInfo *model = findAnalyzerModel(Config::Serial.Analyzer);
    entry.model = model ? LoadText(model->displayNameText) : QString();
    entry.direction = direction;
    entry.kind = kind;
    entry.port = m_line.portNumber;
    entry.device = m_line.port.device();
    entry.file = file;
    entry.bytes = bytes;
    entry.sha256 = m_hash.result().toHex();
    entry.ending = endingName(m_ending);
    entry.savedFrom = savedFrom;
    emit transferRecorded(entry);
    QString error;
    if (m_line.record.append(entry, &error) || m_line.recordFailureTold)
        return;
    m_line.recordFailureTold = true;
    showMessage(platform::MessageIcon::Warning, LoadText(Text::T1462_TheTransferRecordCould) +
                                                    QLatin1Char(' ') + m_line.record.path() +
                                                    kLineBreak + error);
}
