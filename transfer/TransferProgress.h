#pragma once

#include "transfer/TransferState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <utility>

// What the status bar and the progress bar show of the transfers, from the transfer state and
// records: the idle status telling how the last transfer ended, the bytes received in steps of
// 100, the percentage sent.
class TransferProgress : public QObject
{
    Q_OBJECT

public:
    TransferProgress();

    // Shows the state as it is now.
    void update();
    // update() for the incoming data and the send pump, which run hundreds of times a second:
    // a running transfer's figure is shown a few times a second, the latest one always.
    void refresh();

signals:
    void statusText(const QString &text);
    void progressChanged(int percent);

private:
    bool showsNewProgress(qint64 figure);

    QTimer m_held;         // shows the progress that refresh() held back
    QElapsedTimer m_shown; // since update() last showed something
    // What the status shows of the running transfer: its mode and progress figure.
    std::optional<std::pair<TransferState, qint64>> m_shownProgress;
};
