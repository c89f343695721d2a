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

    QLabel *picIcon;
    std::array<QLabel *, 2> lblTitle;
    QLabel *lblVersion;
    QLabel *lblDisclaimer;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

private:
    void CreateControls();
    void LayOut();
};
