// The main window's side of the file commands: copy, paste, drag and drop, delete, rename, new,
// open, print, Mendalo, the web page and the recent files, over the window's tree and list.
#include "PaneDragDrop.h"
#include "core/Paths.h"
#include "frmMain.h"

#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "fileops/BrowserView.h"
#include "fileops/ClipboardCommands.h"
#include "fileops/DropCommands.h"
#include "fileops/ItemCommands.h"
#include "fileops/LaunchCommands.h"
#include "fileops/cClipFiles.h"
#include "platform/Clipboard.h"

#include <QAction>
#include <QMenu>

namespace {

// The browser as the file commands see it: the window's tree, list and focus.
class MainWindowView : public BrowserView
{
public:
    explicit MainWindowView(frmMain &window) : m_window(window) {}

    bool FocusInTree() const override { return m_window.FocusInTree; }
    QString SelectedFolder() const override { return browser().SelectedFolder(); }
    QString SelectedListKey() const override { return m_window.fileList()->selectedKey(); }
    QString SelectedFilePath() const override { return browser().SelectedFilePath(); }
    bool SelectedFileGone() override { return browser().SelectedFileGone(); }
    void LoadDriveTree() override { browser().LoadDriveTree(); }
    void SetFilePath(const QString &path) override { browser().SetFilePath(path); }
    void UpdateFiles() override { browser().UpdateFiles(); }

    void AddFileToList(const QString &path) override { browser().AddFileToList(path); }

    void SelectListItem(const QString &path) override { browser().SelectListItem(path); }
    void RemoveSelectedNode() override { browser().RemoveSelectedNode(); }
    void RemoveSelectedItem() override { browser().RemoveSelectedItem(); }
    void StartRename(bool inTree) override { browser().StartRename(inTree); }

private:
    FileBrowser &browser() const { return *m_window.browser(); }

    frmMain &m_window;
};

// The commands and the one clipboard file list, for as long as the window lives.
class FileCommands : public QObject
{
public:
    explicit FileCommands(frmMain &window)
        : QObject(&window), m_view(window),
          m_clipboard(m_view, m_clipFiles, platform::systemClipboard(), window.fileSystem()),
          m_drops(m_view, window.fileSystem()), m_items(m_view, window.fileSystem()),
          m_launch(m_view)
    {
    }

    MainWindowView m_view;
    cClipFiles m_clipFiles;
    ClipboardCommands m_clipboard;
    DropCommands m_drops;
    ItemCommands m_items;
    LaunchCommands m_launch;
};

} // namespace

void frmMain::connectFileOps()
{
    auto *commands = new FileCommands(*this);
    ClipboardCommands &clipboard = commands->m_clipboard;
    for (QAction *copy : {m_mnuEditCopy, m_mnuPopupCopy})
        connect(copy, &QAction::triggered, this, [&clipboard] { clipboard.Copy(); });
    for (QAction *paste : {m_mnuEditPaste, m_mnuPopupPaste})
        connect(paste, &QAction::triggered, this, [&clipboard] { clipboard.Paste(); });

    new PaneDragDrop(m_tvTreeView, m_lvListView, commands->m_drops, this);

    ItemCommands &items = commands->m_items;
    for (QAction *remove : {m_mnuFileDelete, m_mnuPopupDelete})
        connect(remove, &QAction::triggered, this, [&items] { items.Delete(); });
    for (QAction *rename : {m_mnuFileRename, m_mnuPopupRename})
        connect(rename, &QAction::triggered, this, [&items] { items.Rename(); });
    for (QAction *create : {m_mnuFileNew, m_mnuPopupNew})
        connect(create, &QAction::triggered, this, [&items] { items.New(); });

    LaunchCommands &launch = commands->m_launch;
    for (QAction *open : {m_mnuFileOpen, m_mnuPopupOpen})
        connect(open, &QAction::triggered, this, [&launch] { launch.Open(); });
    for (QAction *print : {m_mnuFilePrint, m_mnuPopupPrint})
        connect(print, &QAction::triggered, this, [&launch] { launch.Print(); });
    for (QAction *mendalo : {m_mnuFileOpenMD, m_mnuPopupOpenMD})
        connect(mendalo, &QAction::triggered, this, [&launch] { launch.OpenWithMendalo(); });
    connect(m_mnuHelpWeb, &QAction::triggered, this,
            [&launch] { launch.OpenWebPage(QStringLiteral(KZ_WEB_ADDRESS)); });
    for (int slot = 0; slot < static_cast<int>(m_mnuFileMRU.size()); ++slot)
        connect(m_mnuFileMRU[static_cast<size_t>(slot)], &QAction::triggered, this,
                [&launch, slot] { launch.OpenRecentFile(slot); });
}
