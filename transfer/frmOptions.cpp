#include "frmOptions.h"

#include "AnalyzerModels.h"
#include "TransferStatus.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "help/Help.h"
#include "platform/NativeName.h"
#include "platform/Prompt.h"
#include "platform/SerialDevices.h"
#include "platform/WindowFrame.h"
#include "platform/WindowScale.h"
#include "ui/ElidedLabel.h"
#include "ui/Localize.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

constexpr int kPortOpensText = 1352;
constexpr int kPortFailsText = 1353;

// A start-up folder typed as a bare drive ("D:") gets its root separator.
QString withDriveRoot(QString path)
{
    if (path.endsWith(QLatin1Char(':')))
        path += QLatin1Char('/');
    return path;
}

// The controls are made with the numbers of their texts; LocalizeForm puts the texts in.
QString textNumber(int number)
{
    return QString::number(number);
}

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

frmOptions::frmOptions(OptionsHooks hooks, QWidget *owner)
    : QDialog(owner), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmOptions"));
    platform::keepOnScreen(this);
    setWindowTitle(textNumber(Text::T1062_Options));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    platform::keepFixedBorder(this);
    buildControls();
    Help::onHelpKey(this, [] { Help::ShowAt(Help::HH_DISPLAY_TOC, Help::kOptionsContext); });
    load();
    connectControls();
}

void frmOptions::buildControls()
{
    auto *fraFile = named(new QGroupBox(textNumber(Text::T1126_StartupFilePath), this), "fraFile");
    m_chkUseCurrentDir = named(new QCheckBox(textNumber(Text::T1125_UseLastUsedFolder), fraFile),
                               "chkUseCurrentDir");
    m_cmdUseCurrent =
        named(new QPushButton(textNumber(Text::T1124_UseCurrentFolder), fraFile), "cmdUseCurrent");
    m_txtStartupDir = named(new QLineEdit(fraFile), "txtStartupDir");
    auto *fileLayout = new QGridLayout(fraFile);
    fileLayout->addWidget(m_chkUseCurrentDir, 0, 0);
    fileLayout->addWidget(m_cmdUseCurrent, 0, 1);
    fileLayout->addWidget(m_txtStartupDir, 1, 0, 1, 2);
    fileLayout->setColumnStretch(0, 1);

    auto *fraAnalyzer =
        named(new QGroupBox(textNumber(Text::T1127_AnalyzerOptions), this), "fraAnalyzer");
    m_optAnalyzer[DaxAnalyzer] = named(
        new QRadioButton(textNumber(Text::T1128_ORVISDaxlume), fraAnalyzer), "optAnalyzer(0)");
    m_optAnalyzer[KelAnalyzer] =
        named(new QRadioButton(textNumber(Text::T1129_KEL), fraAnalyzer), "optAnalyzer(1)");
    auto *lblPort = named(new QLabel(textNumber(Text::T1172_Port), fraAnalyzer), "lblPort");
    m_cboPort = named(new QComboBox(fraAnalyzer), "cboPort");
    auto *lblDevice = named(new QLabel(textNumber(Text::T1350_Device), fraAnalyzer), "lblDevice");
    m_cboDevice = named(new QComboBox(fraAnalyzer), "cboDevice");
    m_cboDevice->setEditable(true);
    m_cboDevice->setInsertPolicy(QComboBox::NoInsert);
    m_cboDevice->setMinimumContentsLength(24);
    // The devices' names are long: the box keeps its width, its list shows them whole.
    m_cboDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A device's path can be longer than the dialog is wide: one line, cut in the middle.
    m_lblDeviceState = named(new ElidedLabel(fraAnalyzer), "lblDeviceState");
    m_cmdTest = named(new QPushButton(textNumber(Text::T1351_Test), fraAnalyzer), "cmdTest");
    auto *lblBaud = named(new QLabel(textNumber(Text::T1173_Baud), fraAnalyzer), "lblBaud");
    m_cboBaud = named(new QComboBox(fraAnalyzer), "cboBaud");
    m_chkCompat =
        named(new QCheckBox(QStringLiteral("Serial Compatibility Mode"), fraAnalyzer), "chkCompat");
    lblPort->setBuddy(m_cboPort);
    lblDevice->setBuddy(m_cboDevice);
    lblBaud->setBuddy(m_cboBaud);
    auto *analyzerLayout = new QGridLayout(fraAnalyzer);
    analyzerLayout->addWidget(m_optAnalyzer[DaxAnalyzer], 0, 0, 1, 2);
    analyzerLayout->addWidget(m_optAnalyzer[KelAnalyzer], 0, 2, 1, 2);
    analyzerLayout->addWidget(lblPort, 1, 0);
    analyzerLayout->addWidget(m_cboPort, 1, 1);
    analyzerLayout->addWidget(lblDevice, 1, 2);
    analyzerLayout->addWidget(m_cboDevice, 1, 3);
    analyzerLayout->addWidget(m_cmdTest, 1, 4);
    analyzerLayout->addWidget(lblBaud, 2, 0);
    analyzerLayout->addWidget(m_cboBaud, 2, 1);
    analyzerLayout->addWidget(m_lblDeviceState, 2, 2, 1, 3);
    analyzerLayout->addWidget(m_chkCompat, 3, 0, 1, 5);

    m_cmdOK = named(new QPushButton(textNumber(Text::T1069_OK), this), "cmdOK");
    m_cmdCancel = named(new QPushButton(textNumber(Text::T1068_Cancel), this), "cmdCancel");
    m_cmdApply = named(new QPushButton(textNumber(Text::T1067_Apply), this), "cmdApply");
    // The dialog has no default button. A button that took the focus would otherwise stay the
    // default after it, looking focused still, and Enter in the folder box would press it.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdApply);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraFile);
    layout->addWidget(fraAnalyzer);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmOptions::load()
{
    LocalizeForm(this);
    m_working = Config::Serial;

    m_chkUseCurrentDir->setChecked(Config::Files.UseDir);
    m_txtStartupDir->setEnabled(!Config::Files.UseDir);
    m_txtStartupDir->setText(Config::Files.StartupDir);

    for (int port = 1; port <= kComPortCount; ++port)
        m_cboPort->addItem(QStringLiteral("COM%1").arg(port), port);
    // Each device as the adapter names itself, a USB adapter's stable by-id link first.
    for (const platform::SerialDevice &device : platform::serialDevices())
        m_cboDevice->addItem(platform::describedDevice(device), device.path);
    m_cboDevice->view()->setMinimumWidth(
        m_cboDevice->view()->sizeHintForColumn(0) +
        m_cboDevice->view()->verticalScrollBar()->sizeHint().width());

    // A stored model other than the two known ones is shown, and applied, as the KEL analyzer.
    if (m_working.Analyzer != DaxAnalyzer)
        m_working.Analyzer = KelAnalyzer;
    m_optAnalyzer[m_working.Analyzer]->setChecked(true);
    ShowModelSettings();
}

void frmOptions::connectControls()
{
    for (int index : {0, 1}) {
        connect(m_optAnalyzer[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked)
                analyzerClicked(index);
        });
    }
    connect(m_cboPort, &QComboBox::currentIndexChanged, this, &frmOptions::portClicked);
    connect(m_cboBaud, &QComboBox::currentIndexChanged, this, &frmOptions::baudClicked);
    connect(m_cboDevice, &QComboBox::editTextChanged, this, &frmOptions::deviceEdited);
    connect(m_chkCompat, &QCheckBox::toggled, this,
            [this](bool checked) { m_working.Compat = checked; });
    connect(m_chkUseCurrentDir, &QCheckBox::toggled, this, &frmOptions::useCurrentDirClicked);
    connect(m_cmdUseCurrent, &QPushButton::clicked, this, &frmOptions::useCurrentClicked);
    connect(m_cmdTest, &QPushButton::clicked, this, &frmOptions::testClicked);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmOptions::applyClicked);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmOptions::okClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ModelSerialSettings &frmOptions::model()
{
    return m_working.Models[m_working.Analyzer];
}

int frmOptions::selectedPort() const
{
    return m_cboPort->currentData().toInt();
}

void frmOptions::ShowModelSettings()
{
    const int portIndex = m_cboPort->findData(int(model().Port));
    {
        const QSignalBlocker blocker(m_cboPort);
        m_cboPort->setCurrentIndex(portIndex < 0 ? 0 : portIndex);
    }
    portClicked();

    const QString baud = model().Baud;
    {
        const QSignalBlocker blocker(m_cboBaud);
        m_cboBaud->clear();
        for (qint32 rate : findAnalyzerModel(m_working.Analyzer)->baudRates)
            m_cboBaud->addItem(QString::number(rate), rate);
        const int baudIndex = m_cboBaud->findText(baud);
        m_cboBaud->setCurrentIndex(baudIndex < 0 ? 0 : baudIndex);
    }
    // The KEL analyzer talks at one rate only.
    m_cboBaud->setEnabled(m_cboBaud->count() > 1);
    baudClicked();

    m_chkCompat->setChecked(m_working.Compat);
}

void frmOptions::analyzerClicked(int index)
{
    if (m_working.Analyzer == index)
        return;
    m_working.Analyzer = index;
    ShowModelSettings();
}

void frmOptions::portClicked()
{
    model().Port = qint16(selectedPort());
    showPortDevice();
}

void frmOptions::showPortDevice()
{
    const QSignalBlocker blocker(m_cboDevice);
    m_cboDevice->setEditText(m_working.PortDevices[selectedPort() - 1]);
    showDeviceState();
}

// Whether the device the COM number stands for is there now, by the name its adapter gives. A
// link (a by-id link, one of the user's own) counts by what it points at.
void frmOptions::showDeviceState()
{
    const QString device = m_working.PortDevices[selectedPort() - 1];
    struct stat target = {};
    if (device.isEmpty() || ::stat(NativeName::encode(device).constData(), &target) != 0) {
        m_lblDeviceState->setText(LoadText(Text::T1488_MissingNothingIsPlugged));
        return;
    }
    const int item = m_cboDevice->findData(device);
    m_lblDeviceState->setText(LoadText(Text::T1487_Present) + QLatin1Char(' ') +
                              (item < 0 ? device : m_cboDevice->itemText(item)));
}

void frmOptions::baudClicked()
{
    model().Baud = QString::number(m_cboBaud->currentData().toInt());
}

// A device chosen from the list shows as its path, which is what the COM number stands for.
void frmOptions::deviceEdited(const QString &text)
{
    const int item = m_cboDevice->findText(text);
    const QString device = item < 0 ? text : m_cboDevice->itemData(item).toString();
    if (device != text) {
        m_cboDevice->setEditText(device);
        return;
    }
    m_working.PortDevices[selectedPort() - 1] = device;
    showDeviceState();
}

frmOptions *frmOptions::showFor(OptionsHooks hooks, QWidget *owner)
{
    if (Transfer::transferRunning())
        return nullptr;
    auto *options = new frmOptions(std::move(hooks), owner);
    options->setAttribute(Qt::WA_DeleteOnClose);
    options->open();
    return options;
}

void frmOptions::useCurrentDirClicked()
{
    m_txtStartupDir->setEnabled(!m_chkUseCurrentDir->isChecked());
}

void frmOptions::useCurrentClicked()
{
    m_chkUseCurrentDir->setChecked(false);
    m_txtStartupDir->setEnabled(true);
    m_txtStartupDir->setText(withDriveRoot(m_hooks.selectedFolder()));
}

void frmOptions::testClicked()
{
    const int port = selectedPort();
    const QString device = m_working.PortDevices[port - 1];
    const bool opens = m_hooks.testPort(port, device);
    // The adapter may have been plugged in since the state was shown.
    showDeviceState();
    const QString text = m_cboPort->currentText() + QStringLiteral(" (") + device +
                         QStringLiteral("): ") + LoadText(opens ? kPortOpensText : kPortFailsText);
    platform::prompt().message(opens ? platform::MessageIcon::Information
                                     : platform::MessageIcon::Warning,
                               platform::MessageButtons::Ok, text);
}

void frmOptions::applyClicked()
{
    Config::Files.UseDir = m_chkUseCurrentDir->isChecked();
    Config::Files.StartupDir = withDriveRoot(m_txtStartupDir->text());
    Config::Serial = m_working;
    m_hooks.initCommX();
    Config::SaveSettings();
}

void frmOptions::okClicked()
{
    applyClicked();
    accept();
}
