#include "ProgramVersion.h"

#include "BuildInfo.h"

QString ProgramVersion()
{
    return QStringLiteral(KZ_VERSION);
}

QString LegalNotice()
{
    return QStringLiteral(KZ_LEGAL_NOTICE);
}

QString VersionText(const QString &caption)
{
    return caption + QLatin1Char(' ') + ProgramVersion();
}
