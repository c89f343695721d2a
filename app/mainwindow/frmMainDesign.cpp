// The main window's controls as the window is designed: names, text numbers, shortcuts and
// the order of the menus and the toolbar. Captions, tool tips, the drop-down entries and the
// strip's label hold their text numbers; start-up replaces them by the catalogue's texts. The
// receive items and the "Get" button's list show the kinds of data of AnalyzerModels.h.
#include "PathLabel.h"
#include "SplitterGrip.h"
#include "ToolbarIcons.h"
#include "app/ui/FocusFrame.h"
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

QAction *frmMain::addMenuItem(QMenu *menu, const char *name, int number,
                              const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(textNumber(number));
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    return item;
}

QAction *frmMain::addSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

QMenu *frmMain::addSubmenu(QMenu *menu, const char *name, int number)
{
    QMenu *submenu = menu->addMenu(textNumber(number));
    submenu->setObjectName(QLatin1String(name));
    submenu->menuAction()->setObjectName(QLatin1String(name));
    return submenu;
}

void frmMain::createMenus()
{
    createFileMenu();
    createEditMenu();
    createViewMenu();
    createTransferMenu();
    createHelpMenu();
    createPopup();
}

void frmMain::createFileMenu()
{
    m_mnuFile = menuBar()->addMenu(textNumber(1000));
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuFileOpen = addMenuItem(m_mnuFile, "mnuFileOpen", 1001, QKeySequence(Qt::CTRL | Qt::Key_O));
    m_mnuFilePrint =
        addMenuItem(m_mnuFile, "mnuFilePrint", 1002, QKeySequence(Qt::CTRL | Qt::Key_P));
    addSeparator(m_mnuFile, "mnuFileBar0");
    m_mnuFileNew = addMenuItem(m_mnuFile, "mnuFileNew", 1004, QKeySequence(Qt::CTRL | Qt::Key_N));
    m_mnuFileRename =
        addMenuItem(m_mnuFile, "mnuFileRename", 1006, QKeySequence(Qt::CTRL | Qt::Key_R));
    m_mnuFileDelete = addMenuItem(m_mnuFile, "mnuFileDelete", 1005, QKeySequence(Qt::Key_Delete));
    // The window's own key handler runs Delete, whatever the shift state; the menu only shows
    // the key, or Delete would run twice for one key press.
    m_mnuFileDelete->setShortcutContext(Qt::WidgetShortcut);
    m_mnuFileOpenMD =
        addMenuItem(m_mnuFile, "mnuFileOpenMD", 1201, QKeySequence(Qt::CTRL | Qt::Key_M));
    addSeparator(m_mnuFile, "mnuFileBar1");
    for (std::size_t i = 0; i < m_mnuFileMRU.size(); ++i) {
        m_mnuFileMRU[i] = m_mnuFile->addAction(QString());
        m_mnuFileMRU[i]->setObjectName(QStringLiteral("mnuFileMRU(%1)").arg(i));
        m_mnuFileMRU[i]->setVisible(false);
    }
    addSeparator(m_mnuFile, "mnuFileBar2");
    m_mnuFileClose = addMenuItem(m_mnuFile, "mnuFileClose", 1008);
    connect(m_mnuFileClose, &QAction::triggered, this, &QWidget::close);
}

void frmMain::createEditMenu()
{
    m_mnuEdit = menuBar()->addMenu(textNumber(1009));
    m_mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    m_mnuEditCut = addMenuItem(m_mnuEdit, "mnuEditCut", 1011, QKeySequence(Qt::CTRL | Qt::Key_X));
    m_mnuEditCut->setVisible(false);
    m_mnuEditCut->setEnabled(false);
    m_mnuEditCopy = addMenuItem(m_mnuEdit, "mnuEditCopy", 1012, QKeySequence(Qt::CTRL | Qt::Key_C));
    m_mnuEditPaste =
        addMenuItem(m_mnuEdit, "mnuEditPaste", 1013, QKeySequence(Qt::CTRL | Qt::Key_V));
    addSeparator(m_mnuEdit, "mnuEditBar0");
    m_mnuBuild = addMenuItem(m_mnuEdit, "mnuBuild", 1246);
    m_mnuEditBar1 = addSeparator(m_mnuEdit, "mnuEditBar1");
    m_mnuEditOptions = addMenuItem(m_mnuEdit, "mnuEditOptions", 1026);
}

void frmMain::createViewMenu()
{
    m_mnuView = menuBar()->addMenu(textNumber(1017));
    m_mnuView->setObjectName(QStringLiteral("mnuView"));
    m_mnuViewToolbar = addMenuItem(m_mnuView, "mnuViewToolbar", 1018);
    m_mnuViewToolbar->setCheckable(true);
    m_mnuViewToolbar->setChecked(true);
    addSeparator(m_mnuView, "mnuViewBar0");
    constexpr std::array<int, kViewModeCount> kModeTexts{1020, 1021, 1022, 1023};
    for (std::size_t mode = 0; mode < m_mnuListViewMode.size(); ++mode) {
        m_mnuListViewMode[mode] = m_mnuView->addAction(textNumber(kModeTexts[mode]));
        m_mnuListViewMode[mode]->setObjectName(QStringLiteral("mnuListViewMode(%1)").arg(mode));
        m_mnuListViewMode[mode]->setCheckable(true);
    }
    addSeparator(m_mnuView, "mnuViewBar1");
    m_mnuViewRefresh = addMenuItem(m_mnuView, "mnuViewRefresh", 1025, QKeySequence(Qt::Key_F5));
}

void frmMain::createTransferMenu()
{
    m_mnuTransfer = menuBar()->addMenu(textNumber(1028));
    m_mnuTransfer->setObjectName(QStringLiteral("mnuTransfer"));
    m_mnuTransferSend =
        addMenuItem(m_mnuTransfer, "mnuTransferSend", 1084, QKeySequence(Qt::Key_F6));
    m_mnuReceive = addSubmenu(m_mnuTransfer, "mnuReceive", 1167);
    fillReceiveMenu(m_mnuReceive, m_mnuTransferKEL, KelAnalyzer, QStringLiteral("mnuTransferKEL"));
    fillReceiveMenu(m_mnuReceive, m_mnuTransferDax, DaxAnalyzer, QStringLiteral("mnuTransferDax"));
    addSeparator(m_mnuTransfer, "mnuTransferBar0");
    m_mnuTransferAbort =
        addMenuItem(m_mnuTransfer, "mnuTransferAbort", 1097, QKeySequence(Qt::CTRL | Qt::Key_A));
    addSeparator(m_mnuTransfer, "mnuTransferBar1");
    m_mnuTransferErrors =
        addMenuItem(m_mnuTransfer, "mnuTransferErrors", 1150, QKeySequence(Qt::CTRL | Qt::Key_E));
    m_mnuTransferHistory = addMenuItem(m_mnuTransfer, "mnuTransferHistory", 1481, QKeySequence());
}

void frmMain::createHelpMenu()
{
    m_mnuHelp = menuBar()->addMenu(textNumber(1036));
    m_mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    m_mnuHelpContents = addMenuItem(m_mnuHelp, "mnuHelpContents", 1037);
    m_mnuHelpSearchForHelpOn = addMenuItem(m_mnuHelp, "mnuHelpSearchForHelpOn", 1038);
    m_mnuHelpWeb = addMenuItem(m_mnuHelp, "mnuHelpWeb", 1153);
    addSeparator(m_mnuHelp, "mnuHelpBar0");
    m_mnuHelpAbout = addMenuItem(m_mnuHelp, "mnuHelpAbout", 1039);
}

void frmMain::createPopup()
{
    // Shortcuts stay with the menu bar: the same key on two items would trigger neither.
    m_mnuPopup = new QMenu(textNumber(1155), this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    m_mnuPopupSend = addMenuItem(m_mnuPopup, "mnuPopupSend", 1084);
    m_mnuPopupReceive = addSubmenu(m_mnuPopup, "mnuPopupReceive", 1167);
    fillReceiveMenu(m_mnuPopupReceive, m_mnuPopupKEL, KelAnalyzer, QStringLiteral("mnuPopupKEL"));
    fillReceiveMenu(m_mnuPopupReceive, m_mnuPopupDax, DaxAnalyzer, QStringLiteral("mnuPopupDax"));
    addSeparator(m_mnuPopup, "mnuPopupBar0");
    m_mnuPopupOpen = addMenuItem(m_mnuPopup, "mnuPopupOpen", 1001);
    m_mnuPopupPrint = addMenuItem(m_mnuPopup, "mnuPopupPrint", 1002);
    m_mnuPopupNew = addMenuItem(m_mnuPopup, "mnuPopupNew", 1004);
    m_mnuPopupRename = addMenuItem(m_mnuPopup, "mnuPopupRename", 1006);
    m_mnuPopupDelete = addMenuItem(m_mnuPopup, "mnuPopupDelete", 1005);
    m_mnuPopupOpenMD = addMenuItem(m_mnuPopup, "mnuPopupOpenMD", 1201);
    addSeparator(m_mnuPopup, "mnuPopupBar1");
    m_mnuPopupCut = addMenuItem(m_mnuPopup, "mnuPopupCut", 1011);
    m_mnuPopupCut->setVisible(false);
    m_mnuPopupCut->setEnabled(false);
    m_mnuPopupCopy = addMenuItem(m_mnuPopup, "mnuPopupCopy", 1012);
    m_mnuPopupPaste = addMenuItem(m_mnuPopup, "mnuPopupPaste", 1013);
}

void frmMain::addToolbarButton(const QString &key, int tipNumber, bool checkable)
{
    QAction *button = m_tbToolBar->addAction(ToolbarIcon(key), key);
    button->setObjectName(key);
    button->setToolTip(textNumber(tipNumber));
    button->setCheckable(checkable);
    m_toolbarButtons.insert(key, button);
    connect(button, &QAction::triggered, this, [this, key] { emit toolbarButtonClicked(key); });
}

void frmMain::createToolbar()
{
    m_tbToolBar = new QToolBar(m_client);
    m_tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_tbToolBar->setMovable(false);
    m_tbToolBar->setFloatable(false);
    m_tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tbToolBar->setAutoFillBackground(true);

    addToolbarButton(QStringLiteral("Send"), 1040);
    addToolbarButton(QStringLiteral("Get"), 1177);
    m_mnuGet = new QMenu(this);
    m_mnuGet->setObjectName(QStringLiteral("mnuGet"));
    // The KEL entries, then the DAX entries.
    for (const DataKind &kind : allDataKinds()) {
        QAction *item = m_mnuGet->addAction(textNumber(kind.buttonText));
        item->setObjectName(QLatin1String(kind.buttonKey));
        m_getEntries.append(item);
    }
    QAction *get = toolbarButton(QStringLiteral("Get"));
    get->setMenu(m_mnuGet);
    if (auto *getButton = qobject_cast<QToolButton *>(m_tbToolBar->widgetForAction(get)))
        getButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_mnuGet, &QMenu::triggered, this,
            [this](QAction *item) { emit toolbarButtonMenuClicked(item->objectName()); });
    addToolbarButton(QStringLiteral("Abort"), 1149);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("New"), 1041);
    addToolbarButton(QStringLiteral("Open"), 1042);
    addToolbarButton(QStringLiteral("Print"), 1182);
    addToolbarButton(QStringLiteral("Mendalo"), 1201);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("Copy"), 1044);
    addToolbarButton(QStringLiteral("Paste"), 1045);
    addToolbarButton(QStringLiteral("Delete"), 1046);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("View Large Icons"), 1048, true);
    addToolbarButton(QStringLiteral("View Small Icons"), 1049, true);
    addToolbarButton(QStringLiteral("View List"), 1050, true);
    addToolbarButton(QStringLiteral("View Details"), 1051, true);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("Help"), 1052);
}

void frmMain::createPanes()
{
    const TwipsScale scale = twipsScale();
    // Made first so that everything else lies above them: the toolbar covers the two folder
    // buttons, which still answer their access keys Alt+D and Alt+M.
    m_cmdDesktop = new QPushButton(QStringLiteral("&Desktop"), m_client);
    m_cmdDesktop->setObjectName(QStringLiteral("cmdDesktop"));
    m_cmdDesktop->setGeometry(0, 0, scale.toPixelsX(kDesktopButton.width),
                              scale.toPixelsY(kDesktopButton.height));
    m_cmdMyDocuments = new QPushButton(QStringLiteral("&My Documents"), m_client);
    m_cmdMyDocuments->setObjectName(QStringLiteral("cmdMyDocuments"));
    m_cmdMyDocuments->setGeometry(0, 0, scale.toPixelsX(kMyDocumentsButton.width),
                                  scale.toPixelsY(kMyDocumentsButton.height));
    // Out of sight, so out of the Tab order: Tab goes tree, list, strip.
    m_cmdDesktop->setFocusPolicy(Qt::NoFocus);
    m_cmdMyDocuments->setFocusPolicy(Qt::NoFocus);

    // Below the panes: only the gap between tree and list shows the grip.
    m_imgSplitter = new SplitterGrip(m_client);
    m_imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    m_imgSplitter->resize(scale.toPixelsX(kSplitterDesignWidth), m_imgSplitter->height());
    connect(m_imgSplitter, &SplitterGrip::dragStarted, this, &frmMain::startSplitterDrag);
    connect(m_imgSplitter, &SplitterGrip::dragMoved, this, &frmMain::moveSplitterBar);
    connect(m_imgSplitter, &SplitterGrip::dragFinished, this, &frmMain::endSplitterDrag);

    m_tvTreeView = new FolderTree(m_client);
    m_tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    m_lvListView = new FileList(m_client);
    m_lvListView->setObjectName(QStringLiteral("lvListView"));
    FocusFrame::install(m_tvTreeView);
    FocusFrame::install(m_lvListView->iconView());
    FocusFrame::install(m_lvListView->detailView());
}

void frmMain::createStrip()
{
    m_picFile = new QFrame(m_client);
    m_picFile->setObjectName(QStringLiteral("picFile"));
    m_lblFile[0] = new QLabel(textNumber(1098), m_picFile);
    m_lblFile[0]->setObjectName(QStringLiteral("lblFile(0)"));
    m_lblFile[0]->setTextFormat(Qt::PlainText);
    m_lblFile[0]->move(twipsScale().toPixelsX(kFileLabelLeft),
                       twipsScale().toPixelsY(kFileLabelTop));
    m_lblFile[0]->adjustSize();
    m_lblFile[1] = new PathLabel(m_picFile);
    m_lblFile[1]->setObjectName(QStringLiteral("lblFile(1)"));
    // "Current file:" starts a pixel from the strip's edge.
    FocusFrame::install(m_lblFile[1], m_picFile, true);

    m_Progress = new QProgressBar(m_client);
    m_Progress->setObjectName(QStringLiteral("Progress"));
    m_Progress->setTextVisible(false);
    m_Progress->setValue(0);

    m_sbStatusBar = new QStatusBar(m_client);
    m_sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    m_sbStatusBarText = new QLabel(QStringLiteral("Idle"), m_sbStatusBar);
    m_sbStatusBarText->setObjectName(QStringLiteral("sbStatusBarText"));
    m_sbStatusBarText->setTextFormat(Qt::PlainText);
    m_sbStatusBar->addWidget(m_sbStatusBarText, 1);
    m_sbAdapterText = new QLabel(m_sbStatusBar);
    m_sbAdapterText->setObjectName(QStringLiteral("sbAdapterText"));
    m_sbAdapterText->setTextFormat(Qt::PlainText);
    m_sbStatusBar->addWidget(m_sbAdapterText, 2);
}
