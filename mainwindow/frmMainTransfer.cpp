// The main window's side of the transfers: the receive, send, abort and error-log commands in
// the Transfer menu, the popup menu and the toolbar, the menus that follow the analyzer model,
// the options dialog, and the transfer controller's reports shown in the window.
#include "frmMain.h"

#include "browser/FileBrowser.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "transfer/AdapterWatch.h"
#include "transfer/CommandState.h"
#include "transfer/ToolbarRouter.h"
#include "transfer/TransferCommands.h"
#include "transfer/TransferController.h"
#include "transfer/TransferNotifier.h"
#include "transfer/TransferPace.h"
#include "transfer/frmOptions.h"
#include "transfer/frmTransferHistory.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace {

// Connects each receive item of one model's menu to the request of its kind.
template <std::size_t N>
void connectReceiveItems(const std::array<QAction *, N> &items, AnalyzerModel model,
                         Transfer::TransferCommands *commands)
{
    for (std::size_t index = 0; index < N; ++index) {
        QObject::connect(items[index], &QAction::triggered, items[index],
                         [commands, model, index] { commands->receiveItem(model, int(index)); });
    }
}

template <std::size_t N> void showItems(const std::array<QAction *, N> &items, bool visible)
{
    for (QAction *item : items)
        item->setVisible(visible);
}

} // namespace

void frmMain::createTransfer()
{
    m_transfer = new TransferController({}, this);
    // The technician watches the analyzer, not the screen: the desktop says when it is done.
    new TransferNotifier(m_transfer, QDBusConnection::sessionBus(), m_transfer);
    connect(new TransferPace(m_transfer, m_transfer), &TransferPace::paceText, m_sbPaceText,
            &QLabel::setText);
    m_Progress->setRange(0, 100);
    connect(m_transfer, &TransferController::statusText, this, &frmMain::setStatusText);
    connect(m_transfer, &TransferController::progressChanged, m_Progress, &QProgressBar::setValue);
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
    m_transferCommands = std::make_unique<Transfer::TransferCommands>(
        *m_transfer, Transfer::FileSelection{[this] { return m_browser->SelectedFilePath(); },
                                             [this] { return m_browser->SelectedFileGone(); }});

    Transfer::TransferCommands *commands = m_transferCommands.get();
    connectReceiveItems(m_mnuTransferKEL, KelAnalyzer, commands);
    connectReceiveItems(m_mnuPopupKEL, KelAnalyzer, commands);
    connectReceiveItems(m_mnuTransferDax, DaxAnalyzer, commands);
    connectReceiveItems(m_mnuPopupDax, DaxAnalyzer, commands);
    for (QAction *send : {m_mnuTransferSend, m_mnuPopupSend})
        connect(send, &QAction::triggered, this, [commands] { commands->sendSelectedFile(); });
    connect(m_mnuTransferAbort, &QAction::triggered, m_transfer,
            &TransferController::AbortTransfer);
    connect(m_mnuTransferErrors, &QAction::triggered, m_transfer,
            &TransferController::ViewTransferErrors);
    connect(m_mnuEditOptions, &QAction::triggered, this, &frmMain::showOptions);
    connect(m_mnuTransferHistory, &QAction::triggered, this, &frmMain::showTransferHistory);

    m_adapters = new AdapterWatch(platform::deviceFolder(), this);
    // The line may be cut at the window's edge: the whole of it is the tooltip.
    connect(m_adapters, &AdapterWatch::statusLine, m_sbAdapterText, [this](const QString &line) {
        m_sbAdapterText->setText(line);
        m_sbAdapterText->setToolTip(line);
    });
    connect(m_adapters, &AdapterWatch::offered, this, &frmMain::showAdapterOffer);
    connect(m_adapters, &AdapterWatch::offerClosed, this, [this] {
        if (m_adapterOffer)
            m_adapterOffer->close();
    });
    connect(m_adapters, &AdapterWatch::portsChanged, m_transfer, &TransferController::InitCommX);
    routeToolbar();
    connect(this, &frmMain::toolbarButtonClicked, this, &frmMain::tbToolBar_ButtonClick);
    connect(this, &frmMain::toolbarButtonMenuClicked, this, &frmMain::tbToolBar_ButtonMenuClick);
}

void frmMain::routeToolbar()
{
    using Transfer::ToolbarCommand;
    m_toolbarRouter = std::make_unique<Transfer::ToolbarRouter>();
    Transfer::TransferCommands *commands = m_transferCommands.get();
    m_toolbarRouter->route(ToolbarCommand::Send, [commands] { commands->sendSelectedFile(); });
    m_toolbarRouter->route(ToolbarCommand::Get, [commands] { commands->getDefaultKind(); });
    m_toolbarRouter->route(ToolbarCommand::Abort,
                           [transfer = m_transfer] { transfer->AbortTransfer(); });
    const std::pair<ToolbarCommand, QAction *> items[] = {
        {ToolbarCommand::New, m_mnuFileNew},       {ToolbarCommand::Open, m_mnuFileOpen},
        {ToolbarCommand::Print, m_mnuFilePrint},   {ToolbarCommand::Mendalo, m_mnuFileOpenMD},
        {ToolbarCommand::Copy, m_mnuEditCopy},     {ToolbarCommand::Paste, m_mnuEditPaste},
        {ToolbarCommand::Delete, m_mnuFileDelete}, {ToolbarCommand::Help, m_mnuHelpContents},
    };
    for (const auto &[command, item] : items)
        m_toolbarRouter->route(command, [item = item] { item->trigger(); });
    for (const ToolbarCommand command :
         {ToolbarCommand::ViewLargeIcons, ToolbarCommand::ViewSmallIcons, ToolbarCommand::ViewList,
          ToolbarCommand::ViewDetails}) {
        QAction *item = m_mnuListViewMode[std::size_t(Transfer::viewModeFor(command))];
        m_toolbarRouter->route(command, [item] { item->trigger(); });
    }
}

void frmMain::setTransferIdle()
{
    m_transfer->SetIdle();
}

void frmMain::startUpTransfer()
{
    m_transfer->InitCommX();
    m_transfer->UpdateProgress();
}

void frmMain::startAdapterWatch()
{
    // After the window's first paint, which it would hold up.
    QTimer::singleShot(0, m_adapters, &AdapterWatch::lookAtStart);
}

void frmMain::shutDownTransfer()
{
    m_transfer->ShutDown();
}

void frmMain::UpdateMenusButtons()
{
    const Transfer::CommandState state =
        Transfer::commandStateFor(Config::Serial.Analyzer, Config::MendaloPath);
    setWindowTitle(state.caption);
    const bool kel = state.receiveModel == KelAnalyzer;
    showItems(m_mnuTransferKEL, kel);
    showItems(m_mnuPopupKEL, kel);
    showItems(m_mnuTransferDax, !kel);
    showItems(m_mnuPopupDax, !kel);
    for (QAction *entry : getButtonMenu())
        entry->setVisible(state.showsButtonEntry(entry->objectName()));
    m_mnuBuild->setVisible(state.routeBuilderVisible);
    m_mnuOpenRoute->setVisible(state.routeBuilderVisible);
    m_mnuEditBar1->setVisible(state.routeBuilderVisible);
    m_mnuFileOpenMD->setVisible(state.mendaloVisible);
    m_mnuPopupOpenMD->setVisible(state.mendaloVisible);
    toolbarButton(QStringLiteral("Mendalo"))->setVisible(state.mendaloVisible);
}

void frmMain::showOptions()
{
    OptionsHooks hooks;
    hooks.selectedFolder = [this] { return m_browser->SelectedFolder(); };
    hooks.initCommX = [this] { m_transfer->InitCommX(); };
    // However the dialog closes, the menus follow the model it leaves selected.
    if (frmOptions *options = frmOptions::showFor(std::move(hooks), this))
        connect(options, &QDialog::finished, this, &frmMain::UpdateMenusButtons);
}

void frmMain::showTransferHistory()
{
    auto *history = new frmTransferHistory(
        m_transfer->record(),
        [this](const QString &folder) { platform::openWithDesktop(folder, folder, this, {}); },
        this);
    history->setAttribute(Qt::WA_DeleteOnClose);
    // As a click in the tree would: the browser goes to the file's folder and selects it.
    connect(history, &frmTransferHistory::fileChosen, this, &frmMain::SetFilePath);
    history->show();
}

void frmMain::showAdapterOffer(const QString &question)
{
    if (m_adapterOffer)
        m_adapterOffer->close();
    m_adapterOffer = new QMessageBox(QMessageBox::Question, platform::programTitle(), question,
                                     QMessageBox::NoButton, this);
    m_adapterOffer->setAttribute(Qt::WA_DeleteOnClose);
    m_adapterOffer->setWindowModality(Qt::NonModal);
    QPushButton *use =
        m_adapterOffer->addButton(LoadText(Text::T1485_UseIt), QMessageBox::AcceptRole);
    m_adapterOffer->addButton(LoadText(Text::T1486_NotNow), QMessageBox::RejectRole);
    connect(use, &QPushButton::clicked, m_adapters, &AdapterWatch::acceptOffer);
    connect(m_adapterOffer, &QMessageBox::rejected, m_adapters, &AdapterWatch::dismissOffer);
    m_adapterOffer->show();
}

void frmMain::tbToolBar_ButtonClick(const QString &key)
{
    m_toolbarRouter->click(key);
}

void frmMain::tbToolBar_ButtonMenuClick(const QString &key)
{
    m_transferCommands->getKind(key);
}
