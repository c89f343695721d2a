#include "transfer/frmOptions.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "support/Controls.h"
#include "support/ScriptedPrompt.h"
#include "ui/ElidedLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

const QString kAppPath = QStringLiteral("Korvex\\ZM");

QString stored(const char *section, const char *name)
{
    return Config::GetRegSetting(Config::Root::CurrentUser, kAppPath, QLatin1String(section),
                                 QLatin1String(name), QStringLiteral("<absent>"));
}

class OptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
             QStringLiteral("/Korvex"))
            .removeRecursively();
        Config::Serial = SerialSettings{};
        Config::Files = FileSettings{};
        Config::Serial.Models[DaxAnalyzer] = {3, QStringLiteral("4800")};
        Config::Serial.Models[KelAnalyzer] = {2, QStringLiteral("9600")};
        Config::Serial.Compat = false;
        Config::Files.StartupDir = QStringLiteral("/data");
    }

    // The dialog as the main window opens it, shown so that it takes clicks and keys.
    std::unique_ptr<frmOptions> open()
    {
        OptionsHooks hooks;
        hooks.selectedFolder = [this] { return m_selectedFolder; };
        hooks.initCommX = [this] { ++m_initCommXCalls; };
        hooks.testPort = [this](int port, const QString &device) {
            m_tested.emplace_back(port, device);
            return m_portOpens;
        };
        auto dialog = std::make_unique<frmOptions>(std::move(hooks), nullptr);
        dialog->show();
        return dialog;
    }

    // Clicks near the left edge: a check box or option button takes clicks on its box and
    // label only, and its widget may be wider than both.
    static void click(QWidget *dialog, const char *name)
    {
        QAbstractButton *button = child<QAbstractButton>(dialog, name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Picks an item of a drop-down list with the keyboard, as a user would.
    static void choose(QWidget *dialog, const char *name, const QString &item)
    {
        auto *combo = child<QComboBox>(dialog, name);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != item; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), item) << name;
    }

    static QString shown(QWidget *dialog, const char *name)
    {
        return child<QComboBox>(dialog, name)->currentText();
    }

    QString m_selectedFolder;
    int m_initCommXCalls = 0;
    bool m_portOpens = true;
    std::vector<std::pair<int, QString>> m_tested;
};

TEST_F(OptionsDialogTest, ShowsTheStoredSettingsWithCatalogueTexts)
{
    Config::Files.UseDir = true;
    auto dialog = open();

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(child<QGroupBox>(dialog.get(), "fraAnalyzer")->title(),
              QStringLiteral("Analyzer Options"));
    EXPECT_EQ(child<QPushButton>(dialog.get(), "cmdApply")->text(), QStringLiteral("&Apply"));
    EXPECT_EQ(child<QRadioButton>(dialog.get(), "optAnalyzer(1)")->text(),
              QStringLiteral("KEL-500"));
    EXPECT_EQ(child<QCheckBox>(dialog.get(), "chkCompat")->text(),
              QStringLiteral("Serial Compatibility Mode"));

    EXPECT_TRUE(child<QRadioButton>(dialog.get(), "optAnalyzer(0)")->isChecked());
    EXPECT_EQ(shown(dialog.get(), "cboPort"), QStringLiteral("COM3"));
    EXPECT_EQ(child<QComboBox>(dialog.get(), "cboPort")->count(), 8);
    EXPECT_EQ(shown(dialog.get(), "cboBaud"), QStringLiteral("4800"));
    EXPECT_EQ(child<QComboBox>(dialog.get(), "cboBaud")->count(), 5);
    EXPECT_TRUE(child<QComboBox>(dialog.get(), "cboBaud")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), "chkCompat")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "chkUseCurrentDir")->isChecked());
    auto *startupDir = child<QLineEdit>(dialog.get(), "txtStartupDir");
    EXPECT_FALSE(startupDir->isEnabled());
    EXPECT_EQ(startupDir->text(), QStringLiteral("/data"));
}

TEST_F(OptionsDialogTest, SwitchingModelsKeepsEachModelsEdits)
{
    auto dialog = open();
    choose(dialog.get(), "cboPort", QStringLiteral("COM5"));
    choose(dialog.get(), "cboBaud", QStringLiteral("2400"));

    click(dialog.get(), "optAnalyzer(1)");
    EXPECT_EQ(shown(dialog.get(), "cboPort"), QStringLiteral("COM2"));
    auto *baud = child<QComboBox>(dialog.get(), "cboBaud");
    EXPECT_EQ(baud->count(), 1);
    EXPECT_EQ(baud->currentText(), QStringLiteral("9600"));
    EXPECT_FALSE(baud->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), "chkCompat")->isChecked());

    click(dialog.get(), "optAnalyzer(0)");
    EXPECT_EQ(shown(dialog.get(), "cboPort"), QStringLiteral("COM5"));
    EXPECT_EQ(shown(dialog.get(), "cboBaud"), QStringLiteral("2400"));
    EXPECT_TRUE(baud->isEnabled());

    click(dialog.get(), "optAnalyzer(1)");
    click(dialog.get(), "chkCompat");
    click(dialog.get(), "cmdApply");
    EXPECT_EQ(Config::Serial.Analyzer, KelAnalyzer);
    EXPECT_EQ(Config::Serial.Models[DaxAnalyzer].Port, 5);
    EXPECT_EQ(Config::Serial.Models[DaxAnalyzer].Baud, QStringLiteral("2400"));
    EXPECT_EQ(Config::Serial.Models[KelAnalyzer].Port, 2);
    EXPECT_TRUE(Config::Serial.Compat);
}

TEST_F(OptionsDialogTest, ValuesTheListsDoNotOfferBecomeWhatTheDialogShows)
{
    const struct
    {
        qint32 analyzer;
        qint16 port;
        const char *baud;
        qint32 shownAnalyzer;
        qint16 shownPort;
        const char *shownBaud;
    } cases[] = {
        {DaxAnalyzer, 0, "19200", DaxAnalyzer, 1, "19200"},
        {DaxAnalyzer, -4, "9600", DaxAnalyzer, 1, "9600"},
        {DaxAnalyzer, 9, "300", DaxAnalyzer, 1, "19200"},
        {DaxAnalyzer, 8, "", DaxAnalyzer, 8, "19200"},
        {KelAnalyzer, 4, "1200", KelAnalyzer, 4, "9600"},
        {7, 2, "19200", KelAnalyzer, 2, "9600"},
    };
    for (const auto &c : cases) {
        Config::Serial.Analyzer = c.analyzer;
        const qint32 model = c.shownAnalyzer;
        Config::Serial.Models[model] = {c.port, QLatin1String(c.baud)};
        auto dialog = open();
        click(dialog.get(), "cmdOK");
        EXPECT_EQ(Config::Serial.Analyzer, c.shownAnalyzer) << c.analyzer;
        EXPECT_EQ(Config::Serial.Models[model].Port, c.shownPort) << c.port;
        EXPECT_EQ(Config::Serial.Models[model].Baud, QLatin1String(c.shownBaud)) << c.baud;
    }
}

TEST_F(OptionsDialogTest, OkAppliesAndSavesEverythingAtOnce)
{
    ASSERT_FALSE(Config::SerialSettingsStored());
    auto dialog = open();
    click(dialog.get(), "cmdApply");
    click(dialog.get(), "cmdApply");
    EXPECT_EQ(m_initCommXCalls, 2);
    EXPECT_TRUE(dialog->isVisible());

    choose(dialog.get(), "cboPort", QStringLiteral("COM6"));
    click(dialog.get(), "cmdOK");
    EXPECT_EQ(m_initCommXCalls, 3);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    EXPECT_TRUE(Config::SerialSettingsStored());
    EXPECT_EQ(stored("Serial", "Dax_Port"), QStringLiteral("6"));
    EXPECT_EQ(stored("Serial", "Dax_Baud"), QStringLiteral("4800"));
    EXPECT_EQ(stored("Serial", "Kel_Port"), QStringLiteral("2"));
    EXPECT_EQ(stored("Serial", "Compat"), QStringLiteral("False"));
    EXPECT_EQ(stored("Files", "StartupDir"), QStringLiteral("/data"));
    EXPECT_NE(stored("Display", "Width"), QStringLiteral("<absent>"));
}

TEST_F(OptionsDialogTest, CancelDropsWhatWasNotApplied)
{
    auto dialog = open();
    choose(dialog.get(), "cboPort", QStringLiteral("COM7"));
    click(dialog.get(), "cmdCancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Config::Serial.Models[DaxAnalyzer].Port, 3);
    EXPECT_FALSE(Config::SerialSettingsStored());
    EXPECT_EQ(m_initCommXCalls, 0);

    dialog = open();
    choose(dialog.get(), "cboPort", QStringLiteral("COM4"));
    click(dialog.get(), "cmdApply");
    choose(dialog.get(), "cboPort", QStringLiteral("COM8"));
    click(dialog.get(), "chkUseCurrentDir");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Config::Serial.Models[DaxAnalyzer].Port, 4);
    EXPECT_FALSE(Config::Files.UseDir);
    EXPECT_EQ(stored("Serial", "Dax_Port"), QStringLiteral("4"));
    EXPECT_EQ(stored("Files", "UseDir"), QStringLiteral("False"));
}

TEST_F(OptionsDialogTest, StartupFolderControls)
{
    Config::Files.UseDir = true;
    m_selectedFolder = QStringLiteral("/media/usb/site 4");
    auto dialog = open();
    auto *useDir = child<QCheckBox>(dialog.get(), "chkUseCurrentDir");
    auto *startupDir = child<QLineEdit>(dialog.get(), "txtStartupDir");

    click(dialog.get(), "cmdUseCurrent");
    EXPECT_FALSE(useDir->isChecked());
    EXPECT_TRUE(startupDir->isEnabled());
    EXPECT_EQ(startupDir->text(), m_selectedFolder);

    click(dialog.get(), "chkUseCurrentDir");
    EXPECT_FALSE(startupDir->isEnabled());
    click(dialog.get(), "chkUseCurrentDir");
    EXPECT_TRUE(startupDir->isEnabled());

    // A bare drive gets its root separator, whether taken from the tree or typed.
    m_selectedFolder = QStringLiteral("C:");
    click(dialog.get(), "cmdUseCurrent");
    EXPECT_EQ(startupDir->text(), QStringLiteral("C:/"));
    startupDir->clear();
    QTest::keyClicks(startupDir, QStringLiteral("D:"));
    click(dialog.get(), "cmdOK");
    EXPECT_EQ(Config::Files.StartupDir, QStringLiteral("D:/"));
    EXPECT_FALSE(Config::Files.UseDir);
    EXPECT_EQ(stored("Files", "StartupDir"), QStringLiteral("D:/"));
}

TEST_F(OptionsDialogTest, EachPortShowsItsDeviceAndAnyTypedPathIsSaved)
{
    Config::Serial.PortDevices[1] = QStringLiteral("/dev/ttyUSB0");
    auto dialog = open();
    auto *device = child<QComboBox>(dialog.get(), "cboDevice");
    choose(dialog.get(), "cboPort", QStringLiteral("COM2"));
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyUSB0"));

    device->lineEdit()->selectAll();
    QTest::keyClicks(device->lineEdit(), QStringLiteral("/dev/pts/9"));
    choose(dialog.get(), "cboPort", QStringLiteral("COM1"));
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyS0"));
    choose(dialog.get(), "cboPort", QStringLiteral("COM2"));
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/pts/9"));

    click(dialog.get(), "cmdApply");
    EXPECT_EQ(Config::Serial.PortDevices[1], QStringLiteral("/dev/pts/9"));
    EXPECT_EQ(Config::Serial.PortDevices[0], QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(stored("Ports", "COM2"), QStringLiteral("/dev/pts/9"));
}

TEST_F(OptionsDialogTest, TestButtonTellsWhetherThePortOpens)
{
    ScriptedPrompt prompt;
    auto dialog = open();
    auto *device = child<QComboBox>(dialog.get(), "cboDevice");
    device->lineEdit()->selectAll();
    QTest::keyClicks(device->lineEdit(), QStringLiteral("/dev/pts/3"));

    click(dialog.get(), "cmdTest");
    m_portOpens = false;
    click(dialog.get(), "cmdTest");

    ASSERT_EQ(m_tested.size(), 2u);
    EXPECT_EQ(m_tested[0], std::make_pair(3, QStringLiteral("/dev/pts/3")));
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(prompt.messages[0].text,
              QStringLiteral("COM3 (/dev/pts/3): The port can be opened."));
    EXPECT_EQ(prompt.messages[1].icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(prompt.messages[1].text.startsWith(
        QStringLiteral("COM3 (/dev/pts/3): The port can not be opened.")));
    // Testing neither applies nor saves.
    EXPECT_EQ(Config::Serial.PortDevices[2], QStringLiteral("/dev/ttyS2"));
    EXPECT_FALSE(Config::SerialSettingsStored());
}

// The device list names each adapter as it names itself, its stable by-id link first, and the
// dialog says whether the COM number's device is there.
TEST_F(OptionsDialogTest, DevicesAreNamedAndMarkedPresentOrMissing)
{
    QTemporaryDir dev;
    int far = -1;
    int terminal = -1;
    char pty[128] = {};
    ASSERT_EQ(openpty(&far, &terminal, pty, nullptr, nullptr), 0);
    ASSERT_TRUE(QFile::link(QString::fromLatin1(pty), dev.filePath("ttyUSB0")));
    ASSERT_TRUE(QDir().mkpath(dev.filePath("serial/by-id")));
    const QString link = dev.filePath("serial/by-id/usb-Korvex_Field_Adapter_FA042-if00-port0");
    ASSERT_TRUE(QFile::link("../../ttyUSB0", link));
    qputenv("KZ_DEVICE_FOLDER", QFile::encodeName(dev.path()));
    Config::Serial.Analyzer = KelAnalyzer;
    Config::Serial.PortDevices[1] = dev.filePath("ttyUSB3");

    auto dialog = open();
    auto *devices = child<QComboBox>(dialog.get(), "cboDevice");
    auto *state = child<QLabel>(dialog.get(), "lblDeviceState");
    ASSERT_GE(devices->count(), 2);
    EXPECT_EQ(devices->itemText(0), "Korvex Field Adapter FA042 (" + link + ")");
    EXPECT_EQ(devices->itemData(0).toString(), link);
    EXPECT_EQ(devices->itemText(1), "Korvex Field Adapter FA042 (" + dev.filePath("ttyUSB0") + ")");
    EXPECT_EQ(state->text(), LoadText(Text::T1488_MissingNothingIsPlugged))
        << "COM2 stands for a ttyUSB3 that is not there";

    devices->setCurrentIndex(0);
    EXPECT_EQ(devices->currentText(), link);
    EXPECT_EQ(state->text(),
              LoadText(Text::T1487_Present) + " Korvex Field Adapter FA042 (" + link + ")");
    QTest::mouseClick(child<QPushButton>(dialog.get(), "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(Config::Serial.PortDevices[1], link);
    EXPECT_EQ(stored("Ports", "COM2"), link);
    qunsetenv("KZ_DEVICE_FOLDER");
    ::close(far);
    ::close(terminal);
}

// A COM number that stands for a link (the user's own, relative, or a link to a link) is there
// when what it points at is; an adapter plugged in while the dialog is open is there once Test
// has opened it.
TEST_F(OptionsDialogTest, ALinkToAPresentPortIsPresent)
{
    QTemporaryDir dev;
    int far = -1;
    int terminal = -1;
    char pty[128] = {};
    ASSERT_EQ(openpty(&far, &terminal, pty, nullptr, nullptr), 0);
    ASSERT_TRUE(QDir().mkpath(dev.filePath("serial/by-id")));
    const QString node = dev.filePath("ttyUSB0");
    const QString link = dev.filePath("serial/by-id/usb-Korvex_Field_Adapter_FA042-if00-port0");
    ASSERT_TRUE(QFile::link("../../ttyUSB0", link));
    const QString own = dev.filePath("my analyzer");
    ASSERT_TRUE(QFile::link(link, own));
    Config::Serial.Analyzer = KelAnalyzer;
    Config::Serial.PortDevices[1] = own;

    ScriptedPrompt prompt;
    auto dialog = open();
    auto *state = child<QLabel>(dialog.get(), "lblDeviceState");
    EXPECT_EQ(state->text(), LoadText(Text::T1488_MissingNothingIsPlugged));
    ASSERT_TRUE(QFile::link(QString::fromLatin1(pty), node));
    m_portOpens = true;
    click(dialog.get(), "cmdTest");
    ASSERT_EQ(m_tested.size(), 1u);
    EXPECT_EQ(m_tested.back().second, own);
    EXPECT_EQ(state->text(), LoadText(Text::T1487_Present) + ' ' + own);
    ::close(far);
    ::close(terminal);
}

// A device path longer than the dialog is wide reads on one line, cut in the middle with its
// start and its end in view, and whole in the tooltip and for a screen reader; a short one reads
// whole. The dialog keeps the width it opened with.
TEST_F(OptionsDialogTest, ALongDevicePathIsCutInTheMiddleAndWholeInItsTooltip)
{
    QTemporaryDir dev;
    const QString shortPath = QStringLiteral("/dev/null");
    const QString longPath = dev.filePath(
        QStringLiteral("serial/by-id/usb-Korvex_Field_Adapter_With_A_Long_Serial_Number_"
                       "FA0420000000000000000042-if00-port0"));
    ASSERT_TRUE(QDir().mkpath(dev.filePath(QStringLiteral("serial/by-id"))));
    QFile device(longPath);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    Config::Serial.Analyzer = KelAnalyzer;
    Config::Serial.PortDevices[1] = shortPath;

    auto dialog = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto *state = child<ElidedLabel>(dialog.get(), "lblDeviceState");
    const int width = dialog->width();
    const QString shortText = LoadText(Text::T1487_Present) + ' ' + shortPath;
    EXPECT_EQ(state->shownText(), shortText);

    auto *devices = child<QComboBox>(dialog.get(), "cboDevice");
    devices->setEditText(longPath);
    const QString longText = LoadText(Text::T1487_Present) + ' ' + longPath;
    EXPECT_EQ(state->text(), longText);
    EXPECT_EQ(state->toolTip(), longText);
    EXPECT_EQ(state->accessibleName(), longText);
    const QString shown = state->shownText();
    EXPECT_NE(shown, longText);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(LoadText(Text::T1487_Present))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("-port0"))) << shown.toStdString();
    EXPECT_LE(state->fontMetrics().horizontalAdvance(shown), state->contentsRect().width());
    EXPECT_EQ(dialog->width(), width);
}

} // namespace
