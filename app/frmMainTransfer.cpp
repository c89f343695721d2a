// The main window's side of the transfers: the receive, send, abort and error-log commands in
// the Transfer menu, the popup menu and the toolbar, the menus that follow the analyzer model,
// the options dialog, and the transfer controller's reports shown in the window.
#include "frmMain.h"

#include "app/AppError.h"
#include "app/Catalogue.h"
#include "app/Config.h"
#include "browser/FileBrowser.h"
#include "platform/Beep.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "transfer/AdapterWatch.h"
#include "transfer/AnalyzerModels.h"
#include "transfer/CommandState.h"
#include "transfer/TransferController.h"
#include "transfer/frmOptions.h"
#include "transfer/frmTransferHistory.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <utility>

namespace {

// Connects each receive item of one model's menu to the request of its kind.
template <std::size_t N>
void connectReceiveItems(const std::array<QAction *, N> &items, AnalyzerModel model,
                         TransferController *transfer)
{
    for (std::size_t index = 0; index < N; ++index) {
        const quint8 code = *codeForMenuIndex(model, int(index));
        QObject::connect(items[index], &QAction::triggered, transfer,
                         [transfer, code] { transfer->RequestData(code); });
    }
}

template <std::size_t N> void showItems(const std::array<QAction *, N> &items, bool visible)
{
    for (QAction *item : items)
        item->setVisible(visible);
}

} // namespace

void frmMain::CreateTransfer()
{
    m_transfer = new TransferController({}, this);
    Progress->setRange(0, 100);
    connect(m_transfer, &TransferController::statusText, this, &frmMain::SetStatusText);
    connect(m_transfer, &TransferController::progressChanged, Progress, &QProgressBar::setValue);
    connect(m_transfer, &TransferController::cursorBusy, this, [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    connect(m_transfer, &TransferController::panesEnabled, m_browser,
            &FileBrowser::setPanesEnabled);
    m_transfer->setSelectedFolder([this] { return m_browser->SelectedFolder(); });
    m_transfer->setSelectedFile([this] { return m_browser->SelectedFilePath(); });
    m_transfer->setFilePathHandler([this](const QString &path) { SetFilePath(path); });

    connectReceiveItems(mnuTransferKEL, KelAnalyzer, m_transfer);
    connectReceiveItems(mnuPopupKEL, KelAnalyzer, m_transfer);
    connectReceiveItems(mnuTransferDax, DaxAnalyzer, m_transfer);
    connectReceiveItems(mnuPopupDax, DaxAnalyzer, m_transfer);
    connect(mnuTransferSend, &QAction::triggered, this, &frmMain::SendSelectedFile);
    connect(mnuPopupSend, &QAction::triggered, this, &frmMain::SendSelectedFile);
    connect(mnuTransferAbort, &QAction::triggered, m_transfer, &TransferController::AbortTransfer);
    connect(mnuTransferErrors, &QAction::triggered, m_transfer,
            &TransferController::ViewTransferErrors);
    connect(mnuEditOptions, &QAction::triggered, this, &frmMain::ShowOptions);
    connect(mnuTransferHistory, &QAction::triggered, this, &frmMain::ShowTransferHistory);

    m_adapters = new AdapterWatch(platform::deviceFolder(), this);
    // The line may be cut at the window's edge: the whole of it is the tooltip.
    connect(m_adapters, &AdapterWatch::statusLine, m_adapterText, [this](const QString &line) {
        m_adapterText->setText(line);
        m_adapterText->setToolTip(line);
    });
    connect(m_adapters, &AdapterWatch::offered, this, &frmMain::ShowAdapterOffer);
    connect(m_adapters, &AdapterWatch::offerClosed, this, [this] {
        if (m_adapterOffer)
            m_adapterOffer->close();
    });
    connect(m_adapters, &AdapterWatch::portsChanged, m_transfer, &TransferController::InitCommX);
    connect(this, &frmMain::toolbarButtonClicked, this, &frmMain::tbToolBar_ButtonClick);
    connect(this, &frmMain::toolbarButtonMenuClicked, this, &frmMain::tbToolBar_ButtonMenuClick);
}

void frmMain::StartUpTransfer()
{
    m_transfer->InitCommX();
    m_transfer->UpdateProgress();
}

void frmMain::ShutDownTransfer()
{
    m_transfer->ShutDown();
}

void frmMain::UpdateMenusButtons()
{
    const Transfer::CommandState state =
        Transfer::commandStateFor(Config::Serial.Analyzer, Config::MendaloPath);
    setWindowTitle(state.caption);
    const bool kel = state.receiveModel == KelAnalyzer;
    showItems(mnuTransferKEL, kel);
    showItems(mnuPopupKEL, kel);
    showItems(mnuTransferDax, !kel);
    showItems(mnuPopupDax, !kel);
    for (QAction *entry : GetButtonMenu())
        entry->setVisible(state.showsButtonEntry(entry->objectName()));
    mnuBuild->setVisible(state.routeBuilderVisible);
    mnuEditBar1->setVisible(state.routeBuilderVisible);
    mnuFileOpenMD->setVisible(state.mendaloVisible);
    mnuPopupOpenMD->setVisible(state.mendaloVisible);
    ToolbarButton(QStringLiteral("Mendalo"))->setVisible(state.mendaloVisible);
}

void frmMain::ShowOptions()
{
    if (Transfer::transferRunning())
        return;
    OptionsHooks hooks;
    hooks.selectedFolder = [this] { return m_browser->SelectedFolder(); };
    hooks.initCommX = [this] { m_transfer->InitCommX(); };
    hooks.testPort = [this](int port, const QString &device) {
        // The dialog may show a device that is not applied yet: test that one.
        QString &stored = Config::Serial.PortDevices[std::size_t(port - 1)];
        const QString applied = std::exchange(stored, device);
        const bool opens = m_transfer->TestPort(port);
        stored = applied;
        return opens;
    };
    auto *options = new frmOptions(std::move(hooks), this);
    options->setAttribute(Qt::WA_DeleteOnClose);
    // However the dialog closes, the menus follow the model it leaves selected.
    connect(options, &QDialog::finished, this, &frmMain::UpdateMenusButtons);
    options->open();
}

void frmMain::ShowTransferHistory()
{
    auto *history = new frmTransferHistory(
        m_transfer->record(),
        [](const QString &folder) { platform::openWithDesktop(folder, folder); }, this);
    history->setAttribute(Qt::WA_DeleteOnClose);
    history->show();
}

void frmMain::ShowAdapterOffer(const QString &question)
{
    if (m_adapterOffer)
        m_adapterOffer->close();
    m_adapterOffer = new QMessageBox(QMessageBox::Question, platform::programTitle(), question,
                                     QMessageBox::NoButton, this);
    m_adapterOffer->setAttribute(Qt::WA_DeleteOnClose);
    m_adapterOffer->setWindowModality(Qt::NonModal);
    QPushButton *use = m_adapterOffer->addButton(LoadText(1485), QMessageBox::AcceptRole);
    m_adapterOffer->addButton(LoadText(1486), QMessageBox::RejectRole);
    connect(use, &QPushButton::clicked, m_adapters, &AdapterWatch::acceptOffer);
    connect(m_adapterOffer, &QMessageBox::rejected, m_adapters, &AdapterWatch::dismissOffer);
    m_adapterOffer->show();
}

void frmMain::SendSelectedFile()
{
    if (Transfer::transferRunning()) {
        platform::beep();
        return;
    }
    if (m_browser->SelectedFileGone())
        return;
    Config::SetCurrentFile(m_browser->SelectedFilePath(), true);
    if (Config::Files.Current.isEmpty())
        platform::beep();
    else
        m_transfer->TxStart(Config::Files.Current);
}

void frmMain::tbToolBar_ButtonClick(const QString &key)
{
    using Transfer::ToolbarCommand;
    const ToolbarCommand command = Transfer::toolbarCommand(key);
    try {
        switch (command) {
        case ToolbarCommand::Send:
            SendSelectedFile();
            break;
        case ToolbarCommand::Get:
            m_transfer->RequestData(getButtonCode(Config::Serial.Analyzer));
            break;
        case ToolbarCommand::Abort:
            m_transfer->AbortTransfer();
            break;
        case ToolbarCommand::New:
            mnuFileNew->trigger();
            break;
        case ToolbarCommand::Open:
            mnuFileOpen->trigger();
            break;
        case ToolbarCommand::Print:
            mnuFilePrint->trigger();
            break;
        case ToolbarCommand::Mendalo:
            mnuFileOpenMD->trigger();
            break;
        case ToolbarCommand::Copy:
            mnuEditCopy->trigger();
            break;
        case ToolbarCommand::Paste:
            mnuEditPaste->trigger();
            break;
        case ToolbarCommand::Delete:
            mnuFileDelete->trigger();
            break;
        case ToolbarCommand::ViewLargeIcons:
        case ToolbarCommand::ViewSmallIcons:
        case ToolbarCommand::ViewList:
        case ToolbarCommand::ViewDetails:
            mnuListViewMode[std::size_t(Transfer::viewModeFor(command))]->trigger();
            break;
        case ToolbarCommand::Help:
            mnuHelpContents->trigger();
            break;
        case ToolbarCommand::None:
            break;
        }
    } catch (const std::exception &) {
        // A toolbar button's command that fails leaves the window as it was.
    }
}

void frmMain::tbToolBar_ButtonMenuClick(const QString &key)
{
    if (const std::optional<quint8> code = codeForButtonKey(key))
        m_transfer->RequestData(*code);
}
