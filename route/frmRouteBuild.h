#pragma once

#include "RouteTemplate.h"

#include "core/FileSystem.h"
#include "core/Twips.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace route {

class ColorSquare;
class FormFlash;
class SpinButton;

// The route template wizard: four pages over one RouteTemplate. The window only shows the
// template and forwards the user's edits and focus changes to it.
class frmRouteBuild : public QDialog
{
    Q_OBJECT

public:
    explicit frmRouteBuild(QWidget *parent = nullptr);

    // The wizard as Edit opens it over owner: modal over the whole program, as a nested loop
    // would make it, but shown without one, so the command returns at once and a screen reader
    // that chose it is not left waiting for its answer until the wizard closes; it is deleted
    // when it closes. Every opening starts afresh: Build with a new template, Open Selected with
    // the file selected in the list (a beep when none is; a file that does not read is refused,
    // see openTemplateFile, and no wizard opens). selectedFolder and showFile as set below.
    // Each returns the wizard shown, or null.
    static frmRouteBuild *build(QWidget *owner, std::function<QString()> selectedFolder,
                                std::function<void(const QString &)> showFile);
    static frmRouteBuild *openSelected(QWidget *owner, const QString &selectedFile,
                                       std::function<QString()> selectedFolder,
                                       std::function<void(const QString &)> showFile);

    // The folder the save dialog starts in: the one selected in the main window's tree.
    void setSelectedFolder(std::function<QString()> selectedFolder);
    // Shows a saved file in the main window's tree and list.
    void setShowFile(std::function<void(const QString &)> showFile);

    RouteTemplate &routeTemplate() { return *m_template; }

    // Puts the route template file at path in place of the template, and Save then proposes
    // that file. A file that does not read is refused with a box naming the line and what was
    // expected; the template then stays as it was.
    bool openTemplateFile(const QString &path);

    // A template changed since it was opened or last saved is kept as a file for the next start
    // (the session is ending); nothing is asked.
    void keepUnsaved();

public slots:
    // Every way of closing asks first; No keeps the wizard as it is. At the end of the session
    // it closes without asking, keeping what has not been saved.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static frmRouteBuild *showOver(QWidget *owner, const QString &path,
                                   std::function<QString()> selectedFolder,
                                   std::function<void(const QString &)> showFile);

    // The controls of one slot of the Route Fields page, cmbType(k) to txtLabel(k).
    struct SlotRow
    {
        QComboBox *cmbType = nullptr;
        QCheckBox *chkEditable = nullptr;
        QLineEdit *txtFieldWidth = nullptr;
        QLineEdit *txtLabel = nullptr;
    };
    // The controls of one row of the Display page, shpColor(i) to chkDispAlign(i). The three
    // number boxes are handled alike: txtDispLine(i), txtStartCol(i) and txtDispLength(i), each
    // with its spin button updDispLine(i), updStartCol(i) and updDispLength(i).
    struct DisplayRowControls
    {
        ColorSquare *shpColor = nullptr;
        QComboBox *cmbDispType = nullptr;
        std::array<QLineEdit *, 3> values{};
        std::array<SpinButton *, 3> spins{};
        QCheckBox *chkDispAlign = nullptr;
    };

    int px(int twips) const { return m_scale.toPixelsX(twips); }
    // Positions in twips; a widget given no size is sized to its text.
    void place(QWidget *widget, int left, int top, int width = 0, int height = 0);
    void fitToTexts();
    void fitBesideItsButton(QLabel *label);
    QLabel *addLabel(QWidget *page, const char *name, int textNumber, int left, int top,
                     int width = 0, int height = 0);
    QLineEdit *addTextBox(QWidget *page, int maxLength, int left, int top, int width, int height);
    QComboBox *addChoiceBox(QWidget *page, int left, int top, int width);
    QPushButton *addButton(QWidget *parent, int textNumber, int left, int top, int width);

    void buildFrame();
    void buildRunIdPage(QWidget *page);
    void buildFieldsPage(QWidget *page);
    void buildDisplayPage(QWidget *page);
    void buildPickListPage(QWidget *page);
    void connectFieldsPage();
    void connectDisplayPage();
    void connectPickListPage();
    // Runs left when the user leaves the box after a visit of their own (below).
    void watchFocus(QWidget *box, std::function<void()> left);
    void noteVisit(QObject *watched, QEvent *event);
    void placeFocusOnPage(int page);
    // The user's edits of a box go to the template; the wizard's own refresh of it does not.
    void forwardEdits(QLineEdit *box, std::function<void(const QString &)> edited);
    void forwardToggles(QCheckBox *box, std::function<void(bool)> toggled);

    void refresh();
    void refreshFieldsPage();
    void refreshDisplayPage();
    void refreshPickListPage();
    void showRed(QWidget *box, bool red);
    QWidget *widgetFor(const Box &box) const;
    void goToBox(const Box &box);
    void alertUser(bool flash);
    void showFlash(bool highlighted);
    void save();
    void openFromDialog();
    // The opened or saved file's folder, else the one selected in the main window's tree.
    QString fileFolder() const;
    void turnPage(int step);

    TwipsScale m_scale;
    RouteTemplate *m_template;
    FormFlash *m_flash;
    FileSystem m_fileSystem; // the wizard's own, while it is open
    std::function<QString()> m_selectedFolder;
    std::function<void(const QString &)> m_showFile;
    QString m_filePath;              // the file opened or saved last
    TemplateContents m_fileContents; // what that file holds, or a fresh template's contents
    bool m_refreshing = false;
    bool m_refocusing = false;
    // A box the user has visited: tabbed or clicked into, typed or picked in. Only leaving a
    // visited box runs its check; a box the wizard put the focus in is merely looked at.
    struct WatchedBox
    {
        std::function<void()> left;
        bool visited = false;
    };
    QHash<QObject *, WatchedBox> m_watched;
    QObject *m_leaving = nullptr;         // the box whose check is running
    std::vector<QWidget *> m_sizedToText; // labels and check boxes without a size of their own
    std::vector<std::vector<QLabel *>> m_headRows; // column heads, left to right

    QTabWidget *m_SSTab1 = nullptr;
    QStatusBar *m_sbrRouteForm = nullptr;
    QLineEdit *m_txtRunID = nullptr;
    std::array<SlotRow, kSlotCount> m_slots;
    QCheckBox *m_chkComment = nullptr;
    QLineEdit *m_txtCommentWidth = nullptr;
    QLineEdit *m_txtCommentLabel = nullptr;
    QWidget *m_picDisplay = nullptr; // holds the cells, and tells a screen reader what they show
    std::array<ColorSquare *, kCellCount> m_shpDisplayArray{};
    std::array<DisplayRowControls, kDisplayRowCount> m_rows;
    QListWidget *m_lstPickLists = nullptr;
    QLabel *m_lblItemCount = nullptr;
    std::array<QListWidget *, kItemStoreCount> m_lstItems{};
    QLineEdit *m_txtAddListItem = nullptr;
    QPushButton *m_cmdAddItem = nullptr;
    QPushButton *m_cmdRemoveItem = nullptr;
    QToolButton *m_cmdMoveItemUp = nullptr;
    QToolButton *m_cmdMoveItemDown = nullptr;
};

} // namespace route
