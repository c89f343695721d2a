#include "TransferCommand.h"

#include "CommandTexts.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStatus.h"

#include <QFileInfo>

using Command = CommandRequest::Command;

TransferCommand::TransferCommand(CommandRequest request, const TransferTimings &timings,
                                 QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_progress(m_request.options.quiet),
      m_prompt(m_progress), m_controller(timings)
{
    m_stopSignals.leaveAtSecondSignal();
    platform::setPrompt(&m_prompt);
    connect(&m_controller, &TransferController::statusText, this, &TransferCommand::showStatus);
    connect(&m_controller, &TransferController::transferEnded, this, &TransferCommand::onEnded);
    connect(&m_stopSignals, &platform::StopSignals::received, this, &TransferCommand::onStopSignal);
}

TransferCommand::~TransferCommand()
{
    platform::setPrompt(nullptr);
}

int TransferCommand::run()
{
    applyOptions();
    m_controller.SetIdle();
    m_controller.InitCommX();
    m_starting = true;
    const std::optional<ExitCode> failed = start();
    m_starting = false;
    if (failed) {
        m_progress.end();
        return static_cast<int>(*failed);
    }
    if (m_interruptedWhileStarting)
        m_controller.AbortTransfer();
    const int code = m_ended ? static_cast<int>(endingCode()) : m_loop.exec();
    m_progress.end();
    return code;
}

// The options replace the stored settings in memory only; nothing here is ever saved.
void TransferCommand::applyOptions()
{
    const TransferOptions &options = m_request.options;
    if (options.model)
        Config::Serial.Analyzer = *options.model;
    ModelSerialSettings &model =
        Config::Serial.Models[Config::Serial.Analyzer == KelAnalyzer ? 1 : 0];
    if (options.port)
        model.Port = static_cast<qint16>(*options.port);
    if (!options.device.isEmpty()) {
        const auto &devices = Config::Serial.PortDevices;
        const auto mapped = std::find(devices.begin(), devices.end(), options.device);
        // A device no COM number stands for takes the place of the model's port for this run.
        if (mapped == devices.end())
            Config::Serial.PortDevices[static_cast<std::size_t>(std::max<int>(model.Port, 1) - 1)] =
                options.device;
        else
            model.Port = static_cast<qint16>(mapped - devices.begin() + 1);
    }
    if (options.baud)
        model.Baud = QString::number(*options.baud);
    if (options.compat)
        Config::Serial.Compat = *options.compat;
}

// Starts the transfer; the exit code when it could not start, after saying why.
std::optional<ExitCode> TransferCommand::start()
{
    bool started = false;
    if (m_request.command == Command::Receive) {
        const std::optional<quint8> code = KindCode(Config::Serial.Analyzer, m_request.kind);
        if (!code) {
            m_progress.print(QStringLiteral("korvexzelmora: ") +
                             LoadText(Text::T1626_UnknownKindOfData) + QLatin1Char(' ') +
                             m_request.kind + QLatin1Char('\n') +
                             LoadText(Text::T1633_KINDIsOneOf) + QLatin1Char('\n') + KindsText());
            return ExitCode::Usage;
        }
        m_output = std::make_unique<ReceivedFile>(m_request.file, m_request.options.force);
        QString error;
        if (!m_output->prepare(&error)) {
            m_progress.print(QStringLiteral("korvexzelmora: ") + error);
            return ExitCode::FileError;
        }
        // The data is saved where the command line said only when it came whole; otherwise it
        // stays in the temporary file, which the controller names.
        m_prompt.setSaveAnswer([this]() -> std::optional<QString> {
            if (m_controller.ending() != TransferController::Ending::Complete ||
                m_controller.receiveStoreFailed())
                return std::nullopt;
            return m_request.file;
        });
        m_controller.setSaveHandler(
            [this](const QString &from, const QString &) { m_output->store(from); });
        started = m_controller.RxStart(*code);
    } else {
        started = m_controller.TxStart(m_request.file);
    }
    if (started)
        return std::nullopt;
    return m_controller.port().openFailure() == platform::SerialPort::OpenFailure::None
               ? ExitCode::FileError
               : ExitCode::PortUnavailable;
}

void TransferCommand::showStatus(const QString &status)
{
    // The port opening before a receive starts says "Idle": nothing the user needs to read.
    if (m_starting && !Transfer::transferRunning())
        return;
    if (Transfer::TransferMode != TransferState::Sending) {
        m_progress.show(status);
        return;
    }
    m_progress.show(
        status + QStringLiteral(" (%1/%2)").arg(Transfer::TxFile.Count).arg(Transfer::TxFile.Size));
}

void TransferCommand::onStopSignal()
{
    if (m_starting)
        m_interruptedWhileStarting = true;
    else if (Transfer::transferRunning())
        m_controller.AbortTransfer();
}

void TransferCommand::onEnded()
{
    m_ended = true;
    m_loop.exit(static_cast<int>(endingCode()));
}

ExitCode TransferCommand::endingCode() const
{
    using Ending = TransferController::Ending;
    switch (m_controller.ending()) {
    case Ending::AbortedByAnalyzer:
        return ExitCode::AbortedByAnalyzer;
    case Ending::TimedOut:
        return ExitCode::TimedOut;
    case Ending::LineLost:
        return ExitCode::LineLost;
    case Ending::AbortedAtPc:
        return m_controller.receiveStoreFailed() ? ExitCode::FileError : ExitCode::AbortedByUser;
    case Ending::Complete:
        break;
    }
    if (m_output && !m_output->stored())
        return ExitCode::FileError;
    const QString &log = Transfer::ErrFile.Path;
    if (!log.isEmpty() && QFileInfo(log).size() > 0)
        return ExitCode::ErrorLog;
    return ExitCode::Complete;
}
