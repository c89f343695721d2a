#include "CommandLine.h"

#include "app/core/Catalogue.h"
#include "app/help/ProgramVersion.h"

#include <cstdio>

namespace {

constexpr int kUsageError = 2;

const QString kProgramName = QStringLiteral("korvexzelmora");

QString usageLine()
{
    return LoadText(Text::T1408_Usage) + QLatin1Char(' ') + kProgramName +
           QStringLiteral(" [--help | --version]\n");
}

QString helpText()
{
    return usageLine() + LoadText(Text::T1409_ThePCCompanionOf) +
           QStringLiteral("\n\n  --help     ") + LoadText(Text::T1410_ShowsThisTextAnd) +
           QStringLiteral("\n  --version  ") + LoadText(Text::T1411_ShowsTheVersionAnd) +
           QLatin1Char('\n');
}

} // namespace

std::optional<CommandLineAnswer> AnswerFirstOptions(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return CommandLineAnswer{helpText()};
        if (argument == QLatin1String("--version"))
            return CommandLineAnswer{LoadText(Text::T1060_KorvexZelmora) + QLatin1Char(' ') +
                                     ProgramVersion() + QLatin1Char('\n')};
    }
    return std::nullopt;
}

std::optional<CommandLineAnswer> AnswerUnknownOptions(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    return CommandLineAnswer{kProgramName + QStringLiteral(": ") +
                                 LoadText(Text::T1412_UnknownOption) + QLatin1Char(' ') +
                                 arguments.first() + QLatin1Char('\n') + usageLine(),
                             true, kUsageError};
}

int PrintAnswer(const CommandLineAnswer &answer)
{
    std::FILE *stream = answer.isError ? stderr : stdout;
    std::fputs(answer.text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return answer.exitCode;
}
