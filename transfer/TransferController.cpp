#include "TransferController.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"
#include "transfer/AnalyzerModels.h"

#include <algorithm>

namespace {

const QLatin1String kLineBreak("\r\n");

} // namespace

TransferController::TransferController(const TransferTimings &timings, QObject *parent)
    : QObject(parent)
{
    m_line.timings = timings;
    connect(&m_line.progress, &TransferProgress::statusText, this, &TransferController::statusText);
    connect(&m_line.progress, &TransferProgress::progressChanged, this,
            &TransferController::progressChanged);
    connectSession(m_receive);
    connectSession(m_send);
    platform::SerialPort &port = m_line.port;
    connect(&port, &platform::SerialPort::IncomingData, this, &TransferController::onIncomingData);
    connect(&port, &platform::SerialPort::TransmitReady, &m_send, &SendSession::pumpSend);
    connect(&port, &platform::SerialPort::LineError, this, &TransferController::onLineError);
    connect(&port, &platform::SerialPort::LineLost, this, &TransferController::onLineLost);
}

TransferController::~TransferController()
{
    m_line.port.ClosePort();
}

void TransferController::connectSession(TransferSession &session)
{
    connect(&session, &TransferSession::cursorBusy, this, &TransferController::cursorBusy);
    connect(&session, &TransferSession::panesEnabled, this, &TransferController::panesEnabled);
    connect(&session, &TransferSession::transferEnded, this, &TransferController::transferEnded);
    connect(&session, &TransferSession::transferRecorded, this,
            &TransferController::transferRecorded);
}

TransferSession *TransferController::running()
{
    switch (Transfer::TransferMode) {
    case TransferState::Receiving:
        return &m_receive;
    case TransferState::Sending:
        return &m_send;
    case TransferState::Idle:
        break;
    }
    return nullptr;
}

QString TransferController::deviceFor(int portNumber)
{
    if (portNumber < 1 || portNumber > kComPortCount)
        return {};
    return Config::Serial.PortDevices[static_cast<std::size_t>(portNumber - 1)];
}

void TransferController::SetIdle()
{
    Transfer::TransferMode = TransferState::Idle;
}

void TransferController::InitCommX()
{
    const qint32 model = Config::Serial.Analyzer;
    if (findAnalyzerModel(model)) {
        const ModelSerialSettings &settings =
            Config::Serial.Models[static_cast<std::size_t>(model)];
        m_line.portNumber = std::max<int>(settings.Port, 1);
        m_line.port.setDevice(deviceFor(m_line.portNumber));
        bool isNumber = false;
        const qint32 rate = settings.Baud.toInt(&isNumber);
        if (isNumber)
            m_line.port.setBaudRate(rate);
    }
    m_line.port.setDataBits(dataBitsFor(model));
    m_line.port.ResetLine();
}

void TransferController::RequestData(quint8 code)
{
    if (Transfer::transferRunning()) {
        platform::beep();
        return;
    }
    RxStart(code);
}

bool TransferController::RxStart(quint8 code)
{
    m_last = &m_receive;
    return m_receive.RxStart(code);
}

bool TransferController::TxStart(const QString &path)
{
    if (Transfer::transferRunning()) {
        platform::beep();
        return false;
    }
    m_last = &m_send;
    return m_send.TxStart(path);
}

void TransferController::onIncomingData()
{
    // A handler already running reads everything that waits, this too.
    if (m_inIncoming)
        return;
    m_inIncoming = true;
    try {
        m_line.progress.refresh();
        if (TransferSession *session = running())
            session->onIncoming();
        else if (m_line.port.InCount() > 0)
            m_line.port.ClearInput();
    } catch (const AppError &error) {
        m_inIncoming = false;
        onIncomingFailure(error);
        return;
    }
    m_inIncoming = false;
}

void TransferController::onIncomingFailure(const AppError &error)
{
    m_line.log.write(error.description());
    AbortTransfer();
    m_last->Cursor_Normal();
    FatalError(LoadText(Text::T1308_FrmMainCommXIncomingData), error.error());
}

void TransferController::AbortTransfer()
{
    if (TransferSession *session = running())
        session->abort();
}

void TransferController::onLineError()
{
    const platform::SerialPort &port = m_line.port;
    if (port.framingError())
        m_line.log.write(LoadText(Text::T1113_FramingError) + kLineBreak);
    if (port.overrunError())
        m_line.log.write(LoadText(Text::T1114_OverrunError) + kLineBreak);
    if (port.parityError())
        m_line.log.write(LoadText(Text::T1115_ParityError) + kLineBreak);
    if (port.breakReceived())
        m_line.log.write(LoadText(Text::T1490_BreakCondition) + kLineBreak);
    m_line.port.ResetLine();
}

// The adapter was unplugged or the line went away: the port is already closed.
void TransferController::onLineLost()
{
    if (TransferSession *session = running())
        session->onLineLost();
}

void TransferController::ViewTransferErrors()
{
    if (Transfer::transferRunning())
        return;
    if (!m_line.log.show())
        platform::prompt().message(platform::MessageIcon::Information, platform::MessageButtons::Ok,
                                   LoadText(Text::T1199_NoErrorsOccurredDuring), QString());
}

void TransferController::ShutDown()
{
    AbortTransfer();
    m_receive.keepUnclaimedData();
    m_line.port.ShutDown();
}
