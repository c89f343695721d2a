#include "CommandLine.h"

#include "CommandTexts.h"

#include "core/Catalogue.h"
#include "core/SettingsRecords.h"
#include "help/ProgramVersion.h"
#include "platform/NativeName.h"
#include "transfer/AnalyzerModels.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using Command = CommandRequest::Command;

// The window system's own options, which it takes from the command line when the window opens.
const QStringList kQtOptionsWithValue = {QStringLiteral("platform"),
                                         QStringLiteral("platformpluginpath"),
                                         QStringLiteral("platformtheme"),
                                         QStringLiteral("plugin"),
                                         QStringLiteral("qwindowgeometry"),
                                         QStringLiteral("qwindowicon"),
                                         QStringLiteral("qwindowtitle"),
                                         QStringLiteral("display"),
                                         QStringLiteral("geometry"),
                                         QStringLiteral("style"),
                                         QStringLiteral("stylesheet"),
                                         QStringLiteral("session"),
                                         QStringLiteral("qmljsdebugger"),
                                         QStringLiteral("name"),
                                         QStringLiteral("title")};
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                              QStringLiteral("nograb"), QStringLiteral("dograb"),
                              QStringLiteral("sync")};

// The option's name without its dashes and any "=value"; "" for what is no single-word option.
QString qtOptionName(const QString &argument)
{
    static const QRegularExpression option(QStringLiteral("^--?([a-z]+)(=.*)?$"));
    const QRegularExpressionMatch match = option.match(argument);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The first argument the window system does not take, or nothing when it takes them all.
std::optional<QString> firstNotForWindow(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString name = qtOptionName(arguments.at(i));
        if (kQtFlags.contains(name) && !arguments.at(i).contains(QLatin1Char('=')))
            continue;
        if (!kQtOptionsWithValue.contains(name))
            return arguments.at(i);
        if (!arguments.at(i).contains(QLatin1Char('=')) && ++i >= arguments.size())
            return arguments.at(i - 1);
    }
    return std::nullopt;
}

// A path as the record and the messages name it: from the root, by the working folder's bytes.
QString absolutePath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    char *folder = ::getcwd(nullptr, 0);
    if (!folder)
        return path;
    const QString absolute = NativeName::decode(QByteArray(folder)) + QLatin1Char('/') + path;
    std::free(folder);
    return QDir::cleanPath(absolute);
}

CommandRequest answer(const QString &text, bool isError = false, int exitCode = 0)
{
    CommandRequest request;
    request.command = Command::Answer;
    request.answer = {text, isError, exitCode};
    return request;
}

CommandRequest usageError(const QString &what, const QString &usage)
{
    return answer(QStringLiteral("korvexzelmora: ") + what + QLatin1Char('\n') + usage, true,
                  static_cast<int>(ExitCode::Usage));
}

// Reads the arguments after a transfer command's name into request; an error answer when one of
// them is wrong. The positional arguments are left in positional.
std::optional<CommandRequest> readTransferOptions(const QStringList &arguments,
                                                  CommandRequest &request, QStringList &positional)
{
    const QString usage = CommandUsage(request.command);
    TransferOptions &options = request.options;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnd || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            positional << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        QString name = argument;
        std::optional<QString> value;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (argument.startsWith(QLatin1String("--")) && equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
        }
        const auto takeValue = [&]() -> std::optional<QString> {
            if (value)
                return value;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        const auto needsValue = [&] {
            return usageError(name + QLatin1Char(' ') + LoadText(Text::T1628_NeedsAValue), usage);
        };
        const bool isReceive = request.command == Command::Receive;
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            return answer(CommandHelp(request.command));
        } else if (isReceive &&
                   (name == QLatin1String("-o") || name == QLatin1String("--output"))) {
            const std::optional<QString> file = takeValue();
            if (!file)
                return needsValue();
            request.file = *file == QLatin1String("-") ? *file : absolutePath(*file);
        } else if (name == QLatin1String("--model")) {
            const std::optional<QString> model = takeValue();
            if (!model)
                return needsValue();
            if (model->compare(QLatin1String("kel"), Qt::CaseInsensitive) == 0)
                options.model = KelAnalyzer;
            else if (model->compare(QLatin1String("dax"), Qt::CaseInsensitive) == 0)
                options.model = DaxAnalyzer;
            else
                return usageError(LoadText(Text::T1638_NotAModelKel) + QLatin1Char(' ') +
                                      NativeName::displayed(*model),
                                  usage);
        } else if (name == QLatin1String("--port")) {
            const std::optional<QString> port = takeValue();
            if (!port)
                return needsValue();
            static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch match = com.match(*port);
            const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
            if (match.hasMatch() && number >= 1 && number <= kComPortCount)
                options.port = number;
            else if (!match.hasMatch() && !port->isEmpty())
                options.device = absolutePath(*port);
            else
                return usageError(LoadText(Text::T1640_NotACOMNumber) + QLatin1Char(' ') +
                                      NativeName::displayed(*port),
                                  usage);
        } else if (name == QLatin1String("--baud")) {
            const std::optional<QString> baud = takeValue();
            if (!baud)
                return needsValue();
            bool isNumber = false;
            const qint32 rate = baud->toInt(&isNumber);
            if (!isNumber || rate <= 0)
                return usageError(LoadText(Text::T1639_NotARate) + QLatin1Char(' ') +
                                      NativeName::displayed(*baud),
                                  usage);
            options.baud = rate;
        } else if (name == QLatin1String("--compat") && !value) {
            options.compat = true;
        } else if (name == QLatin1String("--no-compat") && !value) {
            options.compat = false;
        } else if ((name == QLatin1String("--quiet") || name == QLatin1String("-q")) && !value) {
            options.quiet = true;
        } else if (isReceive && (name == QLatin1String("--force") || name == QLatin1String("-f")) &&
                   !value) {
            options.force = true;
        } else {
            return usageError(LoadText(Text::T1412_UnknownOption) + QLatin1Char(' ') +
                                  NativeName::displayed(argument),
                              usage);
        }
    }
    return std::nullopt;
}

CommandRequest readReceive(const QStringList &arguments)
{
    CommandRequest request;
    request.command = Command::Receive;
    QStringList positional;
    if (const auto error = readTransferOptions(arguments, request, positional))
        return *error;
    const QString usage = CommandUsage(Command::Receive);
    if (positional.isEmpty())
        return usageError(LoadText(Text::T1642_NeedsTheKindOf), usage);
    if (positional.size() > 1)
        return usageError(LoadText(Text::T1641_TakesNoMoreArguments) + QLatin1Char(' ') +
                              NativeName::displayed(positional.at(1)),
                          usage);
    if (request.file.isEmpty())
        return usageError(LoadText(Text::T1630_NeedsTheFileTo), usage);
    request.kind = positional.first();
    return request;
}

CommandRequest readSend(const QStringList &arguments)
{
    CommandRequest request;
    request.command = Command::Send;
    QStringList positional;
    if (const auto error = readTransferOptions(arguments, request, positional))
        return *error;
    const QString usage = CommandUsage(Command::Send);
    if (positional.isEmpty())
        return usageError(LoadText(Text::T1631_NeedsTheFileTo), usage);
    if (positional.size() > 1)
        return usageError(LoadText(Text::T1641_TakesNoMoreArguments) + QLatin1Char(' ') +
                              NativeName::displayed(positional.at(1)),
                          usage);
    request.file = absolutePath(positional.first());
    return request;
}

// ports and kinds take nothing but --help.
CommandRequest readListing(Command command, const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        CommandRequest request;
        request.command = command;
        return request;
    }
    const QString &first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return answer(CommandHelp(command));
    return usageError(LoadText(Text::T1641_TakesNoMoreArguments) + QLatin1Char(' ') +
                          NativeName::displayed(first),
                      CommandUsage(command));
}

std::optional<Command> commandNamed(const QString &name)
{
    if (name == QLatin1String("receive"))
        return Command::Receive;
    if (name == QLatin1String("send"))
        return Command::Send;
    if (name == QLatin1String("ports"))
        return Command::Ports;
    if (name == QLatin1String("kinds"))
        return Command::Kinds;
    return std::nullopt;
}

CommandRequest readHelp(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return answer(ProgramHelp());
    const std::optional<Command> command = commandNamed(arguments.first());
    if (!command)
        return usageError(LoadText(Text::T1629_UnknownCommand) + QLatin1Char(' ') +
                              NativeName::displayed(arguments.first()),
                          ProgramUsage());
    return answer(CommandHelp(*command));
}

} // namespace

CommandRequest ReadCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return {};
    const QString &first = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (first == QLatin1String("help"))
        return readHelp(rest);
    switch (commandNamed(first).value_or(Command::Window)) {
    case Command::Receive:
        return readReceive(rest);
    case Command::Send:
        return readSend(rest);
    case Command::Ports:
        return readListing(Command::Ports, rest);
    case Command::Kinds:
        return readListing(Command::Kinds, rest);
    case Command::Window:
    case Command::Answer:
        break;
    }
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return answer(ProgramHelp());
        if (argument == QLatin1String("--version"))
            return answer(LoadText(Text::T1060_KorvexZelmora) + QLatin1Char(' ') +
                          ProgramVersion() + QLatin1Char('\n'));
    }
    if (const std::optional<QString> unknown = firstNotForWindow(arguments))
        return usageError(LoadText(Text::T1412_UnknownOption) + QLatin1Char(' ') +
                              NativeName::displayed(*unknown),
                          ProgramUsage());
    return {};
}

std::optional<quint8> KindCode(qint32 model, const QString &kind)
{
    bool isNumber = false;
    const int code = kind.toInt(&isNumber);
    for (const DataKind &each : dataKinds(model)) {
        if (isNumber) {
            if (code == each.code)
                return each.code;
            continue;
        }
        const QString menuName = LoadText(each.menuText).remove(QLatin1Char('&'));
        if (kind.compare(menuName, Qt::CaseInsensitive) == 0 ||
            kind.compare(LoadText(each.kindNameText), Qt::CaseInsensitive) == 0)
            return each.code;
    }
    return std::nullopt;
}

bool WriteAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.constData() + written,
                                       static_cast<std::size_t>(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += result;
    }
    return true;
}

int PrintAnswer(const CommandLineAnswer &answer)
{
    const int descriptor = answer.isError ? STDERR_FILENO : STDOUT_FILENO;
    if (WriteAll(descriptor, answer.text.toLocal8Bit()))
        return answer.exitCode;
    const QString failure = QStringLiteral("korvexzelmora: ") +
                            LoadText(Text::T1632_TheOutputCouldNot) + QLatin1Char(' ') +
                            QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('\n');
    WriteAll(STDERR_FILENO, failure.toLocal8Bit());
    return static_cast<int>(ExitCode::FileError);
}
