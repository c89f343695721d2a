#include "SplashSchedule.h"

SplashSchedule::SplashSchedule(std::function<bool()> settingsStored, int minimumMs, QObject *parent)
    : QObject(parent), m_settingsStored(std::move(settingsStored))
{
    m_tmrSplash.setObjectName(QStringLiteral("tmrSplash"));
    m_tmrSplash.setSingleShot(true);
    m_tmrSplash.setInterval(minimumMs);
    connect(&m_tmrSplash, &QTimer::timeout, this, &SplashSchedule::TimerDone);
}

void SplashSchedule::Start()
{
    m_tmrSplash.start();
}

void SplashSchedule::MainLoaded()
{
    m_mainLoaded = true;
    Update();
}

void SplashSchedule::Dismiss()
{
    m_dismissed = true;
    Update();
}

void SplashSchedule::TimerDone()
{
    m_timerDone = true;
    Update();
}

void SplashSchedule::Update()
{
    if (!m_closed && (m_dismissed || (m_timerDone && m_mainLoaded))) {
        m_closed = true;
        m_tmrSplash.stop();
        emit closeSplash();
    }
    if (m_closed && m_mainLoaded && !m_finished) {
        m_finished = true;
        if (!m_settingsStored())
            emit optionsWanted();
        emit finished();
    }
}
