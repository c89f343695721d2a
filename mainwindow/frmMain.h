#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class AdapterWatch;
class FileBrowser;
class FileList;
class FileSystem;
class FolderTree;
class PathLabel;
class SplitterGrip;
class frmSplash;
namespace route {
class frmRouteBuild;
}
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class TransferController;
class TwipsScale;
struct FrameGeometry;
struct FrameMetrics;
namespace Transfer {
class ToolbarRouter;
class TransferCommands;
} // namespace Transfer

constexpr int kKelReceiveCount = 5;
constexpr int kDaxReceiveCount = 8;
constexpr int kViewModeCount = 4;

// The program's one main window: the folder tree left, the file list right, the splitter
// between them, the toolbar on top, and at the bottom the "Current file:" strip, the progress
// bar and the status bar. It lives from start-up to the end of the program and owns the
// long-lived objects. The controls are private, named as the window's design names them:
// m_mnuFileOpen, whose objectName() is "mnuFileOpen". The window shows state and forwards
// events: what a command does is decided where its subsystem lives (the transfer commands and
// the toolbar's routing in transfer/, the panes in FileBrowser, the file commands in fileops/,
// the wizard in route/), and each subsystem's frmMain<Topic>.cpp connects the controls to it.
//
// Menu captions, tool tips and the strip's label hold text numbers until start-up replaces them
// from the catalogue.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Start-up, run once after the window is made and before it is shown. The steps run in
    // this order: busy pointer, (splash), localize the window, (help file), load the settings,
    // place the window, (view mode, list columns, menus and buttons for the analyzer model,
    // current file), transfer idle, enable the panes, (drive tree, first folder), focus in the
    // list, (serial port, progress), normal pointer, (the splash may go, then the first look at
    // the serial adapters plugged in). The steps in parentheses are added by the subsystems
    // that own them, each as one call in its place.
    void startUp();
    // The same in two halves, so that the program can show the window between them: the first
    // ends with the window laid out and the panes enabled, the second fills the tree and the
    // list, and ends with the splash allowed to go. Reading the drives and walking the tree to
    // the first folder then costs the window nothing before it is on the screen; run in the
    // event loop's first turn, it is normally done before the window's first paint.
    void startUpToShow();
    void finishStartUp();

    // Lays the window out for splitter position x (twips), which is clamped in place.
    void SizeControls(float &x);
    // The same with the splitter's current left edge: after the path label or the toolbar
    // changed.
    void SizeControls();
    // The splitter's left edge in twips.
    float splitterLeft() const;
    TwipsScale twipsScale() const;

    void setStatusText(const QString &text);
    QString statusText() const;
    // The current file's path as the strip shows it.
    PathLabel *currentFileLabel() const;

    // The toolbar button of that key ("Send", "Get", ..., "View Details", "Help"), or null.
    QAction *toolbarButton(const QString &key) const;
    // The 13 entries of the "Get" button's drop-down list, "GetKelLog" ... "GetDaxSupLoc".
    const QList<QAction *> &getButtonMenu() const { return m_getEntries; }

    // The folder tree and the file list working together (frmMainBrowser.cpp).
    FileBrowser *browser() const { return m_browser; }
    // The two panes, for the file commands that act on them.
    FolderTree *folderTree() const { return m_tvTreeView; }
    FileList *fileList() const { return m_lvListView; }
    void SetFilePath(const QString &path);
    void LoadDriveTree();
    void SetViewMode(int mode);
    // Shows the current file in the strip and the recent files in the File menu.
    void UpdateFiles();

    // Which pane last had the focus: true for the folder tree, false for the file list.
    bool FocusInTree = false;

    // The program-wide file-system service; the route template wizard keeps its own.
    const FileSystem &fileSystem() const { return *m_fileSystem; }

    // The session ends (logout, shutdown, a kill): the shut-down of the window's close without
    // a question. The boxes and dialogs open now close as cancelled, what a receive got is kept
    // where the user finds it, and the program ends with exit code 0.
    void endSession();
    // The display is gone and the program is being ended from below (platform::ExitHook): what
    // the close saves that needs no display, without a question: a running transfer aborted,
    // received data kept, the settings.
    void endWithoutDisplay();

    // The splash while it is shown during start-up, else null.
    frmSplash *splash() const;

    // Transfers (frmMainTransfer.cpp). The menus, the "Get" drop-down list and the caption
    // follow the selected analyzer model.
    void UpdateMenusButtons();
    // Edit > Options; at the first start the splash opens it.
    void showOptions();
    // The transfer record as a table; not modal, so transfers go on beside it.
    void showTransferHistory();
    // The adapter watch's offer of a new adapter for the selected analyzer's COM number: a box
    // that does not block the window.
    void showAdapterOffer(const QString &question);
    TransferController *transferController() const { return m_transfer; }

signals:
    // A toolbar button was clicked, by its key.
    void toolbarButtonClicked(const QString &key);
    // An entry of the "Get" button's drop-down list was chosen, by its key.
    void toolbarButtonMenuClicked(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Shut-down, never refused. In this order: (abort a running transfer, shut the serial port
    // down), close the other windows, store the window's geometry and view, save all settings.
    // The steps in parentheses belong to the transfer subsystem and go first.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's controls, made once (frmMainDesign.cpp).
    void createMenus();
    void createFileMenu();
    void createEditMenu();
    void createViewMenu();
    void createTransferMenu();
    void createHelpMenu();
    void createPopup();
    void createToolbar();
    void createPanes();
    void createStrip();
    QAction *addMenuItem(QMenu *menu, const char *name, int textNumber,
                         const QKeySequence &shortcut = {});
    QAction *addSeparator(QMenu *menu, const char *name);
    QMenu *addSubmenu(QMenu *menu, const char *name, int textNumber);
    void addToolbarButton(const QString &key, int tipNumber, bool checkable = false);

    // Start-up steps.
    void beginBusyPointer();
    void localizeMainWindow();
    void loadSettings();
    void applyDisplaySettings();
    void setTransferIdle();
    void enablePanes();
    void setFocusInList();
    void endBusyPointer();

    // The browser's start-up steps and commands (frmMainBrowser.cpp).
    void connectBrowser();
    void setUpListColumns();
    void showToolbar(bool visible);

    // The file commands (frmMainFileOps.cpp).
    void connectFileOps();

    // The route template wizard (frmMainRoute.cpp).
    void connectRoute();
    // The display is gone: the open wizard's template, not saved, is kept for the next start.
    void keepUnsavedRoute();
    // Tells where templates kept at the end of the last session are, and selects the first.
    void tellKeptRoutes();
    QPointer<route::frmRouteBuild> m_routeBuilder;

    // Help, the About box and the splash (frmMainHelp.cpp).
    void connectHelp();
    void showSplash();
    void initHelp();
    void splashMainLoaded();
    void showAbout();

    // Shut-down steps.
    void closeOtherWindows();
    void storeDisplaySettings();
    void saveAllSettings();

    // The splitter drag.
    void startSplitterDrag();
    void moveSplitterBar(int mouseX);
    void endSplitterDrag();

    FrameMetrics currentMetrics() const;
    void placeControls(const FrameGeometry &geometry);
    int windowWidthTwips() const;
    bool runWindowKey(int key); // true when the key ran a command
    QRect onAScreen(const QRect &frame) const;
    void updateMinimumSize();

    // The controls, named as the window names them (frmMainDesign.cpp).
    QMenu *m_mnuFile = nullptr;
    QAction *m_mnuFileOpen = nullptr;
    QAction *m_mnuFilePrint = nullptr;
    QAction *m_mnuFileNew = nullptr;
    QAction *m_mnuFileRename = nullptr;
    QAction *m_mnuFileDelete = nullptr;
    QAction *m_mnuFileOpenMD = nullptr;
    std::array<QAction *, 5> m_mnuFileMRU{};
    QAction *m_mnuFileClose = nullptr;

    QMenu *m_mnuEdit = nullptr;
    QAction *m_mnuEditCut = nullptr;
    QAction *m_mnuEditCopy = nullptr;
    QAction *m_mnuEditPaste = nullptr;
    QAction *m_mnuBuild = nullptr;
    QAction *m_mnuOpenRoute = nullptr; // the selected route template file in the wizard
    QAction *m_mnuEditBar1 = nullptr;  // the separator above Options, shown with mnuBuild
    QAction *m_mnuEditOptions = nullptr;

    QMenu *m_mnuView = nullptr;
    QAction *m_mnuViewToolbar = nullptr;
    std::array<QAction *, kViewModeCount> m_mnuListViewMode{};
    QAction *m_mnuViewRefresh = nullptr;

    QMenu *m_mnuTransfer = nullptr;
    QAction *m_mnuTransferSend = nullptr;
    QMenu *m_mnuReceive = nullptr;
    std::array<QAction *, kKelReceiveCount> m_mnuTransferKEL{};
    std::array<QAction *, kDaxReceiveCount> m_mnuTransferDax{};
    QAction *m_mnuTransferAbort = nullptr;
    QAction *m_mnuTransferErrors = nullptr;
    QAction *m_mnuTransferHistory = nullptr;

    QMenu *m_mnuHelp = nullptr;
    QAction *m_mnuHelpContents = nullptr;
    QAction *m_mnuHelpSearchForHelpOn = nullptr;
    QAction *m_mnuHelpWeb = nullptr;
    QAction *m_mnuHelpAbout = nullptr;

    // The file list's context menu; never in the menu bar.
    QMenu *m_mnuPopup = nullptr;
    QAction *m_mnuPopupSend = nullptr;
    QMenu *m_mnuPopupReceive = nullptr;
    std::array<QAction *, kKelReceiveCount> m_mnuPopupKEL{};
    std::array<QAction *, kDaxReceiveCount> m_mnuPopupDax{};
    QAction *m_mnuPopupOpen = nullptr;
    QAction *m_mnuPopupPrint = nullptr;
    QAction *m_mnuPopupNew = nullptr;
    QAction *m_mnuPopupRename = nullptr;
    QAction *m_mnuPopupDelete = nullptr;
    QAction *m_mnuPopupOpenMD = nullptr;
    QAction *m_mnuPopupCut = nullptr;
    QAction *m_mnuPopupCopy = nullptr;
    QAction *m_mnuPopupPaste = nullptr;

    QToolBar *m_tbToolBar = nullptr;
    FolderTree *m_tvTreeView = nullptr;
    FileList *m_lvListView = nullptr;
    SplitterGrip *m_imgSplitter = nullptr;
    QFrame *m_picSplitter = nullptr;
    QFrame *m_picFile = nullptr;
    std::array<QLabel *, 2> m_lblFile{}; // "Current file:" and the current file's path
    QProgressBar *m_Progress = nullptr;
    QStatusBar *m_sbStatusBar = nullptr;
    QPushButton *m_cmdDesktop = nullptr;
    QPushButton *m_cmdMyDocuments = nullptr;

    std::unique_ptr<FileSystem> m_fileSystem;
    QWidget *m_client = nullptr;
    FileBrowser *m_browser = nullptr;
    QPointer<frmSplash> m_splash;
    QLabel *m_sbStatusBarText = nullptr;
    QLabel *m_sbPaceText = nullptr;    // the running transfer's rate and time
    QLabel *m_sbAdapterText = nullptr; // what the last adapter plugged in or out was
    AdapterWatch *m_adapters = nullptr;
    QPointer<QMessageBox> m_adapterOffer;
    bool m_SplitterMoving = false;
    float m_splitterLeft = 0; // twips; the grip itself sits on whole pixels
    QHash<QString, QAction *> m_toolbarButtons;
    QMenu *m_mnuGet = nullptr;
    QList<QAction *> m_getEntries;

    // Transfers (frmMainTransfer.cpp).
    void createTransfer();
    void startUpTransfer();
    void startAdapterWatch();
    void shutDownTransfer();
    void routeToolbar();
    void tbToolBar_ButtonClick(const QString &key);
    void tbToolBar_ButtonMenuClick(const QString &key);
    TransferController *m_transfer = nullptr;
    std::unique_ptr<Transfer::TransferCommands> m_transferCommands;
    std::unique_ptr<Transfer::ToolbarRouter> m_toolbarRouter;
};
