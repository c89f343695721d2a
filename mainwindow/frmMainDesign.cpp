// The main window's controls as the window is designed: names, text numbers, shortcuts and
// the order of the menus and the toolbar. Captions, tool tips, the drop-down entries and the
// strip's label hold their text numbers; start-up replaces them by the catalogue's texts. The
// receive items and the "Get" button's list show the kinds of data of AnalyzerModels.h.
#include "FrameLayout.h"
#include "PathLabel.h"
#include "SplitterGrip.h"
#include "ToolbarIcons.h"
#include "core/Catalogue.h"
#include "core/Twips.h"
#include "frmMain.h"
#include "ui/FocusFrame.h"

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
    m_mnuFile = menuBar()->addMenu(textNumber(Text::T1000_File));
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuFileOpen =
        addMenuItem(m_mnuFile, "mnuFileOpen", Text::T1001_Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    m_mnuFilePrint = addMenuItem(m_mnuFile, "mnuFilePrint", Text::T1002_Print,
                                 QKeySequence(Qt::CTRL | Qt::Key_P));
    addSeparator(m_mnuFile, "mnuFileBar0");
    m_mnuFileNew =
        addMenuItem(m_mnuFile, "mnuFileNew", Text::T1004_New, QKeySequence(Qt::CTRL | Qt::Key_N));
    m_mnuFileRename = addMenuItem(m_mnuFile, "mnuFileRename", Text::T1006_Rename,
                                  QKeySequence(Qt::CTRL | Qt::Key_R));
    m_mnuFileDelete =
        addMenuItem(m_mnuFile, "mnuFileDelete", Text::T1005_Delete, QKeySequence(Qt::Key_Delete));
    // The window's own key handler runs Delete, whatever the shift state; the menu only shows
    // the key, or Delete would run twice for one key press.
    m_mnuFileDelete->setShortcutContext(Qt::WidgetShortcut);
    m_mnuFileOpenMD = addMenuItem(m_mnuFile, "mnuFileOpenMD", Text::T1201_OpenWithMendalo,
                                  QKeySequence(Qt::CTRL | Qt::Key_M));
    addSeparator(m_mnuFile, "mnuFileBar1");
    for (std::size_t i = 0; i < m_mnuFileMRU.size(); ++i) {
        m_mnuFileMRU[i] = m_mnuFile->addAction(QString());
        m_mnuFileMRU[i]->setObjectName(QStringLiteral("mnuFileMRU(%1)").arg(i));
        m_mnuFileMRU[i]->setVisible(false);
    }
    addSeparator(m_mnuFile, "mnuFileBar2");
    m_mnuFileClose = addMenuItem(m_mnuFile, "mnuFileClose", Text::T1008_Exit);
    connect(m_mnuFileClose, &QAction::triggered, this, &QWidget::close);
}

void frmMain::createEditMenu()
{
    m_mnuEdit = menuBar()->addMenu(textNumber(Text::T1009_Edit));
    m_mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    m_mnuEditCut =
        addMenuItem(m_mnuEdit, "mnuEditCut", Text::T1011_Cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    m_mnuEditCut->setVisible(false);
    m_mnuEditCut->setEnabled(false);
    m_mnuEditCopy =
        addMenuItem(m_mnuEdit, "mnuEditCopy", Text::T1012_Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    m_mnuEditPaste = addMenuItem(m_mnuEdit, "mnuEditPaste", Text::T1013_Paste,
                                 QKeySequence(Qt::CTRL | Qt::Key_V));
    addSeparator(m_mnuEdit, "mnuEditBar0");
    m_mnuBuild = addMenuItem(m_mnuEdit, "mnuBuild", Text::T1246_BuildRouteFileTemplate);
    m_mnuOpenRoute = addMenuItem(m_mnuEdit, "mnuOpenRoute", Text::T1500_OpenSelectedRouteFile);
    m_mnuEditBar1 = addSeparator(m_mnuEdit, "mnuEditBar1");
    m_mnuEditOptions = addMenuItem(m_mnuEdit, "mnuEditOptions", Text::T1026_Options);
}

void frmMain::createViewMenu()
{
    m_mnuView = menuBar()->addMenu(textNumber(Text::T1017_View));
    m_mnuView->setObjectName(QStringLiteral("mnuView"));
    m_mnuViewToolbar = addMenuItem(m_mnuView, "mnuViewToolbar", Text::T1018_Toolbar);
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
    m_mnuViewRefresh =
        addMenuItem(m_mnuView, "mnuViewRefresh", Text::T1025_Refresh, QKeySequence(Qt::Key_F5));
}

void frmMain::createTransferMenu()
{
    m_mnuTransfer = menuBar()->addMenu(textNumber(Text::T1028_Transfer));
    m_mnuTransfer->setObjectName(QStringLiteral("mnuTransfer"));
    m_mnuTransferSend = addMenuItem(m_mnuTransfer, "mnuTransferSend", Text::T1084_SendSelectedFile,
                                    QKeySequence(Qt::Key_F6));
    m_mnuReceive = addSubmenu(m_mnuTransfer, "mnuReceive", Text::T1167_ReceiveToFile);
    fillReceiveMenu(m_mnuReceive, m_mnuTransferKEL, KelAnalyzer, QStringLiteral("mnuTransferKEL"));
    fillReceiveMenu(m_mnuReceive, m_mnuTransferDax, DaxAnalyzer, QStringLiteral("mnuTransferDax"));
    addSeparator(m_mnuTransfer, "mnuTransferBar0");
    m_mnuTransferAbort = addMenuItem(m_mnuTransfer, "mnuTransferAbort", Text::T1097_AbortTransfer,
                                     QKeySequence(Qt::CTRL | Qt::Key_A));
    addSeparator(m_mnuTransfer, "mnuTransferBar1");
    m_mnuTransferErrors =
        addMenuItem(m_mnuTransfer, "mnuTransferErrors", Text::T1150_ViewTransferErrors,
                    QKeySequence(Qt::CTRL | Qt::Key_E));
    m_mnuTransferHistory = addMenuItem(m_mnuTransfer, "mnuTransferHistory",
                                       Text::T1481_TransferHistory, QKeySequence());
}

void frmMain::createHelpMenu()
{
    m_mnuHelp = menuBar()->addMenu(textNumber(Text::T1036_Help));
    m_mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    m_mnuHelpContents = addMenuItem(m_mnuHelp, "mnuHelpContents", Text::T1037_Contents);
    m_mnuHelpSearchForHelpOn = addMenuItem(m_mnuHelp, "mnuHelpSearchForHelpOn", Text::T1038_Index);
    m_mnuHelpWeb = addMenuItem(m_mnuHelp, "mnuHelpWeb", Text::T1153_QXTWebpage);
    addSeparator(m_mnuHelp, "mnuHelpBar0");
    m_mnuHelpAbout = addMenuItem(m_mnuHelp, "mnuHelpAbout", Text::T1039_About);
}

void frmMain::createPopup()
{
    // Shortcuts stay with the menu bar: the same key on two items would trigger neither.
    m_mnuPopup = new QMenu(textNumber(Text::T1155_PopupMenu), this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    m_mnuPopupSend = addMenuItem(m_mnuPopup, "mnuPopupSend", Text::T1084_SendSelectedFile);
    m_mnuPopupReceive = addSubmenu(m_mnuPopup, "mnuPopupReceive", Text::T1167_ReceiveToFile);
    fillReceiveMenu(m_mnuPopupReceive, m_mnuPopupKEL, KelAnalyzer, QStringLiteral("mnuPopupKEL"));
    fillReceiveMenu(m_mnuPopupReceive, m_mnuPopupDax, DaxAnalyzer, QStringLiteral("mnuPopupDax"));
    addSeparator(m_mnuPopup, "mnuPopupBar0");
    m_mnuPopupOpen = addMenuItem(m_mnuPopup, "mnuPopupOpen", Text::T1001_Open);
    m_mnuPopupPrint = addMenuItem(m_mnuPopup, "mnuPopupPrint", Text::T1002_Print);
    m_mnuPopupNew = addMenuItem(m_mnuPopup, "mnuPopupNew", Text::T1004_New);
    m_mnuPopupRename = addMenuItem(m_mnuPopup, "mnuPopupRename", Text::T1006_Rename);
    m_mnuPopupDelete = addMenuItem(m_mnuPopup, "mnuPopupDelete", Text::T1005_Delete);
    m_mnuPopupOpenMD = addMenuItem(m_mnuPopup, "mnuPopupOpenMD", Text::T1201_OpenWithMendalo);
    addSeparator(m_mnuPopup, "mnuPopupBar1");
    m_mnuPopupCut = addMenuItem(m_mnuPopup, "mnuPopupCut", Text::T1011_Cut);
    m_mnuPopupCut->setVisible(false);
    m_mnuPopupCut->setEnabled(false);
    m_mnuPopupCopy = addMenuItem(m_mnuPopup, "mnuPopupCopy", Text::T1012_Copy);
    m_mnuPopupPaste = addMenuItem(m_mnuPopup, "mnuPopupPaste", Text::T1013_Paste);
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
    m_tbToolBar->setAccessibleName(LoadText(Text::T1719_Toolbar));
    m_tbToolBar->setMovable(false);
    m_tbToolBar->setFloatable(false);
    m_tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_tbToolBar->setAutoFillBackground(true);

    addToolbarButton(QStringLiteral("Send"), Text::T1040_SendFileToAnalyzer);
    addToolbarButton(QStringLiteral("Get"), Text::T1177_ReceiveDataFromAnalyzer);
    m_mnuGet = new QMenu(this);
    m_mnuGet->setObjectName(QStringLiteral("mnuGet"));
    // The KEL entries, then the DAX entries.
    for (const DataKind &kind : allDataKinds()) {
        QAction *item = m_mnuGet->addAction(textNumber(kind.buttonText));
        item->setObjectName(QLatin1String(kind.buttonKey));
        m_getEntries.append(item);
    }
    QAction *get = toolbarButton(QStringLiteral("Get"));
    // The drop-down belongs to the button itself, so that a screen reader offers it beside
    // "Press".
    if (auto *getButton = qobject_cast<QToolButton *>(m_tbToolBar->widgetForAction(get))) {
        getButton->setMenu(m_mnuGet);
        getButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    connect(m_mnuGet, &QMenu::triggered, this,
            [this](QAction *item) { emit toolbarButtonMenuClicked(item->objectName()); });
    addToolbarButton(QStringLiteral("Abort"), Text::T1149_AbortTransfer);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("New"), Text::T1041_CreateNewFile);
    addToolbarButton(QStringLiteral("Open"), Text::T1042_Open);
    addToolbarButton(QStringLiteral("Print"), Text::T1182_Print);
    addToolbarButton(QStringLiteral("Mendalo"), Text::T1201_OpenWithMendalo);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("Copy"), Text::T1044_Copy);
    addToolbarButton(QStringLiteral("Paste"), Text::T1045_Paste);
    addToolbarButton(QStringLiteral("Delete"), Text::T1046_Delete);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("View Large Icons"), Text::T1048_ViewLargeIcons, true);
    addToolbarButton(QStringLiteral("View Small Icons"), Text::T1049_ViewSmallIcons, true);
    addToolbarButton(QStringLiteral("View List"), Text::T1050_ViewList, true);
    addToolbarButton(QStringLiteral("View Details"), Text::T1051_ViewDetails, true);
    m_tbToolBar->addSeparator();
    addToolbarButton(QStringLiteral("Help"), Text::T1052_Help);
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
    m_tvTreeView->setAccessibleName(LoadText(Text::T1717_Folders));
    m_lvListView = new FileList(m_client);
    m_lvListView->setObjectName(QStringLiteral("lvListView"));
    m_lvListView->iconView()->setAccessibleName(LoadText(Text::T1718_Files));
    m_lvListView->detailView()->setAccessibleName(LoadText(Text::T1718_Files));
    FocusFrame::install(m_tvTreeView);
    FocusFrame::install(m_lvListView->iconView());
    FocusFrame::install(m_lvListView->detailView());
}

void frmMain::createStrip()
{
    m_picFile = new QFrame(m_client);
    m_picFile->setObjectName(QStringLiteral("picFile"));
    m_lblFile[0] = new QLabel(textNumber(Text::T1098_CurrentFile), m_picFile);
    m_lblFile[0]->setObjectName(QStringLiteral("lblFile(0)"));
    m_lblFile[0]->setTextFormat(Qt::PlainText);
    m_lblFile[0]->move(twipsScale().toPixelsX(kFileLabelLeft),
                       twipsScale().toPixelsY(kFileLabelTop));
    m_lblFile[0]->adjustSize();
    m_lblFile[1] = new PathLabel(m_picFile);
    m_lblFile[1]->setObjectName(QStringLiteral("lblFile(1)"));
    m_lblFile[0]->setBuddy(m_lblFile[1]);
    // "Current file:" starts a pixel from the strip's edge.
    FocusFrame::install(m_lblFile[1], m_picFile, true);

    m_Progress = new QProgressBar(m_client);
    m_Progress->setObjectName(QStringLiteral("Progress"));
    m_Progress->setAccessibleName(LoadText(Text::T1720_TransferProgress));
    m_Progress->setTextVisible(false);
    m_Progress->setValue(0);

    m_sbStatusBar = new QStatusBar(m_client);
    m_sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    m_sbStatusBar->setAccessibleName(LoadText(Text::T1721_StatusBar));
    m_sbStatusBarText = new QLabel(QStringLiteral("Idle"), m_sbStatusBar);
    m_sbStatusBarText->setObjectName(QStringLiteral("sbStatusBarText"));
    m_sbStatusBarText->setTextFormat(Qt::PlainText);
    m_sbStatusBar->addWidget(m_sbStatusBarText, 1);
    m_sbPaceText = new QLabel(m_sbStatusBar);
    m_sbPaceText->setObjectName(QStringLiteral("sbPaceText"));
    m_sbPaceText->setTextFormat(Qt::PlainText);
    m_sbStatusBar->addWidget(m_sbPaceText, 1);
    m_sbAdapterText = new QLabel(m_sbStatusBar);
    m_sbAdapterText->setObjectName(QStringLiteral("sbAdapterText"));
    m_sbAdapterText->setTextFormat(Qt::PlainText);
    m_sbStatusBar->addWidget(m_sbAdapterText, 2);
}
