#include "TransferProgress.h"

#include "core/Catalogue.h"

#include <algorithm>

using Transfer::RxFile;
using Transfer::TxFile;

namespace {

constexpr int kProgressMs = 250; // a running transfer's progress is shown at most this often

} // namespace

TransferProgress::TransferProgress()
{
    m_held.setSingleShot(true);
    connect(&m_held, &QTimer::timeout, this, &TransferProgress::update);
}

void TransferProgress::update()
{
    QString text;
    int percent = 0;
    switch (Transfer::TransferMode) {
    case TransferState::Idle:
        text = LoadText(Transfer::TransferAborted    ? Text::T1103_TransferAborted
                        : Transfer::TransferComplete ? Text::T1104_TransferComplete
                                                     : Text::T1105_Idle);
        m_shownProgress.reset();
        break;
    case TransferState::Receiving: {
        const qint64 shown = RxFile.Count / 100 * 100;
        if (!showsNewProgress(shown))
            return;
        text = LoadText(Text::T1101_Receiving) + QLatin1Char(' ') + QString::number(shown) +
               QLatin1Char(' ') + LoadText(Text::T1102_Bytes);
        break;
    }
    case TransferState::Sending: {
        const float share = TxFile.Size > 0 ? static_cast<float>(TxFile.Count) /
                                                  static_cast<float>(TxFile.Size) * 100.0f
                                            : 0.0f;
        const float clamped = std::clamp(share, 0.0f, 100.0f);
        // Hundredths of a percent: the text and the bar change only at such steps.
        if (!showsNewProgress(Transfer::SendDone ? -1 : static_cast<qint64>(clamped * 100.0f)))
            return;
        percent = static_cast<int>(clamped);
        text = Transfer::SendDone ? LoadText(Text::T1099_WaitingForAnalyzerResponse)
                                  : LoadText(Text::T1100_Sending) + QLatin1Char(' ') +
                                        QString::number(clamped, 'f', 0) + QLatin1Char('%');
        break;
    }
    }
    m_held.stop();
    m_shown.start();
    emit statusText(text);
    emit progressChanged(percent);
}

void TransferProgress::refresh()
{
    const qint64 since = m_shown.isValid() ? m_shown.elapsed() : kProgressMs;
    if (!Transfer::transferRunning() || since >= kProgressMs) {
        update();
        return;
    }
    if (!m_held.isActive())
        m_held.start(static_cast<int>(kProgressMs - since));
}

// Whether the display moves on from what it shows of the running transfer: most incoming
// blocks and pump runs change nothing that shows.
bool TransferProgress::showsNewProgress(qint64 figure)
{
    const std::pair<TransferState, qint64> progress{Transfer::TransferMode, figure};
    if (m_shownProgress == progress)
        return false;
    m_shownProgress = progress;
    return true;
}
