#include "TransferController.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"
#include "transfer/AnalyzerModels.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <limits>

using platform::MessageButtons;
using platform::MessageIcon;
using Transfer::ErrFile;
using Transfer::RxFile;
using Transfer::TxFile;

namespace {

const QString kErrorLogName = QStringLiteral("VELD.ERR");
const QLatin1String kLineBreak("\r\n");

constexpr qint64 kQueueLimit = 64; // bytes queued ahead of the line while sending
constexpr qint64 kCompatQueueLimit = 1;
constexpr qint64 kReadAheadBlock = 4096;     // the file being sent is read this much ahead
constexpr qsizetype kStoreBlock = 64 * 1024; // received bytes are stored in blocks of this size
constexpr int kStoreMs = 250;                // or at the latest this long after they came
constexpr qint64 kShownLogBytes = 64 * 1024; // the most of the error log a box shows
constexpr int kProgressMs = 250; // a running transfer's progress is shown at most this often

bool endsTransfer(char byte)
{
    return byte == Protocol::kAbort || byte == Protocol::kEnd;
}

bool isFiller(char byte)
{
    return byte == Protocol::kDropVT || byte == Protocol::kDropDC3;
}

void setMode(TransferState mode)
{
    Transfer::TransferMode = mode;
}

// Appends text to the file's open stream and empties text; failure gets the reason otherwise.
bool appendTo(TransferFile &file, QByteArray &text, QString &failure)
{
    if (text.isEmpty())
        return true;
    QByteArray pending;
    pending.swap(text);
    if (!file.Stream)
        return false;
    try {
        file.Stream->Write(pending);
        return true;
    } catch (const AppError &error) {
        failure = error.description();
        return false;
    }
}

void showMessage(MessageIcon icon, const QString &text, const QString &title = {})
{
    platform::prompt().message(icon, MessageButtons::Ok, text, title);
}

} // namespace

TransferController::TransferController(const TransferTimings &timings, QObject *parent)
    : QObject(parent), m_timings(timings)
{
    m_tmrCursor.setSingleShot(true);
    connect(&m_tmrCursor, &QTimer::timeout, this, [this] {
        m_cursorBusy = true;
        emit cursorBusy(true);
    });
    connect(&m_tmrComms, &QTimer::timeout, this, &TransferController::onCommsTick);
    m_tmrStore.setSingleShot(true);
    m_tmrStore.setInterval(kStoreMs);
    connect(&m_tmrStore, &QTimer::timeout, this, &TransferController::onStoreTick);
    m_tmrProgress.setSingleShot(true);
    connect(&m_tmrProgress, &QTimer::timeout, this, &TransferController::UpdateProgress);
    connect(&m_port, &platform::SerialPort::IncomingData, this,
            &TransferController::onIncomingData);
    connect(&m_port, &platform::SerialPort::TransmitReady, this, &TransferController::pumpSend);
    connect(&m_port, &platform::SerialPort::LineError, this, &TransferController::onLineError);
    connect(&m_port, &platform::SerialPort::LineLost, this, &TransferController::onLineLost);
}

TransferController::~TransferController()
{
    m_port.ClosePort();
}

QString TransferController::deviceFor(int portNumber)
{
    if (portNumber < 1 || portNumber > kComPortCount)
        return {};
    return Config::Serial.PortDevices[static_cast<std::size_t>(portNumber - 1)];
}

void TransferController::SetIdle()
{
    setMode(TransferState::Idle);
}

void TransferController::InitCommX()
{
    const qint32 model = Config::Serial.Analyzer;
    if (findAnalyzerModel(model)) {
        const ModelSerialSettings &settings =
            Config::Serial.Models[static_cast<std::size_t>(model)];
        m_portNumber = std::max<int>(settings.Port, 1);
        m_port.setDevice(deviceFor(m_portNumber));
        bool isNumber = false;
        const qint32 rate = settings.Baud.toInt(&isNumber);
        if (isNumber)
            m_port.setBaudRate(rate);
    }
    m_port.setDataBits(dataBitsFor(model));
    m_port.ResetLine();
}

void TransferController::RequestData(quint8 code)
{
    if (Transfer::transferRunning()) {
        platform::beep();
        return;
    }
    RxStart(code);
}

void TransferController::Cursor_Wait()
{
    m_tmrCursor.start(m_timings.cursorMs);
}

void TransferController::Cursor_Normal()
{
    m_tmrCursor.stop();
    // Only a pointer that was set is restored: the window keeps a stack of them.
    if (!m_cursorBusy)
        return;
    m_cursorBusy = false;
    emit cursorBusy(false);
}

void TransferController::createErrorLog(const QString &tempDir)
{
    ErrFile.Stream.reset();
    ErrFile.Path = tempDir + QLatin1Char('/') + kErrorLogName;
    ErrFile.Name = kErrorLogName;
    ErrFile.Size = 0;
    ErrFile.Count = 0;
    // A file of that name left in a shared folder may be anyone's: remove it, make our own.
    ErrFile.Stream = m_files.CreateExclusiveFile(ErrFile.Path, true);
}

void TransferController::closeFiles()
{
    for (TransferFile *file : {&RxFile, &TxFile, &ErrFile}) {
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

void TransferController::beginStart()
{
    m_ending = Ending::Complete;
    m_lostLine.clear();
    Cursor_Wait();
    Transfer::SendDone = false;
    Transfer::TransferComplete = false;
    Transfer::TransferAborted = false;
    emit panesEnabled(false);
}

// Opens and clears the port, then gives the analyzer a moment. A port that cannot be opened is
// reported and ends the start.
bool TransferController::openForTransfer(int pauseMs)
{
    if (!m_port.OpenPort()) {
        Cursor_Normal();
        reportOpenFailure();
        setMode(TransferState::Idle);
        emit panesEnabled(true);
        closeFiles();
        return false;
    }
    UpdateProgress();
    m_port.ClearOutput();
    m_port.ClearInput();
    Delay(static_cast<float>(pauseMs));
    return true;
}

void TransferController::startFailed(const AppError &error)
{
    m_port.ClosePort();
    setMode(TransferState::Idle);
    Cursor_Normal();
    emit panesEnabled(true);
    closeFiles();
    showMessage(MessageIcon::Critical, LoadText(Text::T1107_ErrorWhileOpeningFile) +
                                           QStringLiteral(" (") + QString::number(error.number()) +
                                           QStringLiteral("): ") + error.description());
}

// Text 1106, and on a second line what the user can do about it.
void TransferController::reportOpenFailure()
{
    QString why;
    switch (m_port.openFailure()) {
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
        why = m_port.openErrorText();
        break;
    }
    const QString device =
        m_port.device().isEmpty() ? QString() : m_port.device() + QStringLiteral(": ");
    showMessage(MessageIcon::Warning,
                LoadText(Text::T1106_CantOpenSerialPort) + kLineBreak + device + why);
}

QString TransferController::tempFolder()
{
    QString folder = m_tempFolder.path();
    const QString notice = m_tempFolder.takeNotice();
    if (!notice.isEmpty())
        showMessage(MessageIcon::Warning, notice);
    return folder;
}

bool TransferController::RxStart(quint8 code)
{
    beginStart();
    m_rxWriteError.clear();
    m_unstored.clear();
    m_tmrStore.stop();
    m_hash.reset();
    try {
        const QString tempDir = tempFolder();
        createErrorLog(tempDir);
        RxFile.Stream.reset();
        RxFile.Name = m_files.GetTempName();
        RxFile.Path = tempDir + QLatin1Char('/') + RxFile.Name;
        RxFile.Code = code;
        RxFile.Size = 0;
        RxFile.Count = 0;
        RxFile.Stream = m_files.CreateExclusiveFile(RxFile.Path, false);

        if (!openForTransfer(m_timings.openPauseMs))
            return false;
        setMode(TransferState::Receiving);
        m_port.SendByte(static_cast<char>(code));
        if (code != Protocol::kUntimedCode) {
            m_lastIncoming.start();
            m_tmrComms.start(m_timings.inactivityMs);
        }
        return true;
    } catch (const AppError &error) {
        startFailed(error);
        return false;
    }
}

void TransferController::onIncomingData()
{
    // A handler already running reads everything that waits, this too.
    if (m_inIncoming)
        return;
    m_inIncoming = true;
    try {
        dispatchIncoming();
    } catch (const AppError &error) {
        m_inIncoming = false;
        onIncomingFailure(error);
        return;
    }
    m_inIncoming = false;
}

void TransferController::dispatchIncoming()
{
    refreshProgress();
    switch (Transfer::TransferMode) {
    case TransferState::Receiving:
        receiveIncoming();
        break;
    case TransferState::Sending:
        sendIncoming();
        break;
    case TransferState::Idle:
        if (m_port.InCount() > 0)
            m_port.ClearInput();
        break;
    }
}

void TransferController::onIncomingFailure(const AppError &error)
{
    ErrWrite(error.description());
    AbortTransfer();
    Cursor_Normal();
    FatalError(LoadText(Text::T1308_FrmMainCommXIncomingData), error.error());
}

void TransferController::receiveIncoming()
{
    // The inactivity limit counts from here; its timer looks at this when it fires, which costs
    // less than rearming it for every few bytes.
    m_lastIncoming.start();
    drainReceived();
    refreshProgress();
    // Nothing more can be stored: the analyzer is stopped, what was written is offered.
    if (!m_rxWriteError.isEmpty() && Transfer::TransferMode == TransferState::Receiving)
        AbortTransfer();
}

// Reads every byte that waits into the temporary file, up to the analyzer's end or abort byte.
void TransferController::drainReceived()
{
    readIncoming(&TransferController::RxWrite, &TransferController::RxEnd, &RxFile.Count);
}

// Reads what waits while the transfer runs, a block at a time and each block in one pass: 0Bh
// and 13h are dropped, other bytes collected and handed to store; 01h or 1Ah ends the transfer
// through end once store has what came before. count, where given, counts the bytes collected.
void TransferController::readIncoming(bool (TransferController::*store)(QByteArray &),
                                      bool (TransferController::*end)(), qint64 *count)
{
    const TransferState mode = Transfer::TransferMode;
    QByteArray collected;
    while (Transfer::TransferMode == mode && m_port.InCount() > 0) {
        const QByteArray block = m_port.Read();
        if (block.isEmpty())
            break;
        const char *const first = block.constData();
        const char *const last = std::find_if(first, first + block.size(), endsTransfer);
        const qsizetype before = collected.size();
        collected.resize(before + (last - first));
        const char *const kept =
            std::remove_copy_if(first, last, collected.data() + before, isFiller);
        collected.truncate(kept - collected.constData());
        if (count)
            *count += collected.size() - before;
        if (last != first + block.size()) {
            (this->*store)(collected);
            setMode(TransferState::Idle);
            const bool aborted = *last == Protocol::kAbort;
            (aborted ? Transfer::TransferAborted : Transfer::TransferComplete) = true;
            m_ending = aborted ? Ending::AbortedByAnalyzer : Ending::Complete;
            // What follows the end byte is dropped with the port's input when end closes it.
            (this->*end)();
        } else if (collected.size() >= kStoreBlock) {
            (this->*store)(collected);
            // A receive whose data can no longer be stored reads no further: the caller stops
            // the analyzer, instead of reading on to its end byte and calling that complete.
            if (!m_rxWriteError.isEmpty())
                return;
        }
    }
    (this->*store)(collected);
}

// Received bytes go to the temporary file a block at a time, and at the latest kStoreMs after
// they came: a slow line costs a write a few times a second, not one at every look at the port,
// and nothing is held only in memory for longer than that.
bool TransferController::RxWrite(QByteArray &text)
{
    if (text.isEmpty())
        return true;
    m_hash.addData(text);
    if (m_unstored.isEmpty())
        m_unstored.swap(text);
    else
        m_unstored.append(text);
    text.clear();
    if (m_unstored.size() >= kStoreBlock)
        return storeReceived();
    if (!m_tmrStore.isActive())
        m_tmrStore.start();
    return true;
}

// Writes what RxWrite kept to the temporary file.
bool TransferController::storeReceived()
{
    m_tmrStore.stop();
    QString failure;
    if (appendTo(RxFile, m_unstored, failure))
        return true;
    // Whatever fit is on disk; the rest cannot be kept, so the receive is ended.
    if (m_rxWriteError.isEmpty())
        m_rxWriteError = failure;
    return false;
}

void TransferController::onStoreTick()
{
    if (!storeReceived() && Transfer::TransferMode == TransferState::Receiving)
        AbortTransfer();
}

// Both ends of a transfer start here: idle again, the panes usable, the port emptied and closed.
void TransferController::closeLine()
{
    setMode(TransferState::Idle);
    m_tmrComms.stop();
    emit panesEnabled(true);
    m_port.ClearOutput();
    m_port.ClearInput();
    m_port.ClosePort();
}

bool TransferController::RxEnd()
{
    const QString kind = DataKindName(RxFile.Code);
    closeLine();
    // The transfer itself is over: the status says how it ended and the pointer is normal
    // while the log and the Save dialog are up.
    UpdateProgress();
    Cursor_Normal();
    // The temporary file is closed here, not only after a choice: a cancelled dialog leaves it
    // complete on disk, and the next receive starts a new one.
    storeReceived();
    closeFiles();
    // The data is complete: the record says so now, and where it is, so that nothing the
    // program meets while the log and the Save dialog are up (a logout, a kill) loses the line.
    recordTransfer(QStringLiteral("receive"), kind, RxFile.Path, RxFile.Count);
    m_awaitingSave = true;
    ErrShow();
    if (!m_rxWriteError.isEmpty())
        tellWhereDataIs(MessageIcon::Critical, LoadText(Text::T1364_TheReceivedDataCould) +
                                                   QLatin1Char(' ') + m_rxWriteError);

    std::optional<QString> chosen = platform::prompt().saveFile(saveRequest());
    m_awaitingSave = false;
    // Nobody is left to answer (a logout): the data goes where the user finds it, not left in
    // the temporary folder, which the next start of the system may empty.
    if (!chosen && platform::askingStopped())
        chosen = unclaimedDataPath();
    const bool saved = chosen && saveReceived(kind, *chosen);
    UpdateProgress();
    if (!chosen && RxFile.Count > 0)
        tellWhereDataIs(MessageIcon::Information, QString());
    emit transferEnded();
    return saved;
}

platform::SaveFileRequest TransferController::saveRequest() const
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
std::optional<QString> TransferController::unclaimedDataPath() const
{
    if (RxFile.Count < 1 || RxFile.Path.isEmpty())
        return std::nullopt;
    const QString name =
        DataKindName(RxFile.Code).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char(' ') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    for (const QString &folder : {Config::Files.StartupDir, QDir::homePath()}) {
        if (folder.isEmpty() || !m_files.FolderExists(folder))
            continue;
        const QString base = folder + QLatin1Char('/') + name;
        QString path = base + QStringLiteral(".txt");
        for (int copy = 2; m_files.FileExists(path); ++copy)
            path = base + QStringLiteral(" (%1).txt").arg(copy);
        return path;
    }
    return std::nullopt;
}

// Copies the received data to the user's file, records where it went and shows it in the
// browser. A failed copy is told, with where the data still is.
bool TransferController::saveReceived(const QString &kind, const QString &path)
{
    try {
        if (m_save) {
            m_save(RxFile.Path, path);
        } else {
            m_files.CopyFile(RxFile.Path, path, true);
            // The temporary file is the user's alone; the saved data is an ordinary file of theirs.
            m_files.GiveUsualPermissions(path);
        }
    } catch (const AppError &error) {
        tellWhereDataIs(MessageIcon::Critical, error.description());
        return false;
    }
    try {
        m_files.DeleteFile(RxFile.Path);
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

void TransferController::tellWhereDataIs(MessageIcon icon, const QString &why)
{
    const QString where =
        LoadText(Text::T1365_EverythingReceivedSoFar) + QLatin1Char(' ') + RxFile.Path;
    showMessage(icon, why.isEmpty() ? where : why + kLineBreak + where);
}

bool TransferController::TxStart(const QString &path)
{
    if (Transfer::transferRunning()) {
        platform::beep();
        return false;
    }
    beginStart();
    try {
        // The size of the file as opened: the length the progress counts against.
        TextStream stream = m_files.OpenTextFile(path);
        const qint64 length = stream.Size();
        if (length < 1) {
            setMode(TransferState::Idle);
            emit panesEnabled(true);
            Cursor_Normal();
            showMessage(MessageIcon::Information, LoadText(Text::T1108_FileIsEmptyNothing));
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
        createErrorLog(tempFolder());

        setMode(TransferState::Sending);
        if (!openForTransfer(m_timings.announcePauseMs))
            return false;
        m_port.SendByte(Protocol::kAnnounce);
        m_sendClock.start();
        m_tmrComms.start(m_timings.pumpMs);
        return true;
    } catch (const AppError &error) {
        startFailed(error);
        return false;
    }
}

void TransferController::pumpSend()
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
    if (Transfer::SendDone || m_port.heldOutput() > 0)
        m_tmrComms.stop();
    else if (!m_tmrComms.isActive())
        m_tmrComms.start(m_timings.pumpMs);
    if (Transfer::SendDone != wasDone)
        UpdateProgress();
    else
        refreshProgress();
}

bool TransferController::allQueued() const
{
    return m_readAheadPos >= m_readAhead.size() && TxFile.Stream->AtEndOfStream();
}

// Queues the file's next bytes: the queue (where the driver counts it) is topped up to the
// window of the mode, 1 byte in compatibility mode, else 64, and the file is never further
// ahead of what the line can have carried than that window. Where the driver's count always
// says 0 (a pseudo-terminal, some USB adapters) only the line time holds the send, so the bar
// follows what the analyzer has and an abort leaves at most the window in flight. The file is
// read a block ahead, so a byte at a time costs no read of its own.
void TransferController::queueFileBytes()
{
    const qint64 window = Config::Serial.Compat ? kCompatQueueLimit : kQueueLimit;
    const qint64 room = std::min(window - m_port.OutCount(), lineCarried() + window - m_queued);
    if (room <= 0)
        return;
    if (m_readAheadPos >= m_readAhead.size()) {
        m_readAhead = TxFile.Stream->Read(kReadAheadBlock);
        m_readAheadPos = 0;
    }
    const QByteArrayView bytes(m_readAhead.constData() + m_readAheadPos,
                               std::min<qint64>(room, m_readAhead.size() - m_readAheadPos));
    m_port.SendText(bytes);
    m_inFlight.append(bytes);
    m_readAheadPos += bytes.size();
    m_queued += bytes.size();
}

// The bytes of the file the line can have carried since the announce byte went out, at the
// port's rate and framing; without a usable rate, no bound.
qint64 TransferController::lineCarried() const
{
    const qint64 rate = m_port.baudRate();
    if (rate < 1)
        return std::numeric_limits<qint64>::max() / 2;
    if (!m_sendClock.isValid())
        return 0;
    const qint64 micros = m_sendClock.nsecsElapsed() / 1000;
    return micros * rate / (qint64(m_port.bitsPerByte()) * 1000000) - 1;
}

// TxFile Count becomes what the analyzer can have by now: what left the port and the driver's
// queue, no more than the line can have carried. Those bytes join the hash, so the record's
// hash is always of the part of the file the count says was delivered. Once the send has ended
// the count stays.
void TransferController::countDelivered()
{
    if (!m_sendClock.isValid())
        return;
    const qint64 delivered =
        std::clamp(std::min(m_queued - m_port.OutCount(), lineCarried()), qint64(0), m_queued);
    const qint64 counted = m_queued - m_inFlight.size();
    if (delivered > counted) {
        const qsizetype newly = static_cast<qsizetype>(delivered - counted);
        m_hash.addData(QByteArrayView(m_inFlight).first(newly));
        m_inFlight.remove(0, newly);
    }
    TxFile.Count = m_queued - m_inFlight.size();
}

// What the analyzer says during a send, other than its end or abort byte, goes to the error log.
void TransferController::sendIncoming()
{
    readIncoming(&TransferController::ErrWrite, &TransferController::TxEnd, nullptr);
}

bool TransferController::TxEnd()
{
    countDelivered();
    m_sendClock.invalidate();
    closeLine();
    closeFiles();
    recordTransfer(QStringLiteral("send"), QString(), TxFile.Path, TxFile.Count);
    TxFile.Path.clear();
    TxFile.Name.clear();
    UpdateProgress();
    Cursor_Normal();
    ErrShow();
    emit transferEnded();
    return true;
}

void TransferController::onCommsTick()
{
    switch (Transfer::TransferMode) {
    case TransferState::Idle:
        m_tmrComms.stop();
        break;
    case TransferState::Receiving: {
        // Data came since the timer was armed: the limit runs from the last of it.
        const qint64 quiet = m_lastIncoming.elapsed();
        if (quiet < m_timings.inactivityMs) {
            m_tmrComms.start(static_cast<int>(m_timings.inactivityMs - quiet));
            break;
        }
        setMode(TransferState::Idle);
        Transfer::TransferAborted = true;
        m_ending = Ending::TimedOut;
        ErrWrite(LoadText(Text::T1157_NoDataReceivedFor));
        RxEnd();
        break;
    }
    case TransferState::Sending:
        if (m_port.OutCount() == 0)
            pumpSend();
        break;
    }
}

void TransferController::AbortTransfer()
{
    if (Transfer::transferRunning())
        m_ending = Ending::AbortedAtPc;
    switch (Transfer::TransferMode) {
    case TransferState::Receiving:
        m_port.ClearOutput();
        m_port.SendByte(Protocol::kAbort);
        Transfer::TransferAborted = true;
        Delay(static_cast<float>(m_timings.abortPauseMs));
        // What had arrived before the analyzer stopped is still data.
        if (m_rxWriteError.isEmpty())
            drainReceived();
        if (Transfer::TransferMode == TransferState::Receiving)
            RxEnd();
        break;
    case TransferState::Sending:
        // The pump stops before the queue is dropped, so nothing of the file follows 01h. What
        // the flush drops never reaches the analyzer; what was past it (at most the window)
        // still does during the pause, before 01h.
        Transfer::TransferAborted = true;
        m_tmrComms.stop();
        dropQueued(m_port.OutCount());
        m_port.ClearOutput();
        UpdateProgress();
        m_port.SendByte(Protocol::kAbort);
        ErrWrite(LoadText(Text::T1215_TransferAbortedAtPC));
        Delay(static_cast<float>(m_timings.abortPauseMs));
        TxEnd();
        break;
    case TransferState::Idle:
        break;
    }
}

// The last bytes queued, which the abort's flush drops from the port and the driver.
void TransferController::dropQueued(qint64 bytes)
{
    const qsizetype dropped = static_cast<qsizetype>(std::min<qint64>(bytes, m_inFlight.size()));
    m_inFlight.chop(dropped);
    m_queued -= dropped;
}

void TransferController::onLineError()
{
    if (m_port.framingError())
        ErrWrite(LoadText(Text::T1113_FramingError) + kLineBreak);
    if (m_port.overrunError())
        ErrWrite(LoadText(Text::T1114_OverrunError) + kLineBreak);
    if (m_port.parityError())
        ErrWrite(LoadText(Text::T1115_ParityError) + kLineBreak);
    if (m_port.breakReceived())
        ErrWrite(LoadText(Text::T1490_BreakCondition) + kLineBreak);
    m_port.ResetLine();
}

// The adapter was unplugged or the line went away: the port is already closed. What arrived
// before is kept, and the transfer ends once, as aborted. The error box shows why first.
void TransferController::onLineLost()
{
    if (Transfer::TransferMode == TransferState::Receiving && m_rxWriteError.isEmpty())
        drainReceived();
    if (!Transfer::transferRunning())
        return;
    m_lostLine = LoadText(Text::T1363_TheConnectionToThe) + QLatin1Char(' ') +
                 LoadText(Text::T1489_TheSerialAdapterWas) + QLatin1Char(' ') +
                 LoadText(Text::T1813_PlugTheAdapterIn) + kLineBreak;
    ErrWrite(m_lostLine);
    const TransferState mode = Transfer::TransferMode;
    setMode(TransferState::Idle);
    Transfer::TransferAborted = true;
    m_ending = Ending::LineLost;
    if (mode == TransferState::Receiving)
        RxEnd();
    else
        TxEnd();
}

bool TransferController::ErrWrite(QByteArray &text)
{
    QString failure;
    return appendTo(ErrFile, text, failure);
}

bool TransferController::ErrWrite(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    return ErrWrite(bytes);
}

bool TransferController::ErrShow()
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
        request.icon = MessageIcon::Information;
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

void TransferController::ViewTransferErrors()
{
    if (Transfer::transferRunning())
        return;
    if (!ErrShow())
        showMessage(MessageIcon::Information, LoadText(Text::T1199_NoErrorsOccurredDuring));
}

void TransferController::ShutDown()
{
    AbortTransfer();
    // A receive's log box or Save dialog that nobody will answer: its return may never come
    // (the display is gone), so the data is kept from here.
    if (m_awaitingSave && platform::askingStopped()) {
        if (const std::optional<QString> path = unclaimedDataPath())
            saveReceived(DataKindName(RxFile.Code), *path);
    }
    m_port.ShutDown();
}

void TransferController::UpdateProgress()
{
    QString text;
    int percent = 0;
    switch (Transfer::TransferMode) {
    case TransferState::Idle:
        text = LoadText(Transfer::TransferAborted    ? Text::T1103_TransferAborted
                        : Transfer::TransferComplete ? Text::T1104_TransferComplete
                                                     : Text::T1105_Idle);
        m_shownProgress.reset();
        break;
    case TransferState::Receiving: {
        const qint64 shown = RxFile.Count / 100 * 100;
        if (!showsNewProgress(shown))
            return;
        text = LoadText(Text::T1101_Receiving) + QLatin1Char(' ') + QString::number(shown) +
               QLatin1Char(' ') + LoadText(Text::T1102_Bytes);
        break;
    }
    case TransferState::Sending: {
        const float share = TxFile.Size > 0 ? static_cast<float>(TxFile.Count) /
                                                  static_cast<float>(TxFile.Size) * 100.0f
                                            : 0.0f;
        const float clamped = std::clamp(share, 0.0f, 100.0f);
        // Hundredths of a percent: the text and the bar change only at such steps.
        if (!showsNewProgress(Transfer::SendDone ? -1 : static_cast<qint64>(clamped * 100.0f)))
            return;
        percent = static_cast<int>(clamped);
        text = Transfer::SendDone ? LoadText(Text::T1099_WaitingForAnalyzerResponse)
                                  : LoadText(Text::T1100_Sending) + QLatin1Char(' ') +
                                        QString::number(clamped, 'f', 0) + QLatin1Char('%');
        break;
    }
    }
    m_tmrProgress.stop();
    m_progressShown.start();
    emit statusText(text);
    emit progressChanged(percent);
}

// UpdateProgress for the incoming data and the send pump, which run hundreds of times a
// second: a figure that changes faster than anyone reads it is shown a few times a second,
// the latest one always.
void TransferController::refreshProgress()
{
    const qint64 since = m_progressShown.isValid() ? m_progressShown.elapsed() : kProgressMs;
    if (!Transfer::transferRunning() || since >= kProgressMs) {
        UpdateProgress();
        return;
    }
    if (!m_tmrProgress.isActive())
        m_tmrProgress.start(static_cast<int>(kProgressMs - since));
}

// Whether the display moves on from what it shows of the running transfer: most incoming
// blocks and pump runs change nothing that shows.
bool TransferController::showsNewProgress(qint64 figure)
{
    const std::pair<TransferState, qint64> progress{Transfer::TransferMode, figure};
    if (m_shownProgress == progress)
        return false;
    m_shownProgress = progress;
    return true;
}

QString TransferController::endingName(Ending ending)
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
void TransferController::recordTransfer(const QString &direction, const QString &kind,
                                        const QString &file, qint64 bytes, const QString &savedFrom)
{
    TransferRecordEntry entry;
    const QDateTime now = QDateTime::currentDateTime();
    entry.when = now.toOffsetFromUtc(now.offsetFromUtc());
    const AnalyzerModelInfo *model = findAnalyzerModel(Config::Serial.Analyzer);
    entry.model = model ? LoadText(model->displayNameText) : QString();
    entry.direction = direction;
    entry.kind = kind;
    entry.port = m_portNumber;
    entry.device = m_port.device();
    entry.file = file;
    entry.bytes = bytes;
    entry.sha256 = m_hash.result().toHex();
    entry.ending = endingName(m_ending);
    entry.savedFrom = savedFrom;
    emit transferRecorded(entry);
    QString error;
    if (m_record.append(entry, &error) || m_recordFailureTold)
        return;
    m_recordFailureTold = true;
    showMessage(MessageIcon::Warning, LoadText(Text::T1462_TheTransferRecordCould) +
                                          QLatin1Char(' ') + m_record.path() + kLineBreak + error);
}
