// The main window's controls as the window is designed: names, text numbers, shortcuts and
// the order of the menus and the toolbar. Captions, tool tips, the drop-down entries and the
// strip's label hold their text numbers; start-up replaces them by the catalogue's texts. The
// receive items and the "Get" button's list show the kinds of data of AnalyzerModels.h.
#include "FocusFrame.h"
#include "PathLabel.h"
#include "SplitterGrip.h"
#include "ToolbarIcons.h"
#include "frmMain.h"

#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "transfer/AnalyzerModels.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// Design sizes of the two folder buttons, twips.
constexpr TwipsRect kDesktopButton{0, 0, 975, 255};
constexpr TwipsRect kMyDocumentsButton{0, 0, 1215, 255};
// Where "Current file:" sits in its strip, twips; the path follows it on the right.
constexpr int kFileLabelLeft = 20;
constexpr int kFileLabelTop = 40;
constexpr int kSplitterDesignWidth = 150;

QString textNumber(int number)
{
    return QString::number(number);
}

// A receive menu: an item for each kind of data the model sends, in the kinds' menu order.
template <std::size_t N>
void fillReceiveMenu(QMenu *menu, std::array<QAction *, N> &items, AnalyzerModel model,
                     const QString &name)
{
    const std::span<const DataKind> kinds = dataKinds(model);
    Q_ASSERT(kinds.size() == N);
    for (std::size_t i = 0; i < N; ++i) {
        items[i] = menu->addAction(textNumber(kinds[i].menuText));
        items[i]->setObjectName(name + QStringLiteral("(%1)").arg(i));
    }
}

} // namespace

QAction *frmMain::AddMenuItem(QMenu *menu, const char *name, int number,
                              const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(textNumber(number));
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    return item;
}

QAction *frmMain::AddSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

QMenu *frmMain::AddSubmenu(QMenu *menu, const char *name, int number)
{
    QMenu *submenu = menu->addMenu(textNumber(number));
    submenu->setObjectName(QLatin1String(name));
    submenu->menuAction()->setObjectName(QLatin1String(name));
    return submenu;
}

void frmMain::CreateMenus()
{
    CreateFileMenu();
    CreateEditMenu();
    CreateViewMenu();
    CreateTransferMenu();
    CreateHelpMenu();
    CreatePopupMenu();
}

void frmMain::CreateFileMenu()
{
    mnuFile = menuBar()->addMenu(textNumber(1000));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = AddMenuItem(mnuFile, "mnuFileOpen", 1001, QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFilePrint = AddMenuItem(mnuFile, "mnuFilePrint", 1002, QKeySequence(Qt::CTRL | Qt::Key_P));
    AddSeparator(mnuFile, "mnuFileBar0");
    mnuFileNew = AddMenuItem(mnuFile, "mnuFileNew", 1004, QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileRename = AddMenuItem(mnuFile, "mnuFileRename", 1006, QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuFileDelete = AddMenuItem(mnuFile, "mnuFileDelete", 1005, QKeySequence(Qt::Key_Delete));
    // The window's own key handler runs Delete, whatever the shift state; the menu only shows
    // the key, or Delete would run twice for one key press.
    mnuFileDelete->setShortcutContext(Qt::WidgetShortcut);
    mnuFileOpenMD = AddMenuItem(mnuFile, "mnuFileOpenMD", 1201, QKeySequence(Qt::CTRL | Qt::Key_M));
    AddSeparator(mnuFile, "mnuFileBar1");
    for (std::size_t i = 0; i < mnuFileMRU.size(); ++i) {
        mnuFileMRU[i] = mnuFile->addAction(QString());
        mnuFileMRU[i]->setObjectName(QStringLiteral("mnuFileMRU(%1)").arg(i));
        mnuFileMRU[i]->setVisible(false);
    }
    AddSeparator(mnuFile, "mnuFileBar2");
    mnuFileClose = AddMenuItem(mnuFile, "mnuFileClose", 1008);
    connect(mnuFileClose, &QAction::triggered, this, &QWidget::close);
}

void frmMain::CreateEditMenu()
{
    mnuEdit = menuBar()->addMenu(textNumber(1009));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditCut = AddMenuItem(mnuEdit, "mnuEditCut", 1011, QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCut->setVisible(false);
    mnuEditCut->setEnabled(false);
    mnuEditCopy = AddMenuItem(mnuEdit, "mnuEditCopy", 1012, QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = AddMenuItem(mnuEdit, "mnuEditPaste", 1013, QKeySequence(Qt::CTRL | Qt::Key_V));
    AddSeparator(mnuEdit, "mnuEditBar0");
    mnuBuild = AddMenuItem(mnuEdit, "mnuBuild", 1246);
    mnuEditBar1 = AddSeparator(mnuEdit, "mnuEditBar1");
    mnuEditOptions = AddMenuItem(mnuEdit, "mnuEditOptions", 1026);
}

void frmMain::CreateViewMenu()
{
    mnuView = menuBar()->addMenu(textNumber(1017));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuViewToolbar = AddMenuItem(mnuView, "mnuViewToolbar", 1018);
    mnuViewToolbar->setCheckable(true);
    mnuViewToolbar->setChecked(true);
    AddSeparator(mnuView, "mnuViewBar0");
    constexpr std::array<int, kViewModeCount> kModeTexts{1020, 1021, 1022, 1023};
    for (std::size_t mode = 0; mode < mnuListViewMode.size(); ++mode) {
        mnuListViewMode[mode] = mnuView->addAction(textNumber(kModeTexts[mode]));
        mnuListViewMode[mode]->setObjectName(QStringLiteral("mnuListViewMode(%1)").arg(mode));
        mnuListViewMode[mode]->setCheckable(true);
    }
    AddSeparator(mnuView, "mnuViewBar1");
    mnuViewRefresh = AddMenuItem(mnuView, "mnuViewRefresh", 1025, QKeySequence(Qt::Key_F5));
}

void frmMain::CreateTransferMenu()
{
    mnuTransfer = menuBar()->addMenu(textNumber(1028));
    mnuTransfer->setObjectName(QStringLiteral("mnuTransfer"));
    mnuTransferSend = AddMenuItem(mnuTransfer, "mnuTransferSend", 1084, QKeySequence(Qt::Key_F6));
    mnuReceive = AddSubmenu(mnuTransfer, "mnuReceive", 1167);
    fillReceiveMenu(mnuReceive, mnuTransferKEL, KelAnalyzer, QStringLiteral("mnuTransferKEL"));
    fillReceiveMenu(mnuReceive, mnuTransferDax, DaxAnalyzer, QStringLiteral("mnuTransferDax"));
    AddSeparator(mnuTransfer, "mnuTransferBar0");
    mnuTransferAbort =
        AddMenuItem(mnuTransfer, "mnuTransferAbort", 1097, QKeySequence(Qt::CTRL | Qt::Key_A));
    AddSeparator(mnuTransfer, "mnuTransferBar1");
    mnuTransferErrors =
        AddMenuItem(mnuTransfer, "mnuTransferErrors", 1150, QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuTransferHistory = AddMenuItem(mnuTransfer, "mnuTransferHistory", 1481, QKeySequence());
}

void frmMain::CreateHelpMenu()
{
    mnuHelp = menuBar()->addMenu(textNumber(1036));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContents = AddMenuItem(mnuHelp, "mnuHelpContents", 1037);
    mnuHelpSearchForHelpOn = AddMenuItem(mnuHelp, "mnuHelpSearchForHelpOn", 1038);
    mnuHelpWeb = AddMenuItem(mnuHelp, "mnuHelpWeb", 1153);
    AddSeparator(mnuHelp, "mnuHelpBar0");
    mnuHelpAbout = AddMenuItem(mnuHelp, "mnuHelpAbout", 1039);
}

void frmMain::CreatePopupMenu()
{
    // Shortcuts stay with the menu bar: the same key on two items would trigger neither.
    mnuPopup = new QMenu(textNumber(1155), this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuPopupSend = AddMenuItem(mnuPopup, "mnuPopupSend", 1084);
    mnuPopupReceive = AddSubmenu(mnuPopup, "mnuPopupReceive", 1167);
    fillReceiveMenu(mnuPopupReceive, mnuPopupKEL, KelAnalyzer, QStringLiteral("mnuPopupKEL"));
    fillReceiveMenu(mnuPopupReceive, mnuPopupDax, DaxAnalyzer, QStringLiteral("mnuPopupDax"));
    AddSeparator(mnuPopup, "mnuPopupBar0");
    mnuPopupOpen = AddMenuItem(mnuPopup, "mnuPopupOpen", 1001);
    mnuPopupPrint = AddMenuItem(mnuPopup, "mnuPopupPrint", 1002);
    mnuPopupNew = AddMenuItem(mnuPopup, "mnuPopupNew", 1004);
    mnuPopupRename = AddMenuItem(mnuPopup, "mnuPopupRename", 1006);
    mnuPopupDelete = AddMenuItem(mnuPopup, "mnuPopupDelete", 1005);
    mnuPopupOpenMD = AddMenuItem(mnuPopup, "mnuPopupOpenMD", 1201);
    AddSeparator(mnuPopup, "mnuPopupBar1");
    mnuPopupCut = AddMenuItem(mnuPopup, "mnuPopupCut", 1011);
    mnuPopupCut->setVisible(false);
    mnuPopupCut->setEnabled(false);
    mnuPopupCopy = AddMenuItem(mnuPopup, "mnuPopupCopy", 1012);
    mnuPopupPaste = AddMenuItem(mnuPopup, "mnuPopupPaste", 1013);
}

void frmMain::AddToolbarButton(const QString &key, int tipNumber, bool checkable)
{
    QAction *button = tbToolBar->addAction(ToolbarIcon(key), key);
    button->setObjectName(key);
    button->setToolTip(textNumber(tipNumber));
    button->setCheckable(checkable);
    m_toolbarButtons.insert(key, button);
    connect(button, &QAction::triggered, this, [this, key] { emit toolbarButtonClicked(key); });
}

void frmMain::CreateToolbar()
{
    tbToolBar = new QToolBar(m_client);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbToolBar->setAutoFillBackground(true);

    AddToolbarButton(QStringLiteral("Send"), 1040);
    AddToolbarButton(QStringLiteral("Get"), 1177);
    m_getMenu = new QMenu(this);
    m_getMenu->setObjectName(QStringLiteral("GetMenu"));
    // The KEL entries, then the DAX entries.
    for (const DataKind &kind : allDataKinds()) {
        QAction *item = m_getMenu->addAction(textNumber(kind.buttonText));
        item->setObjectName(QLatin1String(kind.buttonKey));
        m_getEntries.append(item);
    }
    QAction *get = ToolbarButton(QStringLiteral("Get"));
    get->setMenu(m_getMenu);
    if (auto *getButton = qobject_cast<QToolButton *>(tbToolBar->widgetForAction(get)))
        getButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_getMenu, &QMenu::triggered, this,
            [this](QAction *item) { emit toolbarButtonMenuClicked(item->objectName()); });
    AddToolbarButton(QStringLiteral("Abort"), 1149);
    tbToolBar->addSeparator();
    AddToolbarButton(QStringLiteral("New"), 1041);
    AddToolbarButton(QStringLiteral("Open"), 1042);
    AddToolbarButton(QStringLiteral("Print"), 1182);
    AddToolbarButton(QStringLiteral("Mendalo"), 1201);
    tbToolBar->addSeparator();
    AddToolbarButton(QStringLiteral("Copy"), 1044);
    AddToolbarButton(QStringLiteral("Paste"), 1045);
    AddToolbarButton(QStringLiteral("Delete"), 1046);
    tbToolBar->addSeparator();
    AddToolbarButton(QStringLiteral("View Large Icons"), 1048, true);
    AddToolbarButton(QStringLiteral("View Small Icons"), 1049, true);
    AddToolbarButton(QStringLiteral("View List"), 1050, true);
    AddToolbarButton(QStringLiteral("View Details"), 1051, true);
    tbToolBar->addSeparator();
    AddToolbarButton(QStringLiteral("Help"), 1052);
}

void frmMain::CreatePanes()
{
    const TwipsScale scale = Scale();
    // Made first so that everything else lies above them: the toolbar covers the two folder
    // buttons, which still answer their access keys Alt+D and Alt+M.
    cmdDesktop = new QPushButton(QStringLiteral("&Desktop"), m_client);
    cmdDesktop->setObjectName(QStringLiteral("cmdDesktop"));
    cmdDesktop->setGeometry(0, 0, scale.toPixelsX(kDesktopButton.width),
                            scale.toPixelsY(kDesktopButton.height));
    cmdMyDocuments = new QPushButton(QStringLiteral("&My Documents"), m_client);
    cmdMyDocuments->setObjectName(QStringLiteral("cmdMyDocuments"));
    cmdMyDocuments->setGeometry(0, 0, scale.toPixelsX(kMyDocumentsButton.width),
                                scale.toPixelsY(kMyDocumentsButton.height));
    // Out of sight, so out of the Tab order: Tab goes tree, list, strip.
    cmdDesktop->setFocusPolicy(Qt::NoFocus);
    cmdMyDocuments->setFocusPolicy(Qt::NoFocus);

    // Below the panes: only the gap between tree and list shows the grip.
    imgSplitter = new SplitterGrip(m_client);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter->resize(scale.toPixelsX(kSplitterDesignWidth), imgSplitter->height());
    connect(imgSplitter, &SplitterGrip::dragStarted, this, &frmMain::StartSplitterDrag);
    connect(imgSplitter, &SplitterGrip::dragMoved, this, &frmMain::MoveSplitterBar);
    connect(imgSplitter, &SplitterGrip::dragFinished, this, &frmMain::EndSplitterDrag);

    tvTreeView = new FolderTree(m_client);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    lvListView = new FileList(m_client);
    lvListView->setObjectName(QStringLiteral("lvListView"));
    FocusFrame::install(tvTreeView);
    FocusFrame::install(lvListView->iconView());
    FocusFrame::install(lvListView->detailView());
}

void frmMain::CreateStrip()
{
    picFile = new QFrame(m_client);
    picFile->setObjectName(QStringLiteral("picFile"));
    lblFile[0] = new QLabel(textNumber(1098), picFile);
    lblFile[0]->setObjectName(QStringLiteral("lblFile(0)"));
    lblFile[0]->setTextFormat(Qt::PlainText);
    lblFile[0]->move(Scale().toPixelsX(kFileLabelLeft), Scale().toPixelsY(kFileLabelTop));
    lblFile[0]->adjustSize();
    lblFile[1] = new PathLabel(picFile);
    lblFile[1]->setObjectName(QStringLiteral("lblFile(1)"));
    // "Current file:" starts a pixel from the strip's edge.
    FocusFrame::install(lblFile[1], picFile, true);

    Progress = new QProgressBar(m_client);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);
    Progress->setValue(0);

    sbStatusBar = new QStatusBar(m_client);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    m_statusText = new QLabel(QStringLiteral("Idle"), sbStatusBar);
    m_statusText->setObjectName(QStringLiteral("sbStatusBarText"));
    m_statusText->setTextFormat(Qt::PlainText);
    sbStatusBar->addWidget(m_statusText, 1);
    m_adapterText = new QLabel(sbStatusBar);
    m_adapterText->setObjectName(QStringLiteral("sbAdapterText"));
    m_adapterText->setTextFormat(Qt::PlainText);
    sbStatusBar->addWidget(m_adapterText, 2);
}
