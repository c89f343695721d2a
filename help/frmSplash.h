#pragma once

#include "SplashSchedule.h"

#include <QWidget>
#include <array>

class QFrame;
class QLabel;

// The splash shown while the main window starts: the product name, the maker, the version and
// the legal notice. It stays until the minimum time has passed and the main window has loaded,
// or goes at once on a click, a key or a drop, or when a box opens while the main window is
// still starting, which it would hide: it stays above the other windows. On a first start without
// stored serial settings it then asks for the options dialog (optionsWanted), which the main window
// opens.
//
// Where the window system keeps no window above another on request and places every window
// itself (Wayland), the splash is drawn inside the main window instead, centred over it.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    enum class Placement { OwnWindow, InsideOwner };

    explicit frmSplash(QWidget *owner, int minimumMs = SplashSchedule::kMinimumMs,
                       Placement placement = Placement::OwnWindow);

    // Called by the main window at the very end of its start-up.
    void MainLoaded();

signals:
    // The options dialog should open now, owned by the main window.
    void optionsWanted();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void placeControls();
    void unload();
    void openOptions();
    void centreOverOwner();

    SplashSchedule m_schedule;
    bool m_mainLoaded = false;
    QFrame *m_fraMainFrame = nullptr;
    QLabel *m_picLogo = nullptr;
    std::array<QLabel *, 2> m_lblProductName{};
    QLabel *m_lblCompanyProduct = nullptr;
    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblLegalNotice = nullptr;
};
