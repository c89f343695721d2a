#include "frmRouteBuild.h"
#include "ColorSquare.h"
#include "FormFlash.h"
#include "KeyFilter.h"
#include "RouteTemplateFile.h"
#include "RouteTemplateReader.h"
#include "SpinButton.h"
#include "TemplateRecovery.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Paths.h"
#include "help/Help.h"
#include "platform/Beep.h"
#include "platform/NativeName.h"
#include "platform/Prompt.h"
#include "platform/WindowFrame.h"
#include "platform/WindowScale.h"
#include "ui/Contrast.h"
#include "ui/FocusFrame.h"
#include "ui/Localize.h"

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
    : QDialog(parent), m_scale(logicalDpiX(), logicalDpiY()),
      m_template(new RouteTemplate(platform::prompt(), this)), m_flash(new FormFlash(this))
{
    setObjectName(QStringLiteral("frmRouteBuild"));
    platform::keepOnScreen(this);
    setWindowTitle(textNumber(Text::T1246_BuildRouteFileTemplate));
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
    connect(m_SSTab1, &QTabWidget::currentChanged, this, &frmRouteBuild::placeFocusOnPage);
    refresh();
    m_SSTab1->setCurrentIndex(RunIdPage);
    m_txtRunID->setFocus();
    m_fileContents = m_template->contents();
}

frmRouteBuild *frmRouteBuild::build(QWidget *owner, std::function<QString()> selectedFolder,
                                    std::function<void(const QString &)> showFile)
{
    return showOver(owner, QString(), std::move(selectedFolder), std::move(showFile));
}

frmRouteBuild *frmRouteBuild::openSelected(QWidget *owner, const QString &selectedFile,
                                           std::function<QString()> selectedFolder,
                                           std::function<void(const QString &)> showFile)
{
    if (selectedFile.isEmpty()) {
        platform::beep();
        return nullptr;
    }
    return showOver(owner, selectedFile, std::move(selectedFolder), std::move(showFile));
}

frmRouteBuild *frmRouteBuild::showOver(QWidget *owner, const QString &path,
                                       std::function<QString()> selectedFolder,
                                       std::function<void(const QString &)> showFile)
{
    auto *wizard = new frmRouteBuild(owner);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->setSelectedFolder(std::move(selectedFolder));
    wizard->setShowFile(std::move(showFile));
    if (!path.isEmpty() && !wizard->openTemplateFile(path)) {
        delete wizard;
        return nullptr;
    }
    wizard->setWindowModality(Qt::ApplicationModal);
    wizard->show();
    return wizard;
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

QLabel *frmRouteBuild::addLabel(QWidget *page, const char *name, int textNumber, int left, int top,
                                int width, int height)
{
    auto *label = new QLabel(QString::number(textNumber), page);
    label->setObjectName(QLatin1String(name));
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
    m_SSTab1 = new QTabWidget(this);
    m_SSTab1->setObjectName(QStringLiteral("SSTab1"));
    m_SSTab1->setAccessibleName(LoadText(Text::T1726_Pages));
    place(m_SSTab1, 0, 0, kWindowWidth, 7095);
    const int pageNumbers[] = {1250, 1251, 1252, 1253};
    for (const int number : pageNumbers) {
        auto *page = new QWidget;
        m_SSTab1->addTab(page, textNumber(number));
    }
    buildRunIdPage(m_SSTab1->widget(RunIdPage));
    buildFieldsPage(m_SSTab1->widget(RouteFieldsPage));
    buildDisplayPage(m_SSTab1->widget(DisplayPage));
    buildPickListPage(m_SSTab1->widget(PickListsPage));

    // Each button has an access key of its own, which no control of a page uses.
    QPushButton *previous = addButton(this, Text::T1729_Previous, 120, 7200, 855);
    previous->setObjectName(QStringLiteral("cmdPrevTab"));
    QPushButton *next = addButton(this, Text::T1730_Next, 1080, 7200, 855);
    next->setObjectName(QStringLiteral("cmdNextTab"));
    next->setDefault(true);
    QPushButton *help = addButton(this, Text::T1530_Help, 4320, 7200, 735);
    help->setObjectName(QStringLiteral("cmdHelp"));
    QPushButton *cancel = addButton(this, Text::T1732_Cancel, 5160, 7200, 735);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QPushButton *save = addButton(this, Text::T1731_Save, 6000, 7200, 735);
    save->setObjectName(QStringLiteral("cmdSave"));
    connect(previous, &QPushButton::clicked, this, [this] { turnPage(-1); });
    connect(next, &QPushButton::clicked, this, [this] { turnPage(+1); });
    connect(help, &QPushButton::clicked, this,
            [] { Help::ShowAt(Help::HH_DISPLAY_TOC, Help::kRouteWizardContext); });
    Help::onHelpKey(this, [help] { help->click(); });
    connect(cancel, &QPushButton::clicked, this, &frmRouteBuild::reject);
    connect(save, &QPushButton::clicked, this, &frmRouteBuild::save);
    QPushButton *open = addButton(this, Text::T1501_Open, 3360, 7200, 855);
    open->setObjectName(QStringLiteral("cmdOpen"));
    connect(open, &QPushButton::clicked, this, &frmRouteBuild::openFromDialog);
    // Tab goes through the buttons as they stand, left to right.
    setTabOrder(next, open);
    setTabOrder(open, help);

    m_sbrRouteForm = new QStatusBar(this);
    m_sbrRouteForm->setObjectName(QStringLiteral("sbrRouteForm"));
    m_sbrRouteForm->setSizeGripEnabled(false);
    m_sbrRouteForm->setGeometry(0, height() - px(kStatusHeight), width(), px(kStatusHeight));
}

void frmRouteBuild::buildRunIdPage(QWidget *page)
{
    QLabel *prompt = addLabel(page, "Label1", 1254, 240, 600);
    m_txtRunID = addTextBox(page, 4, 240, 960, 1335, 420);
    m_txtRunID->setObjectName(QStringLiteral("txtRunID"));
    prompt->setBuddy(m_txtRunID);
    setBold(m_txtRunID, 12);
    limitCharacters(m_txtRunID, CharacterSet::Name);
    addLabel(page, "Label20", 1288, 240, 1560, 6375, 855);
    forwardEdits(m_txtRunID, [this](const QString &text) { m_template->setRunId(text); });
}

void frmRouteBuild::buildFieldsPage(QWidget *page)
{
    setBold(addLabel(page, "Label2", 1255, 120, 360), 9.75);
    const struct
    {
        const char *name;
        int number;
        int left;
    } heads[] = {{"Label3", 1133, 120},
                 {"Label6", 1258, 2520},
                 {"Label5", 1256, 2880},
                 {"Label4", 1257, 3600}};
    std::vector<QLabel *> &headRow = m_headRows.emplace_back();
    for (const auto &head : heads) {
        headRow.push_back(addLabel(page, head.name, head.number, head.left, 720));
        setBold(headRow.back());
    }

    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int top = 960 + 360 * slot;
        SlotRow &row = m_slots[slot];
        row.cmbType = addChoiceBox(page, 120, top, 2295);
        row.cmbType->setObjectName(QStringLiteral("cmbType(%1)").arg(slot));
        row.cmbType->addItems(m_template->typeChoices(slot));
        row.chkEditable = new QCheckBox(page);
        row.chkEditable->setObjectName(QStringLiteral("chkEditable(%1)").arg(slot));
        place(row.chkEditable, 2520, top, 0, 0);
        row.txtFieldWidth = addTextBox(page, 2, 2880, top, 615, kBoxHeight);
        row.txtFieldWidth->setObjectName(QStringLiteral("txtFieldWidth(%1)").arg(slot));
        limitCharacters(row.txtFieldWidth, CharacterSet::Digits);
        row.txtLabel = addTextBox(page, 12, 3600, top, 3135, kBoxHeight);
        row.txtLabel->setObjectName(QStringLiteral("txtLabel(%1)").arg(slot));
        // The heads stand above the column, too far for a label of each box: each box is
        // named with its column and row.
        const QString field = QString::number(slot + 1);
        row.cmbType->setAccessibleName(LoadText(Text::T1700_FieldType).arg(field));
        row.chkEditable->setAccessibleName(LoadText(Text::T1701_FieldEditable).arg(field));
        row.txtFieldWidth->setAccessibleName(LoadText(Text::T1702_FieldWidth).arg(field));
        row.txtLabel->setAccessibleName(LoadText(Text::T1703_FieldLabel).arg(field));
        limitCharacters(row.txtLabel, CharacterSet::Name);
    }

    addLabel(page, "Label13", 1275, 120, 6360);
    m_chkComment = new QCheckBox(textNumber(Text::T1276_Include), page);
    m_chkComment->setObjectName(QStringLiteral("chkComment"));
    place(m_chkComment, 120, 6600, 0, 0);
    QLabel *widthLabel = addLabel(page, "Label14", 1256, 1200, 6600);
    m_txtCommentWidth = addTextBox(page, 2, 2040, 6600, 615, kBoxHeight);
    m_txtCommentWidth->setObjectName(QStringLiteral("txtCommentWidth"));
    widthLabel->setBuddy(m_txtCommentWidth);
    limitCharacters(m_txtCommentWidth, CharacterSet::Digits);
    QLabel *labelLabel = addLabel(page, "Label15", 1257, 2760, 6600);
    m_txtCommentLabel = addTextBox(page, 12, 3600, 6600, 3135, kBoxHeight);
    m_txtCommentLabel->setObjectName(QStringLiteral("txtCommentLabel"));
    labelLabel->setBuddy(m_txtCommentLabel);
    limitCharacters(m_txtCommentLabel, CharacterSet::Name);
}

void frmRouteBuild::buildDisplayPage(QWidget *page)
{
    // The cells in a picture of their own: a screen reader reads it as one object, its
    // description saying which cells each row covers.
    constexpr int kCellStep = 240;
    constexpr int kLineStep = 360;
    constexpr int kCellSize = 255;
    constexpr int kLines = kCellCount / kDisplayColumns;
    m_picDisplay = new QWidget(page);
    m_picDisplay->setObjectName(QStringLiteral("picDisplay"));
    m_picDisplay->setAccessibleName(LoadText(Text::T1711_DisplayPicture));
    place(m_picDisplay, 960, 480, kCellStep * (kDisplayColumns - 1) + kCellSize,
          kLineStep * (kLines - 1) + kCellSize);
    for (int k = 0; k < kCellCount; ++k) {
        m_shpDisplayArray[k] = new ColorSquare(m_picDisplay);
        m_shpDisplayArray[k]->setObjectName(QStringLiteral("shpDisplayArray(%1)").arg(k));
        m_shpDisplayArray[k]->setGeometry(px(kCellStep * (k % kDisplayColumns)),
                                          px(kLineStep * (k / kDisplayColumns)), px(kCellSize),
                                          px(kCellSize));
    }
    addLabel(page, "Label7", 1262, 960, 1560);
    const struct
    {
        const char *name;
        int number;
        int left;
    } heads[] = {{"Label12", 1267, 240},        {"Label8", 1263, 840},
                 {"lblDispLine", 1264, 2760},   {"lblStartCol", 1265, 4080},
                 {"lblDispLength", 1266, 5400}, {"Label9", 1268, 6360}};
    std::vector<QLabel *> &headRow = m_headRows.emplace_back();
    for (const auto &head : heads)
        headRow.push_back(addLabel(page, head.name, head.number, head.left, 1800));

    const QString names[] = {QStringLiteral("txtDispLine(%1)"), QStringLiteral("txtStartCol(%1)"),
                             QStringLiteral("txtDispLength(%1)")};
    const QString spinNames[] = {QStringLiteral("updDispLine(%1)"),
                                 QStringLiteral("updStartCol(%1)"),
                                 QStringLiteral("updDispLength(%1)")};
    const int lefts[] = {2760, 4080, 5400};
    const int maxLengths[] = {1, 2, 2};
    const int boxNames[] = {Text::T1705_DisplayRowLine, Text::T1706_DisplayRowStartColumn,
                            Text::T1707_DisplayRowLength};
    for (int r = 0; r < kDisplayRowCount; ++r) {
        const int top = 2040 + 480 * r;
        DisplayRowControls &row = m_rows[r];
        row.shpColor = new ColorSquare(page);
        row.shpColor->setObjectName(QStringLiteral("shpColor(%1)").arg(r));
        place(row.shpColor, 240, top, 255, 255);
        row.cmbDispType = addChoiceBox(page, 840, top, 1815);
        row.cmbDispType->setObjectName(QStringLiteral("cmbDispType(%1)").arg(r));
        const QString rowNumber = QString::number(r + 1);
        row.cmbDispType->setAccessibleName(LoadText(Text::T1704_DisplayRowField).arg(rowNumber));
        for (int v = 0; v < 3; ++v) {
            row.values[v] = addTextBox(page, maxLengths[v], lefts[v], top, 585, kBoxHeight);
            row.values[v]->setObjectName(names[v].arg(r));
            row.values[v]->setAccessibleName(LoadText(boxNames[v]).arg(rowNumber));
            limitCharacters(row.values[v], CharacterSet::Digits);
            row.spins[v] = new SpinButton(page);
            row.spins[v]->setObjectName(spinNames[v].arg(r));
            row.spins[v]->setBoxName(row.values[v]->accessibleName());
            place(row.spins[v], lefts[v] + 600, top, 255, kBoxHeight);
        }
        row.chkDispAlign = new QCheckBox(page);
        row.chkDispAlign->setObjectName(QStringLiteral("chkDispAlign(%1)").arg(r));
        row.chkDispAlign->setAccessibleName(
            LoadText(Text::T1708_DisplayRowRightJustified).arg(rowNumber));
        place(row.chkDispAlign, 6480, top, 0, 0);
    }
    addLabel(page, "Label10", 1269, 240, 4920, 6375, 600);
    addLabel(page, "Label11", 1274, 240, 5520, 6375, 600);
}

void frmRouteBuild::buildPickListPage(QWidget *page)
{
    addLabel(page, "Label16", 1277, 240, 480, 6375, 495);
    addLabel(page, "Label17", 1278, 360, 1200);
    m_lstPickLists = new QListWidget(page);
    m_lstPickLists->setObjectName(QStringLiteral("lstPickLists"));
    // A list is not read with the label beside it (Qt relates labels to plain widgets only):
    // it is named with the label's text.
    m_lstPickLists->setAccessibleName(LoadText(Text::T1278_AvailableLists));
    FocusFrame::install(m_lstPickLists);
    place(m_lstPickLists, 240, 1440, 1935, 2010);
    QLabel *addLabelText = addLabel(page, "Label18", 1279, 2640, 1200);
    m_txtAddListItem = addTextBox(page, 16, 2520, 1440, 1815, 375);
    m_txtAddListItem->setObjectName(QStringLiteral("txtAddListItem"));
    addLabelText->setBuddy(m_txtAddListItem);
    limitCharacters(m_txtAddListItem, CharacterSet::ItemText);
    m_cmdAddItem = addButton(page, Text::T1279_Add, 2520, 1920, 855);
    m_cmdAddItem->setObjectName(QStringLiteral("cmdAddItem"));
    m_cmdRemoveItem = addButton(page, Text::T1280_Remove, 3480, 1920, 855);
    m_cmdRemoveItem->setObjectName(QStringLiteral("cmdRemoveItem"));
    m_cmdMoveItemUp = new QToolButton(page);
    m_cmdMoveItemUp->setObjectName(QStringLiteral("cmdMoveItemUp"));
    m_cmdMoveItemUp->setArrowType(Qt::UpArrow);
    place(m_cmdMoveItemUp, 4200, 2640, 375, 375);
    m_cmdMoveItemDown = new QToolButton(page);
    m_cmdMoveItemDown->setObjectName(QStringLiteral("cmdMoveItemDown"));
    m_cmdMoveItemDown->setArrowType(Qt::DownArrow);
    place(m_cmdMoveItemDown, 4200, 3120, 375, 375);
    const struct
    {
        const char *name;
        int number;
        int top;
        QToolButton *button;
    } moveLabels[] = {{"Label21", 1325, 2640, m_cmdMoveItemUp},
                      {"Label22", 1326, 3120, m_cmdMoveItemDown}};
    for (const auto &[name, number, top, button] : moveLabels) {
        QLabel *label = addLabel(page, name, number, 2280, top, 1800, 375);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(button);
    }
    // Made after the buttons on their left: Tab goes through the page column by column.
    addLabel(page, "Label19", 1281, 4800, 1200);
    // How many of the list's places are taken, at the list's right edge.
    m_lblItemCount = new QLabel(page);
    m_lblItemCount->setObjectName(QStringLiteral("lblItemCount"));
    m_lblItemCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(m_lblItemCount, 5655, 1200, 960, 240);
    for (int k = 0; k < kItemStoreCount; ++k) {
        m_lstItems[k] = new QListWidget(page);
        m_lstItems[k]->setObjectName(QStringLiteral("lstItems(%1)").arg(k));
        // One head stands above the stores, one shown at a time: each is named by it.
        m_lstItems[k]->setAccessibleName(LoadText(Text::T1281_ItemList));
        FocusFrame::install(m_lstItems[k]);
        place(m_lstItems[k], 4680, 1440, 1935, 3180);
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
        connect(row.cmbType, &QComboBox::activated, this, [this, slot](int index) {
            m_template->chooseType(slot, m_slots[slot].cmbType->itemText(index));
        });
        connect(row.cmbType->lineEdit(), &QLineEdit::textEdited, this,
                [this, slot](const QString &text) { m_template->editTypeText(slot, text); });
        watchFocus(row.cmbType, [this, slot] { m_template->leaveType(slot); });
        forwardToggles(row.chkEditable,
                       [this, slot](bool checked) { m_template->setEditable(slot, checked); });
        forwardEdits(row.txtFieldWidth,
                     [this, slot](const QString &text) { m_template->setWidthText(slot, text); });
        watchFocus(row.txtFieldWidth, [this, slot] { m_template->leaveWidth(slot); });
        forwardEdits(row.txtLabel,
                     [this, slot](const QString &text) { m_template->setLabelText(slot, text); });
        watchFocus(row.txtLabel, [this, slot] { m_template->leaveLabel(slot); });
    }
    forwardToggles(m_chkComment, [this](bool checked) { m_template->setCommentIncluded(checked); });
    forwardEdits(m_txtCommentWidth,
                 [this](const QString &text) { m_template->setCommentWidth(text); });
    watchFocus(m_txtCommentWidth, [this] { m_template->leaveCommentWidth(); });
    forwardEdits(m_txtCommentLabel,
                 [this](const QString &text) { m_template->setCommentLabel(text); });
    watchFocus(m_txtCommentLabel, [this] { m_template->leaveCommentLabel(); });
}

void frmRouteBuild::connectDisplayPage()
{
    for (int r = 0; r < kDisplayRowCount; ++r) {
        const DisplayRowControls &row = m_rows[r];
        connect(row.cmbDispType, &QComboBox::activated, this, [this, r](int index) {
            m_template->chooseDisplayField(r, m_rows[r].cmbDispType->itemText(index));
        });
        connect(row.cmbDispType->lineEdit(), &QLineEdit::textEdited, this,
                [this, r](const QString &text) { m_template->editDisplayFieldText(r, text); });
        for (int v = 0; v < 3; ++v) {
            const DisplayValue which = kDisplayValues[v];
            forwardEdits(row.values[v], [this, r, which](const QString &text) {
                m_template->setDisplayText(r, which, text);
            });
            connect(row.spins[v], &SpinButton::stepped, this,
                    [this, r, which](int step) { m_template->stepDisplayValue(r, which, step); });
        }
        forwardToggles(row.chkDispAlign,
                       [this, r](bool checked) { m_template->setRightJustified(r, checked); });
    }
}

void frmRouteBuild::connectPickListPage()
{
    // A list is chosen only by selecting it, with the mouse or the keyboard.
    keepCurrentSelected(m_lstPickLists);
    connect(m_lstPickLists, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_template->selectPickList(m_lstPickLists->row(item));
    });
    connect(m_lstPickLists, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = selectedRow(m_lstPickLists);
        if (!m_refreshing && row >= 0)
            m_template->selectPickList(row);
    });
    for (QListWidget *items : m_lstItems) {
        keepCurrentSelected(items);
        connect(items, &QListWidget::itemSelectionChanged, this, [this, items] {
            if (!m_refreshing)
                m_template->selectItem(selectedRow(items));
        });
    }
    forwardEdits(m_txtAddListItem, [this](const QString &text) { m_template->setItemEntry(text); });
    connect(m_cmdAddItem, &QPushButton::clicked, m_template, &RouteTemplate::addItem);
    connect(m_cmdRemoveItem, &QPushButton::clicked, m_template, &RouteTemplate::removeItem);
    connect(m_cmdMoveItemUp, &QToolButton::clicked, this, [this] { m_template->moveItem(-1); });
    connect(m_cmdMoveItemDown, &QToolButton::clicked, this, [this] { m_template->moveItem(+1); });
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
    QWidget *shown = m_SSTab1->widget(page);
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
    syncText(m_txtRunID, m_template->runId());
    refreshFieldsPage();
    refreshDisplayPage();
    refreshPickListPage();
    if (m_sbrRouteForm->currentMessage() != m_template->statusText())
        m_sbrRouteForm->showMessage(m_template->statusText());
    m_refreshing = false;
}

void frmRouteBuild::refreshFieldsPage()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const RouteField &f = m_template->field(slot);
        const SlotRow &row = m_slots[slot];
        syncChoices(row.cmbType, m_template->typeChoices(slot), f.type);
        row.chkEditable->setChecked(f.editable);
        syncText(row.txtFieldWidth, f.width);
        syncText(row.txtLabel, f.label);
        row.cmbType->setEnabled(m_template->typeBoxEnabled(slot));
        for (QWidget *box :
             {static_cast<QWidget *>(row.chkEditable), static_cast<QWidget *>(row.txtFieldWidth),
              static_cast<QWidget *>(row.txtLabel)})
            box->setEnabled(f.unlocked);
        showRed(row.cmbType, m_template->isRed({BoxKind::FieldType, slot}));
        showRed(row.txtFieldWidth, m_template->isRed({BoxKind::FieldWidth, slot}));
        showRed(row.txtLabel, m_template->isRed({BoxKind::FieldLabel, slot}));
    }
    const CommentField &comment = m_template->comment();
    m_chkComment->setChecked(comment.included);
    syncText(m_txtCommentWidth, comment.width);
    syncText(m_txtCommentLabel, comment.label);
    m_txtCommentWidth->setEnabled(comment.included);
    m_txtCommentLabel->setEnabled(comment.included);
    showRed(m_txtCommentWidth, m_template->isRed({BoxKind::CommentWidth, 0}));
    showRed(m_txtCommentLabel, m_template->isRed({BoxKind::CommentLabel, 0}));
}

void frmRouteBuild::refreshDisplayPage()
{
    for (int k = 0; k < kCellCount; ++k)
        m_shpDisplayArray[k]->setColour(m_template->cellColors()[k]);
    const BoxKind valueKinds[] = {BoxKind::DisplayLine, BoxKind::DisplayStart,
                                  BoxKind::DisplayLength};
    for (int r = 0; r < kDisplayRowCount; ++r) {
        const DisplayEntry &entry = m_template->displayRow(r);
        const DisplayRowControls &row = m_rows[r];
        row.shpColor->setColour(entry.colour);
        syncChoices(row.cmbDispType, entry.choices, entry.field);
        showRed(row.cmbDispType, m_template->isRed({BoxKind::DisplayField, r}));
        for (int v = 0; v < 3; ++v) {
            syncText(row.values[v], entry.text(kDisplayValues[v]));
            showRed(row.values[v], m_template->isRed({valueKinds[v], r}));
        }
        row.chkDispAlign->setChecked(entry.rightJustified);
    }
    // Setting the description tells a screen reader it changed.
    const QString description = m_template->displayDescription();
    if (m_picDisplay->accessibleDescription() != description)
        m_picDisplay->setAccessibleDescription(description);
}

void frmRouteBuild::refreshPickListPage()
{
    syncList(m_lstPickLists, m_template->pickListNames(), m_template->selectedPickList());
    for (int k = 0; k < kItemStoreCount; ++k) {
        const bool shown = k == m_template->shownItemStore();
        syncList(m_lstItems[k], m_template->items(k), m_template->selectedItem(k));
        m_lstItems[k]->setVisible(shown);
        m_lstItems[k]->setEnabled(shown);
    }
    const qsizetype used = m_template->items(m_template->shownItemStore()).size();
    m_lblItemCount->setText(LoadText(Text::T1801_Of).arg(used).arg(kMaxItems));
    syncText(m_txtAddListItem, m_template->itemEntry());
}

void frmRouteBuild::showRed(QWidget *box, bool red)
{
    // A pass shows the text as every other box does, in the palette's text colour (black in a
    // light theme); a failure in red, made lighter or darker where pure red would not read
    // against the box.
    const QPalette normal = QApplication::palette(box);
    const QColor colour =
        red ? readableOn(kRedText, normal.color(QPalette::Base)) : normal.color(QPalette::Text);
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
        return m_txtRunID;
    case BoxKind::FieldType:
        return m_slots[box.index].cmbType;
    case BoxKind::FieldWidth:
        return m_slots[box.index].txtFieldWidth;
    case BoxKind::FieldLabel:
        return m_slots[box.index].txtLabel;
    case BoxKind::CommentWidth:
        return m_txtCommentWidth;
    case BoxKind::CommentLabel:
        return m_txtCommentLabel;
    case BoxKind::DisplayField:
        return m_rows[box.index].cmbDispType;
    case BoxKind::DisplayLine:
        return m_rows[box.index].values[0];
    case BoxKind::DisplayStart:
        return m_rows[box.index].values[1];
    case BoxKind::DisplayLength:
        return m_rows[box.index].values[2];
    case BoxKind::PickLists:
        return m_lstPickLists;
    case BoxKind::ItemEntry:
        break;
    }
    return m_txtAddListItem;
}

// Runs after the event that asked for it, since it is often asked while the focus is moving.
// A box whose own check sends the focus back is still being visited: leaving it checks again.
void frmRouteBuild::goToBox(const Box &box)
{
    QWidget *target = widgetFor(box);
    const bool stillVisited = target == m_leaving;
    QTimer::singleShot(0, this, [this, box, target, stillVisited] {
        m_refocusing = true;
        m_SSTab1->setCurrentIndex(box.page());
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
    const int page = m_SSTab1->currentIndex() + step;
    if (page >= 0 && page < m_SSTab1->count())
        m_SSTab1->setCurrentIndex(page);
}

QString frmRouteBuild::fileFolder() const
{
    if (!m_filePath.isEmpty())
        return ParentPath(m_filePath);
    return m_selectedFolder ? m_selectedFolder() : QString();
}

void frmRouteBuild::save()
{
    const auto saved = [this](const QString &path) {
        m_filePath = path;
        m_fileContents = m_template->contents();
        // Said before the close question, which would otherwise be all the user sees.
        m_sbrRouteForm->showMessage(LoadText(Text::T1800_SavedAs).arg(NativeName::displayed(path)));
        if (m_showFile)
            m_showFile(path);
    };
    const SaveResult result =
        SaveTemplate(*m_template, m_fileSystem, platform::prompt(), fileFolder(), saved,
                     m_filePath.isEmpty() ? QString() : FileNamePart(m_filePath));
    if (result == SaveResult::Cancelled || result == SaveResult::Saved)
        reject();
}

bool frmRouteBuild::openTemplateFile(const QString &path)
{
    ReadResult read;
    try {
        read = ReadTemplateFile(m_fileSystem, path);
    } catch (const AppError &error) {
        ShowError(LoadText(Text::T1507_OpeningFile), error.error());
        return false;
    }
    if (!read.contents) {
        platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                                   describeFailure(path, read.failure),
                                   LoadText(Text::T1502_OpenRouteFileTemplate));
        return false;
    }
    m_template->load(*read.contents);
    m_filePath = path;
    m_fileContents = m_template->contents();
    m_SSTab1->setCurrentIndex(RunIdPage);
    if (read.headingsDiffer > 0)
        platform::prompt().message(platform::MessageIcon::Information, platform::MessageButtons::Ok,
                                   LoadText(Text::T1508_TheThreeColumnHeading) + QLatin1Char(' ') +
                                       QString::number(read.headingsDiffer),
                                   LoadText(Text::T1502_OpenRouteFileTemplate));
    return true;
}

// Opening another file discards the template being edited: asked first when it has changes.
void frmRouteBuild::openFromDialog()
{
    if (m_template->contents() != m_fileContents &&
        platform::prompt().message(platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                   LoadText(Text::T1509_OpenAnotherFileIn),
                                   LoadText(Text::T1502_OpenRouteFileTemplate)) !=
            platform::Answer::Yes)
        return;
    platform::OpenFileRequest request;
    request.title = LoadText(Text::T1502_OpenRouteFileTemplate);
    request.filter = LoadText(Text::T1112_TextFilesTxtTxt);
    request.startFolder = fileFolder();
    if (const std::optional<QString> path = platform::prompt().openFile(request))
        openTemplateFile(*path);
}

void frmRouteBuild::keepUnsaved()
{
    if (m_template->contents() == m_fileContents)
        return;
    if (keepUnsavedTemplate(m_fileSystem, FormatTemplate(*m_template)))
        m_fileContents = m_template->contents();
}

void frmRouteBuild::reject()
{
    // The session is ending and nobody answers: what has not been saved is kept for the next
    // start, and the wizard closes.
    if (platform::askingStopped()) {
        keepUnsaved();
        QDialog::reject();
        return;
    }
    const platform::Answer answer = platform::prompt().message(
        platform::MessageIcon::Question, platform::MessageButtons::YesNo,
        LoadText(Text::T1283_CloseWizardUnsavedData), LoadText(Text::T1284_ConfirmClose));
    if (answer == platform::Answer::Yes)
        QDialog::reject();
}

} // namespace route
