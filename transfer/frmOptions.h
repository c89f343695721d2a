#pragma once

#include "DeviceTest.h"
#include "core/SettingsRecords.h"

#include <QDialog>
#include <array>
#include <functional>

class ElidedLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the options dialog needs from the main window.
struct OptionsHooks
{
    // The path of the folder selected in the folder tree.
    std::function<QString()> selectedFolder;
    // Applies the serial settings to the port without opening it.
    std::function<void()> initCommX;
    // Whether the port with this number, mapped to this device, can be opened; the device is
    // tried on a port of its own unless a test answers instead.
    std::function<bool(int port, const QString &device)> testPort = [](int, const QString &device) {
        return Transfer::deviceOpens(device);
    };
};

// The options dialog: start-up folder, analyzer model, its port and baud rate, the device behind
// each COM number, and compatibility mode. The controls edit a working copy of the serial
// settings; Apply and OK store and save everything at once, Cancel drops what was not applied.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    frmOptions(OptionsHooks hooks, QWidget *owner);

    // Edit > Options: opens the dialog over owner, deleted when it closes. Not while a transfer
    // runs, whose line the settings describe: then nothing opens and the result is null.
    static frmOptions *showFor(OptionsHooks hooks, QWidget *owner);

    // Shows the working copy's values for its current model.
    void ShowModelSettings();

private:
    void buildControls();
    void connectControls();
    void load();
    ModelSerialSettings &model();
    int selectedPort() const;
    void showPortDevice();
    void showDeviceState();

    void analyzerClicked(int index);
    void portClicked();
    void baudClicked();
    void deviceEdited(const QString &text);
    void useCurrentDirClicked();
    void useCurrentClicked();
    void testClicked();
    void applyClicked();
    void okClicked();

    OptionsHooks m_hooks;
    SerialSettings m_working;

    QCheckBox *m_chkUseCurrentDir = nullptr;
    QPushButton *m_cmdUseCurrent = nullptr;
    QLineEdit *m_txtStartupDir = nullptr;
    std::array<QRadioButton *, 2> m_optAnalyzer{};
    QComboBox *m_cboPort = nullptr;
    QComboBox *m_cboDevice = nullptr;
    ElidedLabel *m_lblDeviceState = nullptr;
    QPushButton *m_cmdTest = nullptr;
    QComboBox *m_cboBaud = nullptr;
    QCheckBox *m_chkCompat = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdApply = nullptr;
};
