#include "TransferPace.h"
#include "TransferController.h"

#include "core/Catalogue.h"
#include "transfer/TransferState.h"

#include <QLocale>

TransferPace::TransferPace(TransferController *controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    m_tmrPace.setInterval(kTickMs);
    connect(&m_tmrPace, &QTimer::timeout, this, &TransferPace::tick);
    // The status changes as a transfer starts and ends, which is when the pace starts and stops.
    connect(controller, &TransferController::statusText, this, &TransferPace::followState);
}

QString TransferPace::duration(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(hours > 0 ? (seconds / 60) % 60 : seconds / 60,
                                               hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds)
                     : minutesAndSeconds;
}

void TransferPace::followState()
{
    const bool running = Transfer::transferRunning();
    if (running == m_tmrPace.isActive())
        return;
    if (running) {
        m_started.start();
        m_tmrPace.start();
        tick();
        return;
    }
    m_tmrPace.stop();
    emit paceText(QString());
}

void TransferPace::tick()
{
    const TransferState mode = Transfer::TransferMode;
    const qint64 elapsedMs = std::max<qint64>(m_started.elapsed(), 1);
    const QLocale locale;
    if (mode == TransferState::Sending) {
        const qint64 sent = Transfer::TxFile.Count;
        const qint64 bitsLeft =
            std::max<qint64>(Transfer::TxFile.Size - sent, 0) * m_controller->port().bitsPerByte();
        const qint64 baud = std::max<qint64>(m_controller->port().baudRate(), 1);
        emit paceText(LoadText(Text::T1811_BSLeft)
                          .arg(locale.toString(sent * 1000 / elapsedMs),
                               duration((bitsLeft + baud - 1) / baud)));
    } else if (mode == TransferState::Receiving) {
        const qint64 received = Transfer::RxFile.Count;
        emit paceText(
            LoadText(Text::T1812_BS)
                .arg(duration(elapsedMs / 1000), locale.toString(received * 1000 / elapsedMs)));
    }
}
