#pragma once

#include "CommandLine.h"
#include "ProgressLine.h"
#include "ReceivedFile.h"
#include "TerminalPrompt.h"

#include "platform/StopSignals.h"
#include "transfer/TransferController.h"

#include <QEventLoop>
#include <QObject>

#include <memory>

// receive and send from the command line: the window's transfer controller with the options
// applied to the settings in memory (never stored), its status on a progress line, its boxes on
// the standard error, Ctrl+C (or SIGTERM, SIGHUP) as the window's Abort and a second one as
// leaving at once, and an exit code for how it ended.
class TransferCommand : public QObject
{
    Q_OBJECT

public:
    explicit TransferCommand(CommandRequest request, const TransferTimings &timings = {},
                             QObject *parent = nullptr);
    ~TransferCommand() override;

    // Runs the transfer to its end; the settings must be loaded. Returns the exit code.
    int run();

private:
    void applyOptions();
    std::optional<ExitCode> start();
    void showStatus(const QString &status);
    void onStopSignal();
    void onEnded();
    ExitCode endingCode() const;

    CommandRequest m_request;
    ProgressLine m_progress;
    TerminalPrompt m_prompt;
    TransferController m_controller;
    platform::StopSignals m_stopSignals;
    std::unique_ptr<ReceivedFile> m_output;
    QEventLoop m_loop;
    bool m_starting = false;
    bool m_interruptedWhileStarting = false;
    bool m_ended = false;
};
