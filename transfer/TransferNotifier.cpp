#include "TransferNotifier.h"
#include "TransferController.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/NativeName.h"

#include <QDBusMessage>
#include <QLocale>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kProgramName = QStringLiteral("KorvexZelmora");
const QString kProgramIcon = QStringLiteral("korvexzelmora");

// The record names an ending by a fixed English key; the notice says it in the catalogue's words.
QString endingText(const QString &ending)
{
    if (ending == QStringLiteral("aborted at the PC"))
        return LoadText(Text::T1806_AbortedAtThePC);
    if (ending == QStringLiteral("aborted by the analyzer"))
        return LoadText(Text::T1807_AbortedByTheAnalyzer);
    if (ending == QStringLiteral("timed out"))
        return LoadText(Text::T1808_TimedOutNoData);
    if (ending == QStringLiteral("line lost"))
        return LoadText(Text::T1809_TheSerialLineWas);
    return LoadText(Text::T1805_Complete);
}

} // namespace

TransferNotifier::TransferNotifier(TransferController *controller, const QDBusConnection &bus,
                                   QObject *parent)
    : QObject(parent), m_bus(bus)
{
    connect(controller, &TransferController::transferRecorded, this,
            &TransferNotifier::transferRecorded);
}

QString TransferNotifier::summary(const TransferRecordEntry &entry)
{
    if (entry.direction == QStringLiteral("send"))
        return LoadText(Text::T1803_Sent).arg(NativeName::displayed(FileNamePart(entry.file)));
    return LoadText(Text::T1802_Received).arg(entry.kind);
}

QString TransferNotifier::body(const TransferRecordEntry &entry)
{
    QString text =
        LoadText(Text::T1804_Bytes).arg(QLocale().toString(entry.bytes), endingText(entry.ending));
    if (entry.direction != QStringLiteral("send") && entry.bytes > 0)
        text += QLatin1Char('\n') +
                LoadText(Text::T1810_TheDataWaitsIn).arg(NativeName::displayed(entry.file));
    return text;
}

// A receive's second line, of its save, is the same transfer: it was told at the first.
void TransferNotifier::transferRecorded(const TransferRecordEntry &entry)
{
    if (!entry.savedFrom.isEmpty() || !m_bus.isConnected())
        return;
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    notify << kProgramName << 0u << kProgramIcon << summary(entry) << body(entry) << QStringList()
           << QVariantMap() << -1;
    // Its answer is not waited for: a missing or hung service must not hold the window.
    m_bus.send(notify);
}
