#pragma once

#include "RouteFieldTypes.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace platform {
class Prompt;
}

namespace route {

constexpr int kSlotCount = 15;
constexpr int kDisplayRowCount = 6;
constexpr int kDisplayColumns = 20;
constexpr int kCellCount = 60;
constexpr int kItemStoreCount = 8;
constexpr int kMaxItems = 16;
constexpr int kMaxPickListFields = 6;
constexpr int kMaxWidthTotal = 375;

// The wizard's pages.
enum Page { RunIdPage = 0, RouteFieldsPage = 1, DisplayPage = 2, PickListsPage = 3 };

// One box of the wizard, by kind and row (slot, display row); the checks name boxes this way.
enum class BoxKind {
    RunId,
    FieldType,
    FieldWidth,
    FieldLabel,
    CommentWidth,
    CommentLabel,
    DisplayField,
    DisplayLine,
    DisplayStart,
    DisplayLength,
    PickLists,
    ItemEntry
};

struct Box
{
    BoxKind kind = BoxKind::RunId;
    int index = 0;

    int page() const;
    bool operator==(const Box &other) const = default;
};

// The three number boxes of a display row.
enum class DisplayValue { Line, Start, Length };

struct RouteField
{
    QString type;
    QString width; // at most 2 digits, written to the file as typed
    QString label;
    bool editable = true;
    bool unlocked = false; // Edit, width and label boxes usable, and the next slot's type box
};

struct CommentField
{
    bool included = false;
    QString width;
    QString label;

    bool operator==(const CommentField &other) const = default;
};

struct DisplayEntry
{
    QStringList choices; // the labels of the route fields, then "[None]"
    QString field;
    QString line = QStringLiteral("1");
    QString start = QStringLiteral("1");
    QString length = QStringLiteral("1");
    int lengthMaximum = 60; // the chosen field's width
    bool rightJustified = false;
    QColor colour;

    bool hasField() const;
    QString &text(DisplayValue which);
    const QString &text(DisplayValue which) const;
};

struct CheckResult
{
    bool passed = true;
    int message = 0; // the text number of the last box shown
    Box box;         // where the wizard goes back to
};

// What a route template file holds, as the writer writes it and the reader reads it back: the
// run ID as written, the used fields in slot order, the comment when included, the pick lists
// that have items, in pick-list order, and the display rows that place a field, in row order.
struct TemplateField
{
    QString type; // a type name: "Tag", "String", ...
    QString width;
    QString label;
    bool editable = true;

    bool operator==(const TemplateField &other) const = default;
};

struct TemplatePickList
{
    QString name;
    QStringList items;

    bool operator==(const TemplatePickList &other) const = default;
};

struct TemplateDisplayRow
{
    QString field;
    QString line;
    QString start;
    QString length;
    bool rightJustified = false;

    bool operator==(const TemplateDisplayRow &other) const = default;
};

struct TemplateContents
{
    QString runId;
    std::vector<TemplateField> fields;
    CommentField comment; // all empty when not included
    std::vector<TemplatePickList> pickLists;
    std::vector<TemplateDisplayRow> displayRows;

    bool operator==(const TemplateContents &other) const = default;
};

// The run ID as the file has it: 1 to 3 characters are padded on the left with "0".
QString paddedRunId(const QString &runId);

// "LeakSource", "RepairMethod", then the label of every Pick List field, in slot order.
QStringList pickListNamesOf(const std::vector<TemplateField> &fields);

// The numeric value of a width, line, start column or length: its leading digits, 0 if none.
int numberValue(const QString &text);

// One route template as the wizard edits it, with the rules that keep it consistent. The
// wizard forwards every edit and every focus change here and shows what this holds; the red
// boxes and the status text are kept here too, because saving depends on them.
class RouteTemplate : public QObject
{
    Q_OBJECT

public:
    // The boxes the checks and the pick-list commands show go through the window's prompt.
    explicit RouteTemplate(platform::Prompt &prompt, QObject *parent = nullptr);

    // Run ID page.
    const QString &runId() const { return m_runId; }
    void setRunId(const QString &text);

    // Route Fields page.
    const RouteField &field(int slot) const { return m_fields.at(slot); }
    QStringList typeChoices(int slot) const;
    bool typeBoxEnabled(int slot) const;
    void chooseType(int slot, const QString &type);
    void editTypeText(int slot, const QString &text);
    void leaveType(int slot);
    void setEditable(int slot, bool editable);
    void setWidthText(int slot, const QString &text);
    void leaveWidth(int slot);
    void setLabelText(int slot, const QString &text);
    void leaveLabel(int slot);

    const CommentField &comment() const { return m_comment; }
    void setCommentIncluded(bool included);
    void setCommentWidth(const QString &text);
    void leaveCommentWidth();
    void setCommentLabel(const QString &text);
    void leaveCommentLabel();

    // Display page.
    const DisplayEntry &displayRow(int row) const { return m_rows.at(row); }
    void chooseDisplayField(int row, const QString &field);
    void editDisplayFieldText(int row, const QString &text);
    void setDisplayText(int row, DisplayValue which, const QString &text);
    // A spin button's arrow: one step up (+1) or down (-1) within 1 and the box's maximum.
    void stepDisplayValue(int row, DisplayValue which, int step);
    int displayMaximum(int row, DisplayValue which) const;
    void setRightJustified(int row, bool rightJustified);
    const std::array<QColor, kCellCount> &cellColors() const { return m_cellColors; }
    // What the display picture shows, in words for a screen reader: the cells each placed row
    // covers, then where two rows overlap ("Row 1, Tag: line 1, columns 1 to 8. ...").
    QString displayDescription() const;

    // Picklist(s) page.
    const QStringList &pickListNames() const { return m_pickListNames; }
    const QStringList &items(int store) const { return m_itemStores.at(store); }
    int selectedPickList() const { return m_selectedPickList; }
    int shownItemStore() const { return m_shownStore; }
    int selectedItem(int store) const { return m_selectedItems.at(store); }
    const QString &itemEntry() const { return m_itemEntry; }
    void selectPickList(int index);
    void selectItem(int item);
    void setItemEntry(const QString &text);
    void addItem();
    void removeItem();
    void moveItem(int step);

    // Feedback of the checks.
    const QString &statusText() const { return m_status; }
    bool isRed(const Box &box) const;

    void RebuildDependents();
    // Returns the first row that does not fit on the display, or -1.
    int ComputeDisplayLayout();
    CheckResult CheckTemplate();

    // What a file written now would hold.
    TemplateContents contents() const;
    // Puts a template read from a file in place of this one, then runs the checks the user's own
    // typing would run, so a rule the file breaks shows red and blocks saving until fixed.
    void load(const TemplateContents &contents);

signals:
    // Something the wizard shows has changed.
    void changed();
    // A check failed: flash the window (when asked) and beep.
    void attention(bool flash);
    // Put the focus on this box, turning to its page.
    void focusRequested(const Box &box);

private:
    platform::Prompt &m_prompt;
    void unlock(int slot);
    void runTypeChangeChecks(int slot);
    bool singleUsePasses(int slot) const;
    int pickListFieldCount() const;
    int widthTotal() const;
    void runDisplayCheck(int row, DisplayValue which);
    bool showCheck(const Box &box, bool passed, const QString &message, bool focusBack);
    void resetDisplayRow(int row);
    bool anyFieldItems() const;
    // Whether a field the file lists has that label.
    bool isUsedLabel(const QString &label) const;
    CheckResult failCheck(int message, const Box &box, int titleText = 0);
    CheckResult askToGoOn(int question);
    // The message of the check that fails, or an empty text when the box passes.
    QString widthFailure(int slot) const;
    QString labelFailure(int slot) const;
    QString displayFailure(int row, DisplayValue which) const;
    void markOnLoad(const Box &box, const QString &failure);

    QString m_runId;
    std::array<RouteField, kSlotCount> m_fields;
    CommentField m_comment;
    std::array<DisplayEntry, kDisplayRowCount> m_rows;
    std::array<QColor, kCellCount> m_cellColors;
    // The first and last cell each row covers in the picture; {-1, -1} for a row not drawn.
    std::array<std::pair<int, int>, kDisplayRowCount> m_rowCells;
    QStringList m_pickListNames;
    std::array<QStringList, kItemStoreCount> m_itemStores;
    std::array<int, kItemStoreCount> m_selectedItems{};
    int m_selectedPickList = -1;
    int m_shownStore = 0;
    QString m_itemEntry;
    QString m_status;
    std::vector<Box> m_redBoxes;                    // failed their own check
    std::array<bool, kDisplayRowCount> m_misfits{}; // failed the fit check
};

} // namespace route
