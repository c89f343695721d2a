#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// When the splash closes, and whether the options dialog follows it. The splash stays at
// least the minimum time and until the main window has loaded; a click or a key closes it at
// once. On a first start without stored serial settings the options dialog is wanted once the
// splash is closed and the main window has loaded, never on a half-built main window.
class SplashSchedule : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinimumMs = 5000;

    // settingsStored tells whether the serial settings are in the store.
    explicit SplashSchedule(std::function<bool()> settingsStored, int minimumMs = kMinimumMs,
                            QObject *parent = nullptr);

    // Starts the minimum time.
    void Start();
    // The main window finished its start-up.
    void MainLoaded();
    // The user clicked or pressed a key on the splash.
    void Dismiss();

    bool IsTimerRunning() const { return m_tmrSplash.isActive(); }

signals:
    // The splash should go now; emitted once.
    void closeSplash();
    // The options dialog should open; emitted at most once, after closeSplash.
    void optionsWanted();
    // Nothing more will happen: the splash may be deleted.
    void finished();

private:
    void TimerDone();
    void Update();

    std::function<bool()> m_settingsStored;
    QTimer m_tmrSplash;
    bool m_timerDone = false;
    bool m_mainLoaded = false;
    bool m_dismissed = false;
    bool m_closed = false;
    bool m_finished = false;
};
