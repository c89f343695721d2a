#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Ctrl+C (SIGINT) for the command line. The first one is handed to the event loop as
// interrupted(), so a transfer is aborted the way the window aborts it; a second one, for when
// that takes too long, ends the program at once with leaveCode. While the object lives it owns
// the signal; afterwards SIGINT ends the program as usual.
class InterruptSignal : public QObject
{
    Q_OBJECT

public:
    explicit InterruptSignal(int leaveCode, QObject *parent = nullptr);
    ~InterruptSignal() override;

signals:
    void interrupted();

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
