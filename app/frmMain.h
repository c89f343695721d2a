#pragma once

#include "FileSystem.h"
#include "FrameLayout.h"
#include "Twips.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>

class AdapterWatch;
class FileBrowser;
class FileList;
class FolderTree;
class PathLabel;
class SplitterGrip;
class frmSplash;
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

constexpr int kKelReceiveCount = 5;
constexpr int kDaxReceiveCount = 8;
constexpr int kViewModeCount = 4;

// The program's one main window: the folder tree left, the file list right, the splitter
// between them, the toolbar on top, and at the bottom the "Current file:" strip, the progress
// bar and the status bar. It lives from start-up to the end of the program and owns the
// long-lived objects. The controls keep the names the rest of the program knows them by;
// other subsystems connect to them in their own frmMain<Topic>.cpp files.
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
    // list, (serial port, progress), normal pointer, (the splash may go). The steps in
    // parentheses are added by the subsystems that own them, each as one call in its place.
    void StartUp();

    // Lays the window out for splitter position x (twips), which is clamped in place.
    void SizeControls(float &x);
    // The same with the splitter's current left edge: after the path label or the toolbar
    // changed.
    void SizeControls();
    // The splitter's left edge in twips.
    float SplitterLeft() const;
    TwipsScale Scale() const;

    void SetStatusText(const QString &text);
    QString StatusText() const;
    // The current file's path as the strip shows it.
    PathLabel *CurrentFileLabel() const;

    // The toolbar button of that key ("Send", "Get", ..., "View Details", "Help"), or null.
    QAction *ToolbarButton(const QString &key) const;
    // The 13 entries of the "Get" button's drop-down list, "GetKelLog" ... "GetDaxSupLoc".
    const QList<QAction *> &GetButtonMenu() const { return m_getEntries; }

    // The folder tree and the file list working together (frmMainBrowser.cpp).
    FileBrowser *Browser() const { return m_browser; }
    void SetFilePath(const QString &path);
    void LoadDriveTree();
    void SetViewMode(int mode);
    // Shows the current file in the strip and the recent files in the File menu.
    void UpdateFiles();

    // Which pane last had the focus: true for the folder tree, false for the file list.
    bool FocusInTree = false;

    // The program-wide file-system service; the route template wizard keeps its own.
    FileSystem fileSystem;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFilePrint = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileRename = nullptr;
    QAction *mnuFileDelete = nullptr;
    QAction *mnuFileOpenMD = nullptr;
    std::array<QAction *, 5> mnuFileMRU{};
    QAction *mnuFileClose = nullptr;

    QMenu *mnuEdit = nullptr;
    QAction *mnuEditCut = nullptr;
    QAction *mnuEditCopy = nullptr;
    QAction *mnuEditPaste = nullptr;
    QAction *mnuBuild = nullptr;
    QAction *mnuEditBar1 = nullptr; // the separator above Options, shown with mnuBuild
    QAction *mnuEditOptions = nullptr;

    QMenu *mnuView = nullptr;
    QAction *mnuViewToolbar = nullptr;
    std::array<QAction *, kViewModeCount> mnuListViewMode{};
    QAction *mnuViewRefresh = nullptr;

    QMenu *mnuTransfer = nullptr;
    QAction *mnuTransferSend = nullptr;
    QMenu *mnuReceive = nullptr;
    std::array<QAction *, kKelReceiveCount> mnuTransferKEL{};
    std::array<QAction *, kDaxReceiveCount> mnuTransferDax{};
    QAction *mnuTransferAbort = nullptr;
    QAction *mnuTransferErrors = nullptr;
    QAction *mnuTransferHistory = nullptr;

    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpContents = nullptr;
    QAction *mnuHelpSearchForHelpOn = nullptr;
    QAction *mnuHelpWeb = nullptr;
    QAction *mnuHelpAbout = nullptr;

    // The file list's context menu; never in the menu bar.
    QMenu *mnuPopup = nullptr;
    QAction *mnuPopupSend = nullptr;
    QMenu *mnuPopupReceive = nullptr;
    std::array<QAction *, kKelReceiveCount> mnuPopupKEL{};
    std::array<QAction *, kDaxReceiveCount> mnuPopupDax{};
    QAction *mnuPopupOpen = nullptr;
    QAction *mnuPopupPrint = nullptr;
    QAction *mnuPopupNew = nullptr;
    QAction *mnuPopupRename = nullptr;
    QAction *mnuPopupDelete = nullptr;
    QAction *mnuPopupOpenMD = nullptr;
    QAction *mnuPopupCut = nullptr;
    QAction *mnuPopupCopy = nullptr;
    QAction *mnuPopupPaste = nullptr;

    QToolBar *tbToolBar = nullptr;
    FolderTree *tvTreeView = nullptr;
    FileList *lvListView = nullptr;
    SplitterGrip *imgSplitter = nullptr;
    QFrame *picSplitter = nullptr;
    QFrame *picFile = nullptr;
    std::array<QLabel *, 2> lblFile{}; // "Current file:" and the current file's path
    QProgressBar *Progress = nullptr;
    QStatusBar *sbStatusBar = nullptr;
    QPushButton *cmdDesktop = nullptr;
    QPushButton *cmdMyDocuments = nullptr;

    // Transfers (frmMainTransfer.cpp). The menus, the "Get" drop-down list and the caption
    // follow the selected analyzer model.
    void UpdateMenusButtons();
    // Edit > Options; at the first start the splash opens it.
    void ShowOptions();
    // The transfer record as a table; not modal, so transfers go on beside it.
    void ShowTransferHistory();
    // The adapter watch's offer of a new adapter for the selected analyzer's COM number: a box
    // that does not block the window.
    void ShowAdapterOffer(const QString &question);
    TransferController *transferController() const { return m_transfer; }

signals:
    // A toolbar button was clicked, by its key.
    void toolbarButtonClicked(const QString &key);
    // An entry of the "Get" button's drop-down list was chosen, by its key.
    void toolbarButtonMenuClicked(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Shut-down, never refused. In this order: (abort a running transfer, shut the serial port
    // down), close the other windows, store the window's geometry and view, save all settings.
    // The steps in parentheses belong to the transfer subsystem and go first.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's controls, made once (frmMainDesign.cpp).
    void CreateMenus();
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateViewMenu();
    void CreateTransferMenu();
    void CreateHelpMenu();
    void CreatePopupMenu();
    void CreateToolbar();
    void CreatePanes();
    void CreateStrip();
    QAction *AddMenuItem(QMenu *menu, const char *name, int textNumber,
                         const QKeySequence &shortcut = {});
    QAction *AddSeparator(QMenu *menu, const char *name);
    QMenu *AddSubmenu(QMenu *menu, const char *name, int textNumber);
    void AddToolbarButton(const QString &key, int tipNumber, bool checkable = false);

    // Start-up steps.
    void BeginBusyPointer();
    void LocalizeMainWindow();
    void LoadSettings();
    void ApplyDisplaySettings();
    void SetTransferIdle();
    void EnablePanes();
    void SetFocusInList();
    void EndBusyPointer();

    // The browser's start-up steps and commands (frmMainBrowser.cpp).
    void ConnectBrowser();
    void SetUpListColumns();
    void ShowFirstFolder();
    void ShowToolbar(bool visible);

    // The file commands (frmMainFileOps.cpp).
    void ConnectFileOps();

    // The route template wizard (frmMainRoute.cpp).
    void ConnectRoute();
    void ShowRouteBuilder();

    // Help, the About box and the splash (frmMainHelp.cpp).
    void ConnectHelp();
    void ShowSplash();
    void InitHelp();
    void SplashMainLoaded();
    void ShowAbout();

    // Shut-down steps.
    void CloseOtherWindows();
    void StoreDisplaySettings();
    void SaveAllSettings();

    // The splitter drag.
    void StartSplitterDrag();
    void MoveSplitterBar(int mouseX);
    void EndSplitterDrag();

    FrameMetrics CurrentMetrics() const;
    void PlaceControls(const FrameGeometry &geometry);
    int WindowWidthTwips() const;
    bool RunWindowKey(int key); // true when the key ran a command
    void KeepOnAScreen();

    QWidget *m_client = nullptr;
    FileBrowser *m_browser = nullptr;
    QPointer<frmSplash> m_splash;
    QLabel *m_statusText = nullptr;
    QLabel *m_adapterText = nullptr; // what the last adapter plugged in or out was
    AdapterWatch *m_adapters = nullptr;
    QPointer<QMessageBox> m_adapterOffer;
    bool m_SplitterMoving = false;
    float m_splitterLeft = 0; // twips; the grip itself sits on whole pixels
    QHash<QString, QAction *> m_toolbarButtons;
    QMenu *m_getMenu = nullptr;
    QList<QAction *> m_getEntries;

    // Transfers (frmMainTransfer.cpp).
    void CreateTransfer();
    void StartUpTransfer();
    void ShutDownTransfer();
    void SendSelectedFile();
    void tbToolBar_ButtonClick(const QString &key);
    void tbToolBar_ButtonMenuClick(const QString &key);
    TransferController *m_transfer = nullptr;
};
