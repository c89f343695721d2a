#include "CommandTexts.h"

#include "core/Catalogue.h"
#include "core/SettingsRecords.h"
#include "platform/NativeName.h"
#include "platform/SerialDevices.h"
#include "transfer/AnalyzerModels.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Command = CommandRequest::Command;

const QString kProgram = QStringLiteral("korvexzelmora");

// "  name  text", the texts of a table lined up after its widest name.
QString table(const QList<std::pair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    QString text;
    for (const auto &row : rows)
        text += QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second +
                QLatin1Char('\n');
    return text;
}

QString transferOptions(Command command)
{
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("--model kel|dax"), LoadText(Text::T1607_TheAnalyzer)},
        {QStringLiteral("--port COMn|DEVICE"), LoadText(Text::T1608_TheSerialPortA)},
        {QStringLiteral("--baud N"), LoadText(Text::T1609_TheLinesRateIn)},
        {QStringLiteral("--compat, --no-compat"), LoadText(Text::T1610_ASendFeedsThe)},
        {QStringLiteral("--quiet, -q"), LoadText(Text::T1611_NoProgressOnThe)},
    };
    if (command == Command::Receive)
        rows.append({QStringLiteral("--force, -f"), LoadText(Text::T1612_ReplacesFILEWhenIt)});
    return LoadText(Text::T1606_OptionsOfReceiveAnd) + QLatin1Char('\n') + table(rows);
}

QString exitCodes()
{
    const auto code = [](ExitCode exit) { return QString::number(static_cast<int>(exit)); };
    return LoadText(Text::T1613_ExitCodes) + QLatin1Char('\n') +
           table({
               {code(ExitCode::Complete), LoadText(Text::T1614_TheTransferIsComplete)},
               {code(ExitCode::SettingsUnreadable), LoadText(Text::T1643_TheStoredSettingsCannot)},
               {code(ExitCode::Usage), LoadText(Text::T1615_TheCommandLineIs)},
               {code(ExitCode::AbortedByAnalyzer), LoadText(Text::T1616_TheAnalyzerAbortedThe)},
               {code(ExitCode::AbortedByUser), LoadText(Text::T1617_AbortedWithCtrlC)},
               {code(ExitCode::TimedOut), LoadText(Text::T1618_NoDataFromThe)},
               {code(ExitCode::LineLost), LoadText(Text::T1619_TheSerialLineWas)},
               {code(ExitCode::PortUnavailable), LoadText(Text::T1620_TheSerialPortCannot)},
               {code(ExitCode::ErrorLog), LoadText(Text::T1621_TheAnalyzerReportedErrors)},
               {code(ExitCode::FileError), LoadText(Text::T1622_AFileCannotBe)},
               {code(ExitCode::LeftAtOnce), LoadText(Text::T1623_ASecondCtrlC)},
           });
}

QString example(Command command)
{
    QString line;
    switch (command) {
    case Command::Receive:
        line = QStringLiteral("receive \"Logged Data\" --model kel --port COM1 -o shift.txt");
        break;
    case Command::Send:
        line = QStringLiteral("send gases.txt --model dax --port /dev/ttyUSB0");
        break;
    case Command::Ports:
        line = QStringLiteral("ports");
        break;
    case Command::Kinds:
    case Command::Window:
    case Command::Answer:
        line = QStringLiteral("kinds");
        break;
    }
    return LoadText(Text::T1624_Example) + QStringLiteral("\n  ") + kProgram + QLatin1Char(' ') +
           line + QLatin1Char('\n');
}

QString commandLine(Command command)
{
    switch (command) {
    case Command::Receive:
        return QStringLiteral("receive KIND -o FILE");
    case Command::Send:
        return QStringLiteral("send FILE");
    case Command::Ports:
        return QStringLiteral("ports");
    case Command::Kinds:
    case Command::Window:
    case Command::Answer:
        break;
    }
    return QStringLiteral("kinds");
}

QString description(Command command)
{
    switch (command) {
    case Command::Receive:
        return LoadText(Text::T1601_AsksTheAnalyzerFor);
    case Command::Send:
        return LoadText(Text::T1602_SendsFILEToThe);
    case Command::Ports:
        return LoadText(Text::T1603_ListsTheSerialDevices);
    case Command::Kinds:
    case Command::Window:
    case Command::Answer:
        break;
    }
    return LoadText(Text::T1604_ListsEachAnalyzersKinds);
}

bool isTransfer(Command command)
{
    return command == Command::Receive || command == Command::Send;
}

} // namespace

QString ProgramUsage()
{
    const QString usage = LoadText(Text::T1408_Usage) + QLatin1Char(' ');
    const QString indent(usage.size(), QLatin1Char(' '));
    return usage + kProgram + QStringLiteral(" [--help | --version]\n") + indent + kProgram +
           QStringLiteral(" receive KIND -o FILE [OPTIONS]\n") + indent + kProgram +
           QStringLiteral(" send FILE [OPTIONS]\n") + indent + kProgram +
           QStringLiteral(" ports | kinds | help [COMMAND]\n");
}

QString ProgramHelp()
{
    QList<std::pair<QString, QString>> commands;
    for (Command command : {Command::Receive, Command::Send, Command::Ports, Command::Kinds})
        commands.append({commandLine(command), description(command)});
    commands.append({QStringLiteral("help COMMAND"), LoadText(Text::T1605_ShowsHowToUse)});
    return ProgramUsage() + LoadText(Text::T1409_ThePCCompanionOf) +
           QStringLiteral("\n\n  --help     ") + LoadText(Text::T1410_ShowsThisTextAnd) +
           QStringLiteral("\n  --version  ") + LoadText(Text::T1411_ShowsTheVersionAnd) +
           QStringLiteral("\n\n") + LoadText(Text::T1600_CommandsWhichNeedNo) + QLatin1Char('\n') +
           table(commands) + QLatin1Char('\n') + transferOptions(Command::Receive) +
           QLatin1Char('\n') + exitCodes() + QLatin1Char('\n') + example(Command::Receive);
}

QString CommandUsage(Command command)
{
    QString options;
    if (command == Command::Receive)
        options = QStringLiteral(" [--force] [OPTIONS]");
    else if (isTransfer(command))
        options = QStringLiteral(" [OPTIONS]");
    return LoadText(Text::T1408_Usage) + QLatin1Char(' ') + kProgram + QLatin1Char(' ') +
           commandLine(command) + options + QLatin1Char('\n');
}

QString CommandHelp(Command command)
{
    QString text = CommandUsage(command) + description(command) + QStringLiteral("\n\n");
    if (command == Command::Receive)
        text += LoadText(Text::T1625_KINDIsTheKinds) + QLatin1Char('\n') + KindsText() +
                QLatin1Char('\n');
    if (isTransfer(command))
        text += transferOptions(command) + QLatin1Char('\n') + exitCodes() + QLatin1Char('\n');
    return text + example(command);
}

QString KindsText()
{
    QString text;
    for (const qint32 model : {KelAnalyzer, DaxAnalyzer}) {
        const AnalyzerModelInfo *info = findAnalyzerModel(model);
        text += LoadText(info->displayNameText) + QStringLiteral(" (--model ") +
                (model == KelAnalyzer ? QStringLiteral("kel") : QStringLiteral("dax")) +
                QStringLiteral(")\n");
        QList<std::pair<QString, QString>> rows;
        for (const DataKind &kind : dataKinds(model))
            rows.append({QString::number(kind.code).rightJustified(2),
                         LoadText(kind.menuText).remove(QLatin1Char('&'))});
        text += table(rows);
    }
    return text;
}

QString PortsText()
{
    const QList<platform::SerialDevice> devices = platform::serialDevices();
    const auto comNumbersOf = [](const platform::SerialDevice &device) {
        QStringList numbers;
        for (int port = 1; port <= kComPortCount; ++port) {
            const QString &mapped = Config::Serial.PortDevices[static_cast<std::size_t>(port - 1)];
            if (mapped == device.path || (!mapped.isEmpty() && mapped == device.node))
                numbers << QStringLiteral("COM") + QString::number(port);
        }
        return numbers;
    };
    QList<std::pair<QString, QString>> deviceRows;
    for (const platform::SerialDevice &device : devices) {
        const QStringList numbers = comNumbersOf(device);
        deviceRows.append(
            {NativeName::displayed(platform::describedDevice(device)),
             numbers.isEmpty()
                 ? QLatin1Char('(') + LoadText(Text::T1635_NoCOMNumberStands) + QLatin1Char(')')
                 : numbers.join(QStringLiteral(", "))});
    }
    QList<std::pair<QString, QString>> portRows;
    for (int port = 1; port <= kComPortCount; ++port) {
        const QString &mapped = Config::Serial.PortDevices[static_cast<std::size_t>(port - 1)];
        QString state = LoadText(Text::T1488_MissingNothingIsPlugged);
        if (!mapped.isEmpty() && QFileInfo::exists(mapped)) {
            const auto listed = std::find_if(
                devices.cbegin(), devices.cend(),
                [&mapped](const platform::SerialDevice &device) { return device.path == mapped; });
            state = LoadText(Text::T1487_Present) + QLatin1Char(' ') +
                    NativeName::displayed(
                        listed == devices.cend() ? mapped : platform::describedDevice(*listed));
        }
        portRows.append({QStringLiteral("COM") + QString::number(port),
                         LoadText(Text::T1634_StandsFor) + QLatin1Char(' ') +
                             NativeName::displayed(mapped) + QStringLiteral(". ") + state});
    }
    return LoadText(Text::T1636_SerialDevices) + QLatin1Char('\n') + table(deviceRows) +
           QLatin1Char('\n') + LoadText(Text::T1637_COMNumbersOfThe) + QLatin1Char('\n') +
           table(portRows);
}
