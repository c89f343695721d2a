#include "AppError.h"
#include "Catalogue.h"

#include "platform/Prompt.h"

#include <cstdlib>

namespace {

FatalExitHandler &fatalExitHandler()
{
    static FatalExitHandler handler;
    return handler;
}

QString reportText(const PendingError &error)
{
    return LoadText(Text::T1160_Error) + QLatin1Char(' ') + QString::number(error.number) +
           QLatin1Char(' ') + LoadText(Text::T1218_In) + QLatin1Char(' ') + error.source +
           QStringLiteral(":\r\n") + error.description;
}

} // namespace

AppError::AppError(qint32 number, const QString &source, const QString &description)
    : std::runtime_error(description.toStdString()), m_error{number, source, description}
{
}

AppError::AppError(const PendingError &error)
    : AppError(error.number, error.source, error.description)
{
}

void ShowError(const QString &where, const PendingError &error)
{
    if (!error.isPending())
        return;
    const QString title = LoadText(Text::T1160_Error) + QLatin1Char(' ') +
                          LoadText(Text::T1218_In) + QLatin1Char(' ') + where;
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                               reportText(error), title);
}

void FatalError(const QString &where, const PendingError &error)
{
    if (!error.isPending())
        return;
    platform::MessageRequest request;
    request.icon = platform::MessageIcon::Critical;
    request.text = reportText(error);
    request.title = LoadText(Text::T1217_RunTimeErrorIn) + QLatin1Char(' ') + where;
    request.waitForClose = true; // the program ends once it is read
    platform::prompt().ask(request);
    if (fatalExitHandler())
        fatalExitHandler()();
    std::_Exit(EXIT_FAILURE);
}

void setFatalExitHandler(FatalExitHandler handler)
{
    fatalExitHandler() = std::move(handler);
}
