#include "CommandLine.h"

#include "app/core/Catalogue.h"
#include "app/help/ProgramVersion.h"

#include <cstdio>

namespace {

constexpr int kUsageError = 2;

const QString kProgramName = QStringLiteral("korvexzelmora");

QString usageLine()
{
    return LoadText(1408) + QLatin1Char(' ') + kProgramName +
           QStringLiteral(" [--help | --version]\n");
}

QString helpText()
{
    return usageLine() + LoadText(1409) + QStringLiteral("\n\n  --help     ") + LoadText(1410) +
           QStringLiteral("\n  --version  ") + LoadText(1411) + QLatin1Char('\n');
}

} // namespace

std::optional<CommandLineAnswer> AnswerFirstOptions(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return CommandLineAnswer{helpText()};
        if (argument == QLatin1String("--version"))
            return CommandLineAnswer{LoadText(1060) + QLatin1Char(' ') + ProgramVersion() +
                                     QLatin1Char('\n')};
    }
    return std::nullopt;
}

std::optional<CommandLineAnswer> AnswerUnknownOptions(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    return CommandLineAnswer{kProgramName + QStringLiteral(": ") + LoadText(1412) +
                                 QLatin1Char(' ') + arguments.first() + QLatin1Char('\n') +
                                 usageLine(),
                             true, kUsageError};
}

int PrintAnswer(const CommandLineAnswer &answer)
{
    std::FILE *stream = answer.isError ? stderr : stdout;
    std::fputs(answer.text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return answer.exitCode;
}
