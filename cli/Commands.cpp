#include "Commands.h"

#include "CommandTexts.h"
#include "TransferCommand.h"

#include "core/Config.h"

#include <QCoreApplication>

#include <csignal>

int RunCommand(const CommandRequest &request, int &argc, char **argv)
{
    using Command = CommandRequest::Command;
    if (request.command == Command::Answer || request.command == Command::Window)
        return PrintAnswer(request.answer);
    // A reader that went away (-o - into a closed pipe) is a failed write, told like any other.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvexzelmora"));
    if (request.command == Command::Kinds)
        return PrintAnswer({KindsText()});
    Config::GetSettings();
    if (request.command == Command::Ports)
        return PrintAnswer({PortsText()});
    TransferCommand command(request);
    return command.run();
}
