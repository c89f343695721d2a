#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class TransferController;

// The pace of the running transfer, for the status bar's second panel, twice a second: for a
// send, the rate so far and the time left at the line's pace (its baud rate and bits a byte);
// for a receive, whose length nobody knows ahead, the time since it started and the rate.
// Empty while no transfer runs.
class TransferPace : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 500;

    explicit TransferPace(TransferController *controller, QObject *parent = nullptr);

    // "1:05" for 65 seconds, "1:01:05" past the hour.
    static QString duration(qint64 seconds);

signals:
    void paceText(const QString &text);

private:
    void followState();
    void tick();

    TransferController *m_controller = nullptr;
    QTimer m_tmrPace;
    QElapsedTimer m_started;
};
