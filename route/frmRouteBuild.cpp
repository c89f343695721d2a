#include "frmRouteBuild.h"
#include "ColorSquare.h"
#include "FormFlash.h"
#include "KeyFilter.h"
#include "RouteTemplateFile.h"
#include "SpinButton.h"

#include "app/Catalogue.h"
#include "app/FocusFrame.h"
#include "app/Help.h"
#include "app/Localize.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"
#include "platform/WindowScale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace route {

namespace {

constexpr int kBoxHeight = 315; // text and combo boxes without a height of their own
constexpr int kTabHeight = 375; // page positions count from the top of the tab control
constexpr int kPageMargin = 60; // what a control placed under the tabs keeps from the page's top
constexpr int kHeadGap = 60;    // between two column heads of one row
constexpr int kStatusHeight = 375;
constexpr int kWindowWidth = 6855;
constexpr int kWindowHeight = 8025;

const QColor kRedText(255, 0, 0);
const QColor kBlackText(0, 0, 0);
const std::array<DisplayValue, 3> kDisplayValues = {DisplayValue::Line, DisplayValue::Start,
                                                    DisplayValue::Length};

// Controls carry the number of their text; LocalizeForm puts the text in.
QString textNumber(int number)
{
    return QString::number(number);
}

void setBold(QWidget *widget, qreal pointSize = 0)
{
    QFont font = widget->font();
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    widget->setFont(font);
}

void syncText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

void syncChoices(QComboBox *box, const QStringList &choices, const QString &text)
{
    if (itemsOf(box) != choices) {
        box->clear();
        box->addItems(choices);
    }
    if (box->currentIndex() != box->findText(text) || box->currentText() != text) {
        box->setCurrentIndex(box->findText(text));
        box->setEditText(text);
    }
}

int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void syncList(QListWidget *list, const QStringList &items, int selected)
{
    if (itemsOf(list) != items) {
        list->clear();
        list->addItems(items);
    }
    if (selectedRow(list) != selected || list->currentRow() != selected)
        list->setCurrentRow(selected);
}

// A list given the focus makes its first item current without selecting it. Framed as current,
// that item would look chosen, so a list's current item is always its selected one, or none.
void keepCurrentSelected(QListWidget *list)
{
    QItemSelectionModel *selection = list->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::currentChanged, list,
                     [selection](const QModelIndex &current) {
                         if (current.isValid() && !selection->isSelected(current))
                             selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
                     });
}

} // namespace

frmRouteBuild::frmRouteBuild(QWidget *parent)
    : QDialog(parent), m_scale(logicalDpiX(), logicalDpiY()), m_template(new RouteTemplate(this)),
      m_flash(new FormFlash(this))
{
    setObjectName(QStringLiteral("frmRouteBuild"));
    setWindowTitle(textNumber(1246));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    platform::keepFixedBorder(this);
    setAutoFillBackground(true);
    // The layout is made for 8-point text.
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    setFixedSize(px(kWindowWidth), px(kWindowHeight));

    buildFrame();
    LocalizeForm(this);
    fitToTexts();

    connectFieldsPage();
    connectDisplayPage();
    connectPickListPage();
    connect(m_template, &RouteTemplate::changed, this, &frmRouteBuild::refresh);
    connect(m_template, &RouteTemplate::attention, this, &frmRouteBuild::alertUser);
    connect(m_template, &RouteTemplate::focusRequested, this, &frmRouteBuild::goToBox);
    connect(m_flash, &FormFlash::backgroundChanged, this, &frmRouteBuild::showFlash);
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmRouteBuild::placeFocusOnPage);
    refresh();
    m_tabs->setCurrentIndex(RunIdPage);
    m_runId->setFocus();
}

void frmRouteBuild::setSelectedFolder(std::function<QString()> selectedFolder)
{
    m_selectedFolder = std::move(selectedFolder);
}

void frmRouteBuild::setShowFile(std::function<void(const QString &)> showFile)
{
    m_showFile = std::move(showFile);
}

void frmRouteBuild::place(QWidget *widget, int left, int top, int width, int height)
{
    if (widget->parentWidget() != this)
        top = std::max(kPageMargin, top - kTabHeight);
    if (width == 0 || height == 0) {
        // Sized to its text once LocalizeForm has put the text in.
        widget->move(px(left), px(top));
        m_sizedToText.push_back(widget);
        return;
    }
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// Labels and check boxes without a size take their text's; wrapped labels grow downwards
// when their text needs more lines than they were given.
void frmRouteBuild::fitToTexts()
{
    for (QWidget *widget : m_sizedToText)
        widget->adjustSize();
    // A head wider than its column at this font moves left, clear of the next head.
    for (const std::vector<QLabel *> &heads : m_headRows) {
        for (std::size_t i = heads.size() - 1; i-- > 0;) {
            const int limit = heads[i + 1]->x() - px(kHeadGap);
            if (heads[i]->geometry().right() >= limit)
                heads[i]->move(limit - heads[i]->width(), heads[i]->y());
        }
    }
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->wordWrap())
            label->resize(label->width(),
                          std::max(label->height(), label->heightForWidth(label->width())));
        if (label->alignment() & Qt::AlignRight)
            fitBesideItsButton(label);
    }
}

// A right-aligned label beside its button grows to the left as far as the control on its left
// allows, and goes on in a second line, still centred on its button, when that is not enough.
void frmRouteBuild::fitBesideItsButton(QLabel *label)
{
    const QRect design = label->geometry();
    int limit = 0;
    for (const QWidget *sibling :
         label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        if (sibling != label && other.right() < design.right() && other.top() <= design.bottom() &&
            other.bottom() >= design.top())
            limit = std::max(limit, other.right() + 1 + px(kHeadGap));
    }
    const int width = std::max(design.width(), label->sizeHint().width());
    if (design.right() + 1 - width >= limit) {
        label->setGeometry(design.right() + 1 - width, design.y(), width, design.height());
        return;
    }
    label->setWordWrap(true);
    const int wrappedWidth = design.right() + 1 - limit;
    const int height = std::max(design.height(), label->heightForWidth(wrappedWidth));
    label->setGeometry(limit, design.center().y() - height / 2, wrappedWidth, height);
}

QLabel *frmRouteBuild::addLabel(QWidget *page, int textNumber, int left, int top, int width,
                                int height)
{
    auto *label = new QLabel(QString::number(textNumber), page);
    if (width && height) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    place(label, left, top, width, height);
    return label;
}

QLineEdit *frmRouteBuild::addTextBox(QWidget *page, int maxLength, int left, int top, int width,
                                     int height)
{
    auto *box = new QLineEdit(page);
    box->setMaxLength(maxLength);
    place(box, left, top, width, height);
    return box;
}

QComboBox *frmRouteBuild::addChoiceBox(QWidget *page, int left, int top, int width)
{
    auto *box = new QComboBox(page);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    ChoiceOnlyFilter::install(box);
    place(box, left, top, width, kBoxHeight);
    return box;
}

QPushButton *frmRouteBuild::addButton(QWidget *parent, int textNumber, int left, int top, int width)
{
    auto *button = new QPushButton(QString::number(textNumber), parent);
    place(button, left, top, width, 375);
    return button;
}

void frmRouteBuild::buildFrame()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    place(m_tabs, 0, 0, kWindowWidth, 7095);
    const int pageNumbers[] = {1250, 1251, 1252, 1253};
    for (const int number : pageNumbers) {
        auto *page = new QWidget;
        m_tabs->addTab(page, textNumber(number));
    }
    buildRunIdPage(m_tabs->widget(RunIdPage));
    buildFieldsPage(m_tabs->widget(RouteFieldsPage));
    buildDisplayPage(m_tabs->widget(DisplayPage));
    buildPickListPage(m_tabs->widget(PickListsPage));

    QPushButton *previous = addButton(this, 1248, 120, 7200, 855);
    previous->setObjectName(QStringLiteral("cmdPrevTab"));
    QPushButton *next = addButton(this, 1249, 1080, 7200, 855);
    next->setObjectName(QStringLiteral("cmdNextTab"));
    next->setDefault(true);
    QPushButton *help = addButton(this, 1052, 4320, 7200, 735);
    help->setObjectName(QStringLiteral("cmdHelp"));
    QPushButton *cancel = addButton(this, 1068, 5160, 7200, 735);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QPushButton *save = addButton(this, 1196, 6000, 7200, 735);
    save->setObjectName(QStringLiteral("cmdSave"));
    connect(previous, &QPushButton::clicked, this, [this] { turnPage(-1); });
    connect(next, &QPushButton::clicked, this, [this] { turnPage(+1); });
    connect(help, &QPushButton::clicked, this,
            [] { Help::ShowAt(Help::HH_DISPLAY_TOC, Help::kRouteWizardContext); });
    connect(cancel, &QPushButton::clicked, this, &frmRouteBuild::reject);
    connect(save, &QPushButton::clicked, this, &frmRouteBuild::save);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("sbrRouteForm"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setGeometry(0, height() - px(kStatusHeight), width(), px(kStatusHeight));
}

void frmRouteBuild::buildRunIdPage(QWidget *page)
{
    addLabel(page, 1254, 240, 600)->setObjectName(QStringLiteral("Label1"));
    m_runId = addTextBox(page, 4, 240, 960, 1335, 420);
    m_runId->setObjectName(QStringLiteral("txtRunID"));
    setBold(m_runId, 12);
    limitCharacters(m_runId, CharacterSet::Name);
    addLabel(page, 1288, 240, 1560, 6375, 855)->setObjectName(QStringLiteral("Label20"));
    forwardEdits(m_runId, [this](const QString &text) { m_template->setRunId(text); });
}

void frmRouteBuild::buildFieldsPage(QWidget *page)
{
    setBold(addLabel(page, 1255, 120, 360), 9.75);
    const struct
    {
        int number;
        int left;
    } heads[] = {{1133, 120}, {1258, 2520}, {1256, 2880}, {1257, 3600}};
    std::vector<QLabel *> &headRow = m_headRows.emplace_back();
    for (const auto &head : heads) {
        headRow.push_back(addLabel(page, head.number, head.left, 720));
        setBold(headRow.back());
    }

    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int top = 960 + 360 * slot;
        SlotRow &row = m_slots[slot];
        row.type = addChoiceBox(page, 120, top, 2295);
        row.type->setObjectName(QStringLiteral("cmbType(%1)").arg(slot));
        row.type->addItems(m_template->typeChoices(slot));
        row.editable = new QCheckBox(page);
        row.editable->setObjectName(QStringLiteral("chkEditable(%1)").arg(slot));
        place(row.editable, 2520, top, 0, 0);
        row.width = addTextBox(page, 2, 2880, top, 615, kBoxHeight);
        row.width->setObjectName(QStringLiteral("txtFieldWidth(%1)").arg(slot));
        limitCharacters(row.width, CharacterSet::Digits);
        row.label = addTextBox(page, 12, 3600, top, 3135, kBoxHeight);
        row.label->setObjectName(QStringLiteral("txtLabel(%1)").arg(slot));
        limitCharacters(row.label, CharacterSet::Name);
    }

    addLabel(page, 1275, 120, 6360);
    m_comment = new QCheckBox(textNumber(1276), page);
    m_comment->setObjectName(QStringLiteral("chkComment"));
    place(m_comment, 120, 6600, 0, 0);
    addLabel(page, 1256, 1200, 6600);
    m_commentWidth = addTextBox(page, 2, 2040, 6600, 615, kBoxHeight);
    m_commentWidth->setObjectName(QStringLiteral("txtCommentWidth"));
    limitCharacters(m_commentWidth, CharacterSet::Digits);
    addLabel(page, 1257, 2760, 6600);
    m_commentLabel = addTextBox(page, 12, 3600, 6600, 3135, kBoxHeight);
    m_commentLabel->setObjectName(QStringLiteral("txtCommentLabel"));
    limitCharacters(m_commentLabel, CharacterSet::Name);
}

void frmRouteBuild::buildDisplayPage(QWidget *page)
{
    for (int k = 0; k < kCellCount; ++k) {
        m_cells[k] = new ColorSquare(page);
        m_cells[k]->setObjectName(QStringLiteral("shpDisplayArray(%1)").arg(k));
        place(m_cells[k], 960 + 240 * (k % kDisplayColumns), 480 + 360 * (k / kDisplayColumns), 255,
              255);
    }
    addLabel(page, 1262, 960, 1560);
    const struct
    {
        int number;
        int left;
    } heads[] = {{1267, 240}, {1263, 840}, {1264, 2760}, {1265, 4080}, {1266, 5400}, {1268, 6360}};
    std::vector<QLabel *> &headRow = m_headRows.emplace_back();
    for (const auto &head : heads)
        headRow.push_back(addLabel(page, head.number, head.left, 1800));

    const QString names[] = {QStringLiteral("txtDispLine(%1)"), QStringLiteral("txtStartCol(%1)"),
                             QStringLiteral("txtDispLength(%1)")};
    const QString spinNames[] = {QStringLiteral("updDispLine(%1)"),
                                 QStringLiteral("updStartCol(%1)"),
                                 QStringLiteral("updDispLength(%1)")};
    const int lefts[] = {2760, 4080, 5400};
    const int maxLengths[] = {1, 2, 2};
    for (int r = 0; r < kDisplayRowCount; ++r) {
        const int top = 2040 + 480 * r;
        DisplayRowControls &row = m_rows[r];
        row.colour = new ColorSquare(page);
        row.colour->setObjectName(QStringLiteral("shpColor(%1)").arg(r));
        place(row.colour, 240, top, 255, 255);
        row.field = addChoiceBox(page, 840, top, 1815);
        row.field->setObjectName(QStringLiteral("cmbDispType(%1)").arg(r));
        for (int v = 0; v < 3; ++v) {
            row.values[v] = addTextBox(page, maxLengths[v], lefts[v], top, 585, kBoxHeight);
            row.values[v]->setObjectName(names[v].arg(r));
            limitCharacters(row.values[v], CharacterSet::Digits);
            row.spins[v] = new SpinButton(page);
            row.spins[v]->setObjectName(spinNames[v].arg(r));
            place(row.spins[v], lefts[v] + 600, top, 255, kBoxHeight);
        }
        row.rightJustified = new QCheckBox(page);
        row.rightJustified->setObjectName(QStringLiteral("chkDispAlign(%1)").arg(r));
        place(row.rightJustified, 6480, top, 0, 0);
    }
    addLabel(page, 1269, 240, 4920, 6375, 600);
    addLabel(page, 1274, 240, 5520, 6375, 600);
}

void frmRouteBuild::buildPickListPage(QWidget *page)
{
    addLabel(page, 1277, 240, 480, 6375, 495);
    addLabel(page, 1278, 360, 1200);
    m_pickLists = new QListWidget(page);
    m_pickLists->setObjectName(QStringLiteral("lstPickLists"));
    FocusFrame::install(m_pickLists);
    place(m_pickLists, 240, 1440, 1935, 2010);
    addLabel(page, 1279, 2640, 1200);
    m_itemEntry = addTextBox(page, 16, 2520, 1440, 1815, 375);
    m_itemEntry->setObjectName(QStringLiteral("txtAddListItem"));
    limitCharacters(m_itemEntry, CharacterSet::ItemText);
    m_addItem = addButton(page, 1279, 2520, 1920, 855);
    m_addItem->setObjectName(QStringLiteral("cmdAddItem"));
    m_removeItem = addButton(page, 1280, 3480, 1920, 855);
    m_removeItem->setObjectName(QStringLiteral("cmdRemoveItem"));
    m_moveUp = new QToolButton(page);
    m_moveUp->setObjectName(QStringLiteral("cmdMoveItemUp"));
    m_moveUp->setArrowType(Qt::UpArrow);
    place(m_moveUp, 4200, 2640, 375, 375);
    m_moveDown = new QToolButton(page);
    m_moveDown->setObjectName(QStringLiteral("cmdMoveItemDown"));
    m_moveDown->setArrowType(Qt::DownArrow);
    place(m_moveDown, 4200, 3120, 375, 375);
    for (const auto &[number, top] : {std::pair{1325, 2640}, std::pair{1326, 3120}}) {
        QLabel *label = addLabel(page, number, 2280, top, 1800, 375);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Made after the buttons on their left: Tab goes through the page column by column.
    addLabel(page, 1281, 4800, 1200);
    for (int k = 0; k < kItemStoreCount; ++k) {
        m_items[k] = new QListWidget(page);
        m_items[k]->setObjectName(QStringLiteral("lstItems(%1)").arg(k));
        FocusFrame::install(m_items[k]);
        place(m_items[k], 4680, 1440, 1935, 3180);
    }
}

void frmRouteBuild::watchFocus(QWidget *box, std::function<void()> left)
{
    m_watched.insert(box, {std::move(left)});
    box->installEventFilter(this);
    // A click into a type box lands on its text.
    if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->lineEdit()->installEventFilter(this);
}

void frmRouteBuild::forwardEdits(QLineEdit *box, std::function<void(const QString &)> edited)
{
    connect(box, &QLineEdit::textChanged, this,
            [this, edited = std::move(edited)](const QString &text) {
                if (!m_refreshing)
                    edited(text);
            });
}

void frmRouteBuild::forwardToggles(QCheckBox *box, std::function<void(bool)> toggled)
{
    connect(box, &QCheckBox::toggled, this, [this, toggled = std::move(toggled)](bool checked) {
        if (!m_refreshing)
            toggled(checked);
    });
}

void frmRouteBuild::connectFieldsPage()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const SlotRow &row = m_slots[slot];
        connect(row.type, &QComboBox::activated, this, [this, slot](int index) {
            m_template->chooseType(slot, m_slots[slot].type->itemText(index));
        });
        connect(row.type->lineEdit(), &QLineEdit::textEdited, this,
                [this, slot](const QString &text) { m_template->editTypeText(slot, text); });
        watchFocus(row.type, [this, slot] { m_template->leaveType(slot); });
        forwardToggles(row.editable,
                       [this, slot](bool checked) { m_template->setEditable(slot, checked); });
        forwardEdits(row.width,
                     [this, slot](const QString &text) { m_template->setWidthText(slot, text); });
        watchFocus(row.width, [this, slot] { m_template->leaveWidth(slot); });
        forwardEdits(row.label,
                     [this, slot](const QString &text) { m_template->setLabelText(slot, text); });
        watchFocus(row.label, [this, slot] { m_template->leaveLabel(slot); });
    }
    forwardToggles(m_comment, [this](bool checked) { m_template->setCommentIncluded(checked); });
    forwardEdits(m_commentWidth,
                 [this](const QString &text) { m_template->setCommentWidth(text); });
    watchFocus(m_commentWidth, [this] { m_template->leaveCommentWidth(); });
    forwardEdits(m_commentLabel,
                 [this](const QString &text) { m_template->setCommentLabel(text); });
    watchFocus(m_commentLabel, [this] { m_template->leaveCommentLabel(); });
}

void frmRouteBuild::connectDisplayPage()
{
    for (int r = 0; r < kDisplayRowCount; ++r) {
        const DisplayRowControls &row = m_rows[r];
        connect(row.field, &QComboBox::activated, this, [this, r](int index) {
            m_template->chooseDisplayField(r, m_rows[r].field->itemText(index));
        });
        connect(row.field->lineEdit(), &QLineEdit::textEdited, this,
                [this, r](const QString &text) { m_template->editDisplayFieldText(r, text); });
        for (int v = 0; v < 3; ++v) {
            const DisplayValue which = kDisplayValues[v];
            forwardEdits(row.values[v], [this, r, which](const QString &text) {
                m_template->setDisplayText(r, which, text);
            });
            connect(row.spins[v], &SpinButton::stepped, this,
                    [this, r, which](int step) { m_template->stepDisplayValue(r, which, step); });
        }
        forwardToggles(row.rightJustified,
                       [this, r](bool checked) { m_template->setRightJustified(r, checked); });
    }
}

void frmRouteBuild::connectPickListPage()
{
    // A list is chosen only by selecting it, with the mouse or the keyboard.
    keepCurrentSelected(m_pickLists);
    connect(m_pickLists, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_template->selectPickList(m_pickLists->row(item)); });
    connect(m_pickLists, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = selectedRow(m_pickLists);
        if (!m_refreshing && row >= 0)
            m_template->selectPickList(row);
    });
    for (QListWidget *items : m_items) {
        keepCurrentSelected(items);
        connect(items, &QListWidget::itemSelectionChanged, this, [this, items] {
            if (!m_refreshing)
                m_template->selectItem(selectedRow(items));
        });
    }
    forwardEdits(m_itemEntry, [this](const QString &text) { m_template->setItemEntry(text); });
    connect(m_addItem, &QPushButton::clicked, m_template, &RouteTemplate::addItem);
    connect(m_removeItem, &QPushButton::clicked, m_template, &RouteTemplate::removeItem);
    connect(m_moveUp, &QToolButton::clicked, this, [this] { m_template->moveItem(-1); });
    connect(m_moveDown, &QToolButton::clicked, this, [this] { m_template->moveItem(+1); });
}

// Focus leaving a box the user visited runs its check. A popup opening or another window taking
// over is not leaving, and neither is the move the wizard makes itself when it puts the focus
// back into a failing box: checking the box left then could send the focus back and forth for
// ever.
bool frmRouteBuild::eventFilter(QObject *watched, QEvent *event)
{
    noteVisit(watched, event);
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const auto box = m_watched.find(watched);
        if (box != m_watched.end() && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason) {
            const bool visited = std::exchange(box->visited, false);
            if (visited && !m_refocusing) {
                m_leaving = watched;
                box->left();
                m_leaving = nullptr;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The user's own doing makes a visit: the focus arriving by Tab, a click or an access key, a
// click, or a key that is not one of those that only leave the box or the wizard.
void frmRouteBuild::noteVisit(QObject *watched, QEvent *event)
{
    auto box = m_watched.find(watched);
    if (box == m_watched.end() && watched->parent())
        box = m_watched.find(watched->parent()); // the text of a type box
    if (box == m_watched.end())
        return;
    switch (event->type()) {
    case QEvent::FocusIn:
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            box->visited = true;
            break;
        default:
            break;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        box->visited = true;
        break;
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        default:
            box->visited = true;
        }
        break;
    default:
        break;
    }
}

// A page change puts the focus, when it was on a page, into the new page's first box, as
// keyboard users expect. That is the wizard's placement, not a visit.
void frmRouteBuild::placeFocusOnPage(int page)
{
    QWidget *shown = m_tabs->widget(page);
    QWidget *focus = QApplication::focusWidget();
    if (m_refocusing || !shown || !focus || !shown->isAncestorOf(focus))
        return;
    for (QWidget *next = shown->nextInFocusChain(); next != shown;
         next = next->nextInFocusChain()) {
        if (shown->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled() && next->isVisibleTo(shown) && !next->focusProxy()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void frmRouteBuild::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    syncText(m_runId, m_template->runId());
    refreshFieldsPage();
    refreshDisplayPage();
    refreshPickListPage();
    if (m_statusBar->currentMessage() != m_template->statusText())
        m_statusBar->showMessage(m_template->statusText());
    m_refreshing = false;
}

void frmRouteBuild::refreshFieldsPage()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const RouteField &f = m_template->field(slot);
        const SlotRow &row = m_slots[slot];
        syncChoices(row.type, m_template->typeChoices(slot), f.type);
        row.editable->setChecked(f.editable);
        syncText(row.width, f.width);
        syncText(row.label, f.label);
        row.type->setEnabled(m_template->typeBoxEnabled(slot));
        for (QWidget *box : {static_cast<QWidget *>(row.editable),
                             static_cast<QWidget *>(row.width), static_cast<QWidget *>(row.label)})
            box->setEnabled(f.unlocked);
        showRed(row.type, m_template->isRed({BoxKind::FieldType, slot}));
        showRed(row.width, m_template->isRed({BoxKind::FieldWidth, slot}));
        showRed(row.label, m_template->isRed({BoxKind::FieldLabel, slot}));
    }
    const CommentField &comment = m_template->comment();
    m_comment->setChecked(comment.included);
    syncText(m_commentWidth, comment.width);
    syncText(m_commentLabel, comment.label);
    m_commentWidth->setEnabled(comment.included);
    m_commentLabel->setEnabled(comment.included);
    showRed(m_commentWidth, m_template->isRed({BoxKind::CommentWidth, 0}));
    showRed(m_commentLabel, m_template->isRed({BoxKind::CommentLabel, 0}));
}

void frmRouteBuild::refreshDisplayPage()
{
    for (int k = 0; k < kCellCount; ++k)
        m_cells[k]->setColour(m_template->cellColors()[k]);
    const BoxKind valueKinds[] = {BoxKind::DisplayLine, BoxKind::DisplayStart,
                                  BoxKind::DisplayLength};
    for (int r = 0; r < kDisplayRowCount; ++r) {
        const DisplayEntry &entry = m_template->displayRow(r);
        const DisplayRowControls &row = m_rows[r];
        row.colour->setColour(entry.colour);
        syncChoices(row.field, entry.choices, entry.field);
        showRed(row.field, m_template->isRed({BoxKind::DisplayField, r}));
        for (int v = 0; v < 3; ++v) {
            syncText(row.values[v], entry.text(kDisplayValues[v]));
            showRed(row.values[v], m_template->isRed({valueKinds[v], r}));
        }
        row.rightJustified->setChecked(entry.rightJustified);
    }
}

void frmRouteBuild::refreshPickListPage()
{
    syncList(m_pickLists, m_template->pickListNames(), m_template->selectedPickList());
    for (int k = 0; k < kItemStoreCount; ++k) {
        const bool shown = k == m_template->shownItemStore();
        syncList(m_items[k], m_template->items(k), m_template->selectedItem(k));
        m_items[k]->setVisible(shown);
        m_items[k]->setEnabled(shown);
    }
    syncText(m_itemEntry, m_template->itemEntry());
}

void frmRouteBuild::showRed(QWidget *box, bool red)
{
    const QColor colour = red ? kRedText : kBlackText;
    if (box->palette().color(QPalette::Text) == colour)
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

QWidget *frmRouteBuild::widgetFor(const Box &box) const
{
    switch (box.kind) {
    case BoxKind::RunId:
        return m_runId;
    case BoxKind::FieldType:
        return m_slots[box.index].type;
    case BoxKind::FieldWidth:
        return m_slots[box.index].width;
    case BoxKind::FieldLabel:
        return m_slots[box.index].label;
    case BoxKind::CommentWidth:
        return m_commentWidth;
    case BoxKind::CommentLabel:
        return m_commentLabel;
    case BoxKind::DisplayField:
        return m_rows[box.index].field;
    case BoxKind::DisplayLine:
        return m_rows[box.index].values[0];
    case BoxKind::DisplayStart:
        return m_rows[box.index].values[1];
    case BoxKind::DisplayLength:
        return m_rows[box.index].values[2];
    case BoxKind::PickLists:
        return m_pickLists;
    case BoxKind::ItemEntry:
        break;
    }
    return m_itemEntry;
}

// Runs after the event that asked for it, since it is often asked while the focus is moving.
// A box whose own check sends the focus back is still being visited: leaving it checks again.
void frmRouteBuild::goToBox(const Box &box)
{
    QWidget *target = widgetFor(box);
    const bool stillVisited = target == m_leaving;
    QTimer::singleShot(0, this, [this, box, target, stillVisited] {
        m_refocusing = true;
        m_tabs->setCurrentIndex(box.page());
        target->setFocus(Qt::OtherFocusReason);
        m_refocusing = false;
        if (stillVisited)
            m_watched[target].visited = true;
    });
}

void frmRouteBuild::alertUser(bool flash)
{
    if (flash)
        m_flash->start();
    platform::beep();
}

void frmRouteBuild::showFlash(bool highlighted)
{
    const QPalette standard = QApplication::palette(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window,
                     standard.color(highlighted ? QPalette::Highlight : QPalette::Button));
    setPalette(palette);
}

void frmRouteBuild::turnPage(int step)
{
    const int page = m_tabs->currentIndex() + step;
    if (page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void frmRouteBuild::save()
{
    const SaveResult result = SaveTemplate(
        *m_template, m_fileSystem, m_selectedFolder ? m_selectedFolder() : QString(), m_showFile);
    if (result == SaveResult::Cancelled || result == SaveResult::Saved)
        reject();
}

void frmRouteBuild::reject()
{
    const platform::Answer answer =
        platform::prompt().message(platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                   LoadText(1283), LoadText(1284));
    if (answer == platform::Answer::Yes)
        QDialog::reject();
}

} // namespace route
