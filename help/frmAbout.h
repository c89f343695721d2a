#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

// The About box: the product name, the version, the maker's notice, and a button that starts
// the desktop's system information tool. Modal, owned by the main window.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *owner);

    // Starts the system information tool, or says it is unavailable (text 1158).
    void StartSysInfo();

private:
    void createControls();
    void layOut();

    QLabel *m_picIcon = nullptr;
    std::array<QLabel *, 2> m_lblTitle{};
    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblDisclaimer = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdSysInfo = nullptr;
};
