#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform {

// SIGTERM (what session managers and systemd send at logout and shutdown, and what kill sends),
// SIGHUP (the terminal or the session went away) and SIGINT (Ctrl+C in a terminal) would end
// the program on the spot. While an object of this class lives they are caught and reported by
// received(), from the event loop of the thread that made it: the handler itself only writes
// the signal's number to a pipe, which a socket notifier reads. One object at a time; when it
// goes, the signals end the program at once again.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // False when the pipe could not be made: the signals keep their default.
    bool isWatching() const { return m_notifier != nullptr; }
    // From now on a second signal ends the program on the spot, with 128 and its number as a
    // shell counts it: for a user who will not wait for the orderly end the first one started.
    void leaveAtSecondSignal();

signals:
    void received(int signalNumber);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace platform
