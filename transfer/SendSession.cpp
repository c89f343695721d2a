#include "SendSession.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "platform/Prompt.h"
#include "transfer/AnalyzerModels.h"

#include <algorithm>
#include <limits>
#include <utility>

using Transfer::TxFile;

namespace {

constexpr qint64 kQueueLimit = 64; // bytes queued ahead of the line while sending
constexpr qint64 kCompatQueueLimit = 1;
constexpr qint64 kReadAheadBlock = 4096; // the file being sent is read this much ahead

} // namespace

SendSession::SendSession(TransferLine &line) : TransferSession(line)
{
    connect(&m_tmrComms, &QTimer::timeout, this, &SendSession::onPumpTick);
}

bool SendSession::TxStart(const QString &path)
{
    beginStart();
    try {
        // The size of the file as opened: the length the progress counts against.
        TextStream stream = m_line.files.OpenTextFile(path);
        const qint64 length = stream.Size();
        if (length < 1) {
            Transfer::TransferMode = TransferState::Idle;
            emit panesEnabled(true);
            Cursor_Normal();
            platform::prompt().message(platform::MessageIcon::Information,
                                       platform::MessageButtons::Ok,
                                       LoadText(Text::T1108_FileIsEmptyNothing), QString());
            return false;
        }
        m_hash.reset();
        m_readAhead.clear();
        m_readAheadPos = 0;
        m_queued = 0;
        m_inFlight.clear();
        m_sendClock.invalidate();
        TxFile.Stream.reset();
        TxFile.Size = length;
        TxFile.Path = path;
        TxFile.Name = FileNamePart(path);
        TxFile.Count = 0;
        TxFile.Stream = std::move(stream);
        m_line.log.create(tempFolder());

        Transfer::TransferMode = TransferState::Sending;
        if (!openForTransfer(m_line.timings.announcePauseMs))
            return false;
        m_line.port.SendByte(Protocol::kAnnounce);
        m_sendClock.start();
        m_tmrComms.start(m_line.timings.pumpMs);
        return true;
    } catch (const AppError &error) {
        startFailed(error);
        return false;
    }
}

void SendSession::pumpSend()
{
    // Once aborted, nothing more of the file goes out: the abort byte is the last the line gets.
    if (Transfer::TransferMode != TransferState::Sending || Transfer::TransferAborted ||
        TxFile.Path.isEmpty() || TxFile.Name.isEmpty() || !TxFile.Stream)
        return;
    const bool wasDone = Transfer::SendDone;
    try {
        countDelivered();
        if (!allQueued())
            queueFileBytes();
        else if (TxFile.Count >= TxFile.Size)
            Transfer::SendDone = true;
    } catch (const AppError &) {
        // A failed refill is tried again at the next tick.
    }
    // The tick looks again only where nothing else will tell: bytes the port holds are followed
    // by TransmitReady, and once the line has carried the whole file only the analyzer has
    // something to say.
    if (Transfer::SendDone || m_line.port.heldOutput() > 0)
        m_tmrComms.stop();
    else if (!m_tmrComms.isActive())
        m_tmrComms.start(m_line.timings.pumpMs);
    if (Transfer::SendDone != wasDone)
        m_line.progress.update();
    else
        m_line.progress.refresh();
}

void SendSession::onPumpTick()
{
    if (Transfer::TransferMode != TransferState::Sending)
        m_tmrComms.stop();
    else if (m_line.port.OutCount() == 0)
        pumpSend();
}

bool SendSession::allQueued() const
{
    return m_readAheadPos >= m_readAhead.size() && TxFile.Stream->AtEndOfStream();
}

// Queues the file's next bytes: the queue (where the driver counts it) is topped up to the
// window of the mode, 1 byte in compatibility mode, else 64, and the file is never further
// ahead of what the line can have carried than that window. Where the driver's count always
// says 0 (a pseudo-terminal, some USB adapters) only the line time holds the send, so the bar
// follows what the analyzer has and an abort leaves at most the window in flight. The file is
// read a block ahead, so a byte at a time costs no read of its own.
void SendSession::queueFileBytes()
{
    const qint64 window = Config::Serial.Compat ? kCompatQueueLimit : kQueueLimit;
    const qint64 room =
        std::min(window - m_line.port.OutCount(), lineCarried() + window - m_queued);
    if (room <= 0)
        return;
    if (m_readAheadPos >= m_readAhead.size()) {
        m_readAhead = TxFile.Stream->Read(kReadAheadBlock);
        m_readAheadPos = 0;
    }
    const QByteArrayView bytes(m_readAhead.constData() + m_readAheadPos,
                               std::min<qint64>(room, m_readAhead.size() - m_readAheadPos));
    m_line.port.SendText(bytes);
    m_inFlight.append(bytes);
    m_readAheadPos += bytes.size();
    m_queued += bytes.size();
}

// The bytes of the file the line can have carried since the announce byte went out, at the
// port's rate and framing; without a usable rate, no bound.
qint64 SendSession::lineCarried() const
{
    const qint64 rate = m_line.port.baudRate();
    if (rate < 1)
        return std::numeric_limits<qint64>::max() / 2;
    if (!m_sendClock.isValid())
        return 0;
    const qint64 micros = m_sendClock.nsecsElapsed() / 1000;
    return micros * rate / (qint64(m_line.port.bitsPerByte()) * 1000000) - 1;
}

// TxFile Count becomes what the analyzer can have by now: what left the port and the driver's
// queue, no more than the line can have carried. Those bytes join the hash, so the record's
// hash is always of the part of the file the count says was delivered. Once the send has ended
// the count stays.
void SendSession::countDelivered()
{
    if (!m_sendClock.isValid())
        return;
    const qint64 delivered =
        std::clamp(std::min(m_queued - m_line.port.OutCount(), lineCarried()), qint64(0), m_queued);
    const qint64 counted = m_queued - m_inFlight.size();
    if (delivered > counted) {
        const qsizetype newly = static_cast<qsizetype>(delivered - counted);
        m_hash.addData(QByteArrayView(m_inFlight).first(newly));
        m_inFlight.remove(0, newly);
    }
    TxFile.Count = m_queued - m_inFlight.size();
}

// What the analyzer says during a send, other than its end or abort byte, goes to the error log.
void SendSession::onIncoming()
{
    readIncoming();
}

bool SendSession::take(QByteArray &bytes)
{
    m_line.log.write(bytes);
    return true;
}

void SendSession::finish()
{
    TxEnd();
}

bool SendSession::TxEnd()
{
    countDelivered();
    m_sendClock.invalidate();
    m_tmrComms.stop();
    closeLine();
    closeFiles();
    recordTransfer(QStringLiteral("send"), QString(), TxFile.Path, TxFile.Count);
    TxFile.Path.clear();
    TxFile.Name.clear();
    m_line.progress.update();
    Cursor_Normal();
    m_line.log.show();
    emit transferEnded();
    return true;
}

void SendSession::abort()
{
    m_ending = Ending::AbortedAtPc;
    // The pump stops before the queue is dropped, so nothing of the file follows 01h. What
    // the flush drops never reaches the analyzer; what was past it (at most the window)
    // still does during the pause, before 01h.
    Transfer::TransferAborted = true;
    m_tmrComms.stop();
    dropQueued(m_line.port.OutCount());
    m_line.port.ClearOutput();
    m_line.progress.update();
    m_line.port.SendByte(Protocol::kAbort);
    m_line.log.write(LoadText(Text::T1215_TransferAbortedAtPC));
    Delay(static_cast<float>(m_line.timings.abortPauseMs));
    TxEnd();
}

// The last bytes queued, which the abort's flush drops from the port and the driver.
void SendSession::dropQueued(qint64 bytes)
{
    const qsizetype dropped = static_cast<qsizetype>(std::min<qint64>(bytes, m_inFlight.size()));
    m_inFlight.chop(dropped);
    m_queued -= dropped;
}
