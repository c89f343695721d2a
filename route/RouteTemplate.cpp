#include "RouteTemplate.h"

#include "core/Catalogue.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace route {

namespace {

const QString kNoField = QStringLiteral("[None]");
const QColor kFree = Qt::white;
const QColor kOverlap = Qt::black;

const std::array<QColor, kDisplayRowCount> kRowColours = {QColor(255, 0, 0),   QColor(0, 255, 0),
                                                          QColor(255, 255, 0), QColor(0, 0, 255),
                                                          QColor(255, 0, 255), QColor(0, 255, 255)};

bool inRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

} // namespace

int Box::page() const
{
    switch (kind) {
    case BoxKind::RunId:
        return RunIdPage;
    case BoxKind::FieldType:
    case BoxKind::FieldWidth:
    case BoxKind::FieldLabel:
    case BoxKind::CommentWidth:
    case BoxKind::CommentLabel:
        return RouteFieldsPage;
    case BoxKind::DisplayField:
    case BoxKind::DisplayLine:
    case BoxKind::DisplayStart:
    case BoxKind::DisplayLength:
        return DisplayPage;
    case BoxKind::PickLists:
    case BoxKind::ItemEntry:
        break;
    }
    return PickListsPage;
}

bool DisplayEntry::hasField() const
{
    return !field.isEmpty() && field != kNoField;
}

QString &DisplayEntry::text(DisplayValue which)
{
    switch (which) {
    case DisplayValue::Line:
        return line;
    case DisplayValue::Start:
        return start;
    case DisplayValue::Length:
        break;
    }
    return length;
}

const QString &DisplayEntry::text(DisplayValue which) const
{
    return const_cast<DisplayEntry *>(this)->text(which);
}

int numberValue(const QString &text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

RouteTemplate::RouteTemplate(platform::Prompt &prompt, QObject *parent)
    : QObject(parent), m_prompt(prompt)
{
    m_selectedItems.fill(-1);
    m_rowCells.fill({-1, -1});
    m_comment.label = LoadText(Text::T1303_Comment);
    for (int row = 0; row < kDisplayRowCount; ++row)
        m_rows[row].colour = kRowColours[row];
    m_fields[0].type = tagTypeName();
    // The tag's type box counts as left once: this unlocks slot 0 and builds the dependents,
    // the pick list names and the blank grid among them.
    leaveType(0);
}

void RouteTemplate::setRunId(const QString &text)
{
    m_runId = text;
    emit changed();
}

QStringList RouteTemplate::typeChoices(int slot) const
{
    return slot == 0 ? QStringList{tagTypeName()} : slotTypeChoices();
}

bool RouteTemplate::typeBoxEnabled(int slot) const
{
    return slot == 0 || m_fields[slot - 1].unlocked;
}

void RouteTemplate::unlock(int slot)
{
    if (!m_fields[slot].type.isEmpty())
        m_fields[slot].unlocked = true;
}

void RouteTemplate::chooseType(int slot, const QString &type)
{
    m_fields[slot].type = type;
    unlock(slot);
    if (slot > 0)
        runTypeChangeChecks(slot);
    RebuildDependents();
}

void RouteTemplate::editTypeText(int slot, const QString &text)
{
    m_fields[slot].type = text;
    if (slot > 0)
        runTypeChangeChecks(slot);
    emit changed();
}

void RouteTemplate::leaveType(int slot)
{
    unlock(slot);
    if (slot > 0)
        showCheck({BoxKind::FieldType, slot}, singleUsePasses(slot),
                  LoadText(Text::T1261_OnlyOneFieldOf), true);
    RebuildDependents();
}

// A change to a single-use or Pick List type that passes leaves the feedback as it was; a
// change to any other type clears it.
void RouteTemplate::runTypeChangeChecks(int slot)
{
    const Box box{BoxKind::FieldType, slot};
    const FieldType type = fieldTypeOf(m_fields[slot].type);
    if (isSingleUse(type)) {
        if (!singleUsePasses(slot))
            showCheck(box, false, LoadText(Text::T1261_OnlyOneFieldOf), true);
    } else if (type == FieldType::PickList) {
        if (pickListFieldCount() > kMaxPickListFields)
            showCheck(box, false, LoadText(Text::T1286_NoMoreThanPick), true);
    } else {
        showCheck(box, true, {}, false);
    }
}

bool RouteTemplate::singleUsePasses(int slot) const
{
    const FieldType type = fieldTypeOf(m_fields[slot].type);
    if (!isSingleUse(type))
        return true;
    for (int other = 1; other < kSlotCount; ++other) {
        if (other != slot && fieldTypeOf(m_fields[other].type) == type)
            return false;
    }
    return true;
}

int RouteTemplate::pickListFieldCount() const
{
    return static_cast<int>(std::count_if(m_fields.begin() + 1, m_fields.end(), [](const auto &f) {
        return fieldTypeOf(f.type) == FieldType::PickList;
    }));
}

int RouteTemplate::widthTotal() const
{
    int total = 0;
    for (const RouteField &f : m_fields)
        total += numberValue(f.width);
    return total;
}

void RouteTemplate::setEditable(int slot, bool editable)
{
    m_fields[slot].editable = editable;
    emit changed();
}

void RouteTemplate::setWidthText(int slot, const QString &text)
{
    m_fields[slot].width = text;
    emit changed();
}

QString RouteTemplate::widthFailure(int slot) const
{
    const int highest = slot == 0 ? 16 : 60;
    if (!inRange(numberValue(m_fields[slot].width), 1, highest))
        return LoadText(slot == 0 ? Text::T1321_WidthMustBeBetween
                                  : Text::T1259_WidthMustBeBetween);
    if (widthTotal() > kMaxWidthTotal)
        return LoadText(Text::T1260_TotalOfAllWidths);
    return {};
}

void RouteTemplate::leaveWidth(int slot)
{
    const QString failure = widthFailure(slot);
    showCheck({BoxKind::FieldWidth, slot}, failure.isEmpty(), failure, true);
    RebuildDependents();
}

void RouteTemplate::setLabelText(int slot, const QString &text)
{
    m_fields[slot].label = text;
    emit changed();
}

QString RouteTemplate::labelFailure(int slot) const
{
    const RouteField &f = m_fields[slot];
    const bool checked = !f.width.isEmpty() && isUsedType(f.type);
    return checked && f.label.isEmpty() ? LoadText(Text::T1287_LabelCannotBeBlank) : QString();
}

void RouteTemplate::leaveLabel(int slot)
{
    const QString failure = labelFailure(slot);
    showCheck({BoxKind::FieldLabel, slot}, failure.isEmpty(), failure, false);
    RebuildDependents();
}

void RouteTemplate::setCommentIncluded(bool included)
{
    m_comment.included = included;
    emit changed();
}

void RouteTemplate::setCommentWidth(const QString &text)
{
    m_comment.width = text;
    emit changed();
}

void RouteTemplate::leaveCommentWidth()
{
    showCheck({BoxKind::CommentWidth, 0}, inRange(numberValue(m_comment.width), 1, 60),
              LoadText(Text::T1259_WidthMustBeBetween), true);
    RebuildDependents();
}

void RouteTemplate::setCommentLabel(const QString &text)
{
    m_comment.label = text;
    emit changed();
}

void RouteTemplate::leaveCommentLabel()
{
    RebuildDependents();
}

void RouteTemplate::chooseDisplayField(int row, const QString &field)
{
    DisplayEntry &entry = m_rows[row];
    entry.field = field;
    if (!entry.hasField()) {
        setDisplayText(row, DisplayValue::Length, QStringLiteral("1"));
    } else {
        // Labels need not be unique: the last slot with the label decides.
        for (int slot = kSlotCount - 1; slot >= 0; --slot) {
            if (m_fields[slot].label == field) {
                entry.lengthMaximum = numberValue(m_fields[slot].width);
                setDisplayText(row, DisplayValue::Length, m_fields[slot].width);
                break;
            }
        }
    }
    emit changed();
}

void RouteTemplate::editDisplayFieldText(int row, const QString &text)
{
    m_rows[row].field = text;
    m_rows[row].rightJustified = false;
    for (const DisplayValue which : {DisplayValue::Line, DisplayValue::Start, DisplayValue::Length})
        setDisplayText(row, which, QStringLiteral("1"));
    emit changed();
}

void RouteTemplate::setDisplayText(int row, DisplayValue which, const QString &text)
{
    QString &current = m_rows[row].text(which);
    if (current == text)
        return;
    current = text;
    runDisplayCheck(row, which);
    emit changed();
}

int RouteTemplate::displayMaximum(int row, DisplayValue which) const
{
    switch (which) {
    case DisplayValue::Line:
        return 3;
    case DisplayValue::Start:
        return kDisplayColumns;
    case DisplayValue::Length:
        break;
    }
    return m_rows[row].lengthMaximum;
}

void RouteTemplate::stepDisplayValue(int row, DisplayValue which, int step)
{
    const int highest = displayMaximum(row, which);
    if (highest < 1)
        return;
    const int value = std::clamp(numberValue(m_rows[row].text(which)) + step, 1, highest);
    setDisplayText(row, which, QString::number(value));
}

namespace {

BoxKind boxKindOf(DisplayValue which)
{
    switch (which) {
    case DisplayValue::Line:
        return BoxKind::DisplayLine;
    case DisplayValue::Start:
        return BoxKind::DisplayStart;
    case DisplayValue::Length:
        break;
    }
    return BoxKind::DisplayLength;
}

} // namespace

QString RouteTemplate::displayFailure(int row, DisplayValue which) const
{
    const int highest = displayMaximum(row, which);
    if (inRange(numberValue(m_rows[row].text(which)), 1, highest))
        return {};
    switch (which) {
    case DisplayValue::Line:
        return LoadText(Text::T1270_DisplayLineMustBe);
    case DisplayValue::Start:
        return LoadText(Text::T1271_StartColumnMustBe);
    case DisplayValue::Length:
        break;
    }
    return LoadText(Text::T1272_DisplayLengthMustBe) + QString::number(highest);
}

void RouteTemplate::runDisplayCheck(int row, DisplayValue which)
{
    const QString failure = displayFailure(row, which);
    if (showCheck({boxKindOf(which), row}, failure.isEmpty(), failure, false))
        ComputeDisplayLayout();
}

void RouteTemplate::setRightJustified(int row, bool rightJustified)
{
    m_rows[row].rightJustified = rightJustified;
    emit changed();
}

void RouteTemplate::selectPickList(int index)
{
    m_selectedPickList = index;
    m_shownStore = index < kItemStoreCount ? index : -1;
    m_itemEntry.clear();
    emit changed();
    emit focusRequested({BoxKind::ItemEntry, 0});
}

void RouteTemplate::selectItem(int item)
{
    if (m_shownStore >= 0)
        m_selectedItems[m_shownStore] = item;
    emit changed();
}

void RouteTemplate::setItemEntry(const QString &text)
{
    m_itemEntry = text;
    emit changed();
}

void RouteTemplate::addItem()
{
    const Box entryBox{BoxKind::ItemEntry, 0};
    if (m_itemEntry.isEmpty()) {
        emit focusRequested(entryBox);
        return;
    }
    if (m_selectedPickList < 0 || m_selectedPickList >= kItemStoreCount) {
        m_prompt.message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                         LoadText(Text::T1285_MustSelectPickList), LoadText(Text::T1160_Error));
        return;
    }
    QStringList &store = m_itemStores[m_selectedPickList];
    if (store.size() >= kMaxItems) {
        m_status = LoadText(Text::T1282_PickListsCannotHave);
        emit attention(true);
    } else {
        m_status.clear();
        store.append(m_itemEntry);
    }
    m_itemEntry.clear();
    emit changed();
    emit focusRequested(entryBox);
}

void RouteTemplate::removeItem()
{
    if (m_selectedPickList < 0 || m_selectedPickList >= kItemStoreCount)
        return;
    int &selected = m_selectedItems[m_selectedPickList];
    QStringList &store = m_itemStores[m_selectedPickList];
    if (selected < 0 || selected >= store.size())
        return;
    store.removeAt(selected);
    selected = -1;
    emit changed();
}

void RouteTemplate::moveItem(int step)
{
    if (m_selectedPickList < 0) {
        m_prompt.message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                         LoadText(Text::T1323_SelectAPickList), LoadText(Text::T1322_Attention));
        emit attention(false);
        return;
    }
    if (m_shownStore < 0)
        return;
    QStringList &store = m_itemStores[m_shownStore];
    int &selected = m_selectedItems[m_shownStore];
    if (selected < 0 || selected >= store.size())
        return;
    const int target = std::clamp(selected + step, 0, static_cast<int>(store.size()) - 1);
    store.move(selected, target);
    selected = target;
    emit changed();
}

bool RouteTemplate::isRed(const Box &box) const
{
    if (std::find(m_redBoxes.begin(), m_redBoxes.end(), box) != m_redBoxes.end())
        return true;
    switch (box.kind) {
    case BoxKind::DisplayField:
    case BoxKind::DisplayLine:
    case BoxKind::DisplayStart:
    case BoxKind::DisplayLength:
        return m_misfits[box.index];
    default:
        return false;
    }
}

// The common feedback of a check while editing: a pass shows the box black and empties the
// status bar; a failure shows it red with its message, flashes and beeps.
bool RouteTemplate::showCheck(const Box &box, bool passed, const QString &message, bool focusBack)
{
    std::erase(m_redBoxes, box);
    if (passed) {
        m_status.clear();
    } else {
        m_status = message;
        m_redBoxes.push_back(box);
        emit attention(true);
        if (focusBack)
            emit focusRequested(box);
    }
    emit changed();
    return passed;
}

// A row emptied by a rebuild holds valid values again, so its earlier failures no longer apply.
// No check runs here: it would empty the status bar and hide the message of the route field
// check that has just failed.
void RouteTemplate::resetDisplayRow(int row)
{
    DisplayEntry &entry = m_rows[row];
    entry.choices.clear();
    entry.field.clear();
    entry.line = entry.start = entry.length = QStringLiteral("1");
    entry.rightJustified = false;
    for (const BoxKind kind : {BoxKind::DisplayField, BoxKind::DisplayLine, BoxKind::DisplayStart,
                               BoxKind::DisplayLength})
        std::erase(m_redBoxes, Box{kind, row});
    m_misfits[row] = false;
}

void RouteTemplate::RebuildDependents()
{
    const RouteField &tag = m_fields[0];
    const bool tagComplete =
        tag.type == tagTypeName() && numberValue(tag.width) > 0 && !tag.label.isEmpty();

    for (int row = 0; row < kDisplayRowCount; ++row)
        resetDisplayRow(row);
    m_cellColors.fill(kFree);
    m_rowCells.fill({-1, -1});

    if (tagComplete) {
        QStringList choices;
        for (const RouteField &f : m_fields) {
            if (!f.label.isEmpty())
                choices << f.label;
        }
        choices << kNoField;
        for (DisplayEntry &entry : m_rows)
            entry.choices = choices;
    }

    m_pickListNames = {QStringLiteral("LeakSource"), QStringLiteral("RepairMethod")};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (fieldTypeOf(m_fields[slot].type) == FieldType::PickList)
            m_pickListNames << m_fields[slot].label;
    }
    for (int store = 2; store < kItemStoreCount; ++store) {
        m_itemStores[store].clear();
        m_selectedItems[store] = -1;
    }
    m_selectedPickList = -1;
    m_itemEntry.clear();
    emit changed();
}

namespace {

// Cells first to last of the picture, counted from 0 row by row, as a reader says them.
QString cellsText(int first, int last)
{
    const int firstLine = first / kDisplayColumns + 1;
    const int lastLine = last / kDisplayColumns + 1;
    const int firstColumn = first % kDisplayColumns + 1;
    const int lastColumn = last % kDisplayColumns + 1;
    if (firstLine == lastLine)
        return LoadText(Text::T1713_LineColumnsTo).arg(firstLine).arg(firstColumn).arg(lastColumn);
    return LoadText(Text::T1714_LineColumnToLine)
        .arg(firstLine)
        .arg(firstColumn)
        .arg(lastLine)
        .arg(lastColumn);
}

} // namespace

QString RouteTemplate::displayDescription() const
{
    QStringList sentences;
    for (int row = 0; row < kDisplayRowCount; ++row) {
        const auto [first, last] = m_rowCells[row];
        if (first >= 0) {
            sentences << LoadText(Text::T1712_Row)
                             .arg(row + 1)
                             .arg(m_rows[row].field, cellsText(first, last));
        }
    }
    for (int row = 0; row < kDisplayRowCount; ++row) {
        for (int other = row + 1; other < kDisplayRowCount; ++other) {
            const int first = std::max(m_rowCells[row].first, m_rowCells[other].first);
            const int last = std::min(m_rowCells[row].second, m_rowCells[other].second);
            if (m_rowCells[row].first >= 0 && m_rowCells[other].first >= 0 && first <= last) {
                sentences << LoadText(Text::T1715_RowsAndOverlapAt)
                                 .arg(row + 1)
                                 .arg(other + 1)
                                 .arg(cellsText(first, last));
            }
        }
    }
    if (sentences.isEmpty())
        return LoadText(Text::T1716_NoRowIsPlaced);
    return sentences.join(QLatin1String(". ")) + QLatin1Char('.');
}

int RouteTemplate::ComputeDisplayLayout()
{
    m_cellColors.fill(kFree);
    m_rowCells.fill({-1, -1});
    int misfit = -1;
    for (int row = 0; row < kDisplayRowCount; ++row) {
        const DisplayEntry &entry = m_rows[row];
        if (!entry.hasField()) {
            m_misfits[row] = false;
            continue;
        }
        const int first =
            (numberValue(entry.line) - 1) * kDisplayColumns + (numberValue(entry.start) - 1);
        const int last = first + numberValue(entry.length) + static_cast<int>(entry.field.size());
        // An empty or zero line or column puts the row before the first cell; its own box is
        // red already, and the row must not touch anything outside the display.
        if (first < 0)
            continue;
        if (last >= kCellCount) {
            m_status = LoadText(Text::T1273_EntryDoesNotFit);
            m_misfits[row] = true;
            misfit = row;
            emit attention(true);
            break;
        }
        m_status.clear();
        m_misfits[row] = false;
        m_rowCells[row] = {first, last};
        for (int cell = first; cell <= last; ++cell)
            m_cellColors[cell] = m_cellColors[cell] == kFree ? entry.colour : kOverlap;
    }
    emit changed();
    return misfit;
}

CheckResult RouteTemplate::failCheck(int message, const Box &box, int titleText)
{
    m_prompt.message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                     LoadText(message), titleText ? LoadText(titleText) : QString());
    emit focusRequested(box);
    return {false, message, box};
}

// Steps that ask: No goes back to the first display row, Yes goes on.
CheckResult RouteTemplate::askToGoOn(int question)
{
    const platform::Answer answer = m_prompt.message(
        platform::MessageIcon::None, platform::MessageButtons::YesNo, LoadText(question));
    if (answer == platform::Answer::Yes)
        return {};
    const Box box{BoxKind::DisplayField, 0};
    emit focusRequested(box);
    return {false, question, box};
}

bool RouteTemplate::anyFieldItems() const
{
    return std::any_of(m_itemStores.begin() + 2, m_itemStores.end(),
                       [](const QStringList &store) { return !store.isEmpty(); });
}

CheckResult RouteTemplate::CheckTemplate()
{
    // 1. A box still red from a failed check, in the wizard's control order.
    std::vector<Box> order{{BoxKind::RunId, 0}};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (const BoxKind kind : {BoxKind::FieldType, BoxKind::FieldWidth, BoxKind::FieldLabel})
            order.push_back({kind, slot});
    }
    order.push_back({BoxKind::CommentWidth, 0});
    order.push_back({BoxKind::CommentLabel, 0});
    for (int row = 0; row < kDisplayRowCount; ++row) {
        for (const BoxKind kind : {BoxKind::DisplayField, BoxKind::DisplayLine,
                                   BoxKind::DisplayStart, BoxKind::DisplayLength})
            order.push_back({kind, row});
    }
    for (const Box &box : order) {
        if (isRed(box))
            return failCheck(Text::T1324_FixErrorBeforeSaving, box, Text::T1160_Error);
    }

    // 2 to 4. Run ID and tag.
    if (m_runId.isEmpty())
        return failCheck(Text::T1288_TheRunIDMust, {BoxKind::RunId, 0});
    const RouteField &tag = m_fields[0];
    if (tag.type != tagTypeName())
        return failCheck(Text::T1289_TheFirstRouteField, {BoxKind::FieldType, 0});
    if (tag.width.isEmpty() || tag.label.isEmpty())
        return failCheck(Text::T1290_WidthAndLabelMust, {BoxKind::FieldWidth, 0});

    // 5. How many of each limited type.
    // The single-use messages 1292 to 1295 follow the order of their types.
    std::array<int, static_cast<int>(FieldType::Unknown) + 1> seen{};
    for (int slot = 1; slot < kSlotCount; ++slot) {
        const FieldType type = fieldTypeOf(m_fields[slot].type);
        const int count = ++seen[static_cast<int>(type)];
        int message = 0;
        if (type == FieldType::PickList && count > kMaxPickListFields)
            message = 1286;
        else if (isSingleUse(type) && count > 1)
            message = 1292 + static_cast<int>(type) - static_cast<int>(FieldType::HiddenKey);
        if (message)
            return failCheck(message, {BoxKind::FieldType, slot});
    }

    // 6. Every used field complete and of a known type.
    for (int slot = 1; slot < kSlotCount; ++slot) {
        const RouteField &f = m_fields[slot];
        if (!isUsedType(f.type))
            continue;
        if (f.width.isEmpty() || f.label.isEmpty())
            return failCheck(Text::T1290_WidthAndLabelMust, {BoxKind::FieldWidth, slot});
        if (fieldTypeOf(f.type) == FieldType::Unknown)
            return failCheck(Text::T1291_UnrecognizedRouteFieldType, {BoxKind::FieldType, slot});
    }

    // 7. Comment.
    if (m_comment.included && (m_comment.width.isEmpty() || m_comment.label.isEmpty()))
        return failCheck(Text::T1300_CommentWidthOrLabel, {BoxKind::CommentWidth, 0});

    // 8. Field pick lists and their items.
    const bool fieldItems = anyFieldItems();
    const bool pickListFields = pickListFieldCount() > 0;
    if (fieldItems && !pickListFields)
        return failCheck(Text::T1296_PickListContentsExist, {BoxKind::FieldType, 1});
    if (pickListFields && !fieldItems)
        return failCheck(Text::T1297_PickListDefinedButItem, {BoxKind::PickLists, 0});

    // 9 and 10. The grid as last painted.
    if (std::find(m_cellColors.begin(), m_cellColors.end(), kOverlap) != m_cellColors.end()) {
        if (const CheckResult result = askToGoOn(Text::T1327_OverlapDetectedContinueSaved);
            !result.passed)
            return result;
    }
    if (std::all_of(m_cellColors.begin(), m_cellColors.end(),
                    [](const QColor &c) { return c == kFree; })) {
        if (const CheckResult result = askToGoOn(Text::T1328_NoDisplayDataEntered); !result.passed)
            return result;
    }

    // 11. Every placed row complete, and on a field the file lists: the label of a field of
    // type "None" is offered too, but a row on it would name a field the file does not hold,
    // and the file would not open again.
    for (int row = 0; row < kDisplayRowCount; ++row) {
        const DisplayEntry &entry = m_rows[row];
        if (!entry.hasField())
            continue;
        if (entry.line.isEmpty() || entry.start.isEmpty() || entry.length.isEmpty())
            return failCheck(Text::T1299_RequiredFieldsNotFilled, {BoxKind::DisplayLine, row});
        if (!isUsedLabel(entry.field))
            return failCheck(Text::T2600_ThisDisplayRowShows, {BoxKind::DisplayField, row});
    }
    return {};
}

bool RouteTemplate::isUsedLabel(const QString &label) const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [&label](const RouteField &f) {
        return isUsedType(f.type) && f.label == label;
    });
}

QString paddedRunId(const QString &runId)
{
    if (runId.isEmpty() || runId.size() >= 4)
        return runId;
    return QString(4 - runId.size(), QLatin1Char('0')) + runId;
}

QStringList pickListNamesOf(const std::vector<TemplateField> &fields)
{
    QStringList names = {QStringLiteral("LeakSource"), QStringLiteral("RepairMethod")};
    for (const TemplateField &f : fields) {
        if (fieldTypeOf(f.type) == FieldType::PickList)
            names << f.label;
    }
    return names;
}

TemplateContents RouteTemplate::contents() const
{
    TemplateContents contents;
    contents.runId = paddedRunId(m_runId);
    for (const RouteField &f : m_fields) {
        if (isUsedType(f.type))
            contents.fields.push_back({f.type, f.width, f.label, f.editable});
    }
    if (m_comment.included)
        contents.comment = m_comment;
    for (int store = 0; store < kItemStoreCount && store < m_pickListNames.size(); ++store) {
        if (!m_itemStores[store].isEmpty())
            contents.pickLists.push_back({m_pickListNames[store], m_itemStores[store]});
    }
    for (const DisplayEntry &entry : m_rows) {
        if (entry.hasField())
            contents.displayRows.push_back(
                {entry.field, entry.line, entry.start, entry.length, entry.rightJustified});
    }
    return contents;
}

// A box that fails shows red; the first failure in the wizard's order gives the status text.
void RouteTemplate::markOnLoad(const Box &box, const QString &failure)
{
    if (failure.isEmpty())
        return;
    m_redBoxes.push_back(box);
    if (m_status.isEmpty())
        m_status = failure;
}

void RouteTemplate::load(const TemplateContents &contents)
{
    m_runId = contents.runId;
    m_fields = {};
    for (std::size_t slot = 0; slot < contents.fields.size() && slot < kSlotCount; ++slot) {
        const TemplateField &f = contents.fields[slot];
        m_fields[slot] = {f.type, f.width, f.label, f.editable, true};
    }
    m_fields[0].type = tagTypeName();
    m_fields[0].unlocked = true;
    m_comment = contents.comment;
    if (!m_comment.included)
        m_comment = {false, {}, LoadText(Text::T1303_Comment)};
    m_redBoxes.clear();
    m_status.clear();
    m_selectedItems.fill(-1);
    m_rowCells.fill({-1, -1});
    m_shownStore = 0;
    RebuildDependents();

    // Two fields may share a label: each list goes to the first list of its name not yet filled.
    for (QStringList &store : m_itemStores)
        store.clear();
    std::array<bool, kItemStoreCount> filled{};
    for (const TemplatePickList &list : contents.pickLists) {
        for (int store = 0; store < kItemStoreCount && store < m_pickListNames.size(); ++store) {
            if (!filled[store] && m_pickListNames[store] == list.name) {
                m_itemStores[store] = list.items;
                filled[store] = true;
                break;
            }
        }
    }

    for (std::size_t row = 0; row < contents.displayRows.size() && row < kDisplayRowCount; ++row) {
        const TemplateDisplayRow &read = contents.displayRows[row];
        DisplayEntry &entry = m_rows[row];
        entry.field = read.field;
        for (int slot = kSlotCount - 1; slot >= 0; --slot) {
            if (m_fields[slot].label == read.field) {
                entry.lengthMaximum = numberValue(m_fields[slot].width);
                break;
            }
        }
        entry.line = read.line;
        entry.start = read.start;
        entry.length = read.length;
        entry.rightJustified = read.rightJustified;
    }

    // Of two fields of a single-use type, the later one is the one in the way, as when typing.
    std::vector<FieldType> singleUseSeen;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!isUsedType(m_fields[slot].type))
            continue;
        const FieldType type = fieldTypeOf(m_fields[slot].type);
        if (isSingleUse(type)) {
            if (std::find(singleUseSeen.begin(), singleUseSeen.end(), type) != singleUseSeen.end())
                markOnLoad({BoxKind::FieldType, slot}, LoadText(Text::T1261_OnlyOneFieldOf));
            singleUseSeen.push_back(type);
        }
        markOnLoad({BoxKind::FieldWidth, slot}, widthFailure(slot));
        markOnLoad({BoxKind::FieldLabel, slot}, labelFailure(slot));
    }
    if (m_comment.included && !inRange(numberValue(m_comment.width), 1, 60))
        markOnLoad({BoxKind::CommentWidth, 0}, LoadText(Text::T1259_WidthMustBeBetween));
    // The layout pass empties the status text for every row that fits.
    const QString fieldsStatus = m_status;
    ComputeDisplayLayout();
    if (!fieldsStatus.isEmpty())
        m_status = fieldsStatus;
    for (int row = 0; row < kDisplayRowCount; ++row) {
        if (!m_rows[row].hasField())
            continue;
        for (const DisplayValue which :
             {DisplayValue::Line, DisplayValue::Start, DisplayValue::Length})
            markOnLoad({boxKindOf(which), row}, displayFailure(row, which));
    }
    if (!m_redBoxes.empty())
        emit attention(true);
    emit changed();
}

} // namespace route
