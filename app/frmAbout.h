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

    QLabel *picIcon = nullptr;
    std::array<QLabel *, 2> lblTitle{};
    QLabel *lblVersion = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void CreateControls();
    void LayOut();
};
