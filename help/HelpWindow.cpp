#include "HelpWindow.h"

#include "core/Catalogue.h"
#include "core/Twips.h"
#include "platform/WindowFrame.h"
#include "ui/Localize.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The window's size at first, unless the screen is smaller.
constexpr int kWidthTwips = 13500;
constexpr int kHeightTwips = 9600;
constexpr int kNavigationTwips = 3600;

constexpr int kPageRole = Qt::UserRole;

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *button(const char *name, int textNumber, QWidget *parent)
{
    return named(new QPushButton(QString::number(textNumber), parent), name);
}

QLabel *label(const char *name, int textNumber, QWidget *parent)
{
    return named(new QLabel(QString::number(textNumber), parent), name);
}

} // namespace

HelpWindow::HelpWindow(const QString &folder) : QWidget(nullptr), m_book(folder)
{
    setObjectName(QStringLiteral("frmHelp"));
    platform::keepOnScreen(this);
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    LocalizeForm(this);
    setWindowTitle(LoadText(Text::T1060_KorvexZelmora) + QLatin1Char(' ') +
                   LoadText(Text::T1052_Help));
    layOut();
    fillContents();
    fillIndex();
    connectControls();
}

void HelpWindow::createControls()
{
    m_cmdBack = button("cmdBack", Text::T1401_Back, this);
    m_cmdBack->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    m_cmdBack->setEnabled(false);
    m_cmdForward = button("cmdForward", Text::T1402_Forward, this);
    m_cmdForward->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    m_cmdForward->setEnabled(false);

    m_tabNavigation = named(new QTabWidget(this), "tabNavigation");
    m_tabNavigation->setAccessibleName(LoadText(Text::T1722_HelpTopics));
    m_tvContents = named(new QTreeWidget, "tvContents");
    m_tvContents->setAccessibleName(LoadText(Text::T1725_Contents));
    m_tvContents->setHeaderHidden(true);
    m_tvContents->setRootIsDecorated(false);
    m_tabNavigation->addTab(m_tvContents, QStringLiteral("1037"));
    m_tabNavigation->addTab(createIndexPage(), QStringLiteral("1038"));
    m_tabNavigation->addTab(createSearchPage(), QStringLiteral("1400"));

    m_brwPage = named(new QTextBrowser(this), "brwPage");
    m_brwPage->setAccessibleName(LoadText(Text::T1723_HelpPage));
    m_brwPage->setOpenLinks(false);
}

QWidget *HelpWindow::createIndexPage()
{
    auto *page = new QWidget;
    m_lblIndex = label("lblIndex", Text::T1404_TypeInTheKeyword, page);
    m_txtIndex = named(new QLineEdit(page), "txtIndex");
    m_lblIndex->setBuddy(m_txtIndex);
    m_lstIndex = named(new QListWidget(page), "lstIndex");
    m_lstIndex->setAccessibleName(LoadText(Text::T1727_Keywords));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_lblIndex);
    layout->addWidget(m_txtIndex);
    layout->addWidget(m_lstIndex, 1);
    return page;
}

QWidget *HelpWindow::createSearchPage()
{
    auto *page = new QWidget;
    m_lblSearch = label("lblSearch", Text::T1405_TypeInTheWord, page);
    m_txtSearch = named(new QLineEdit(page), "txtSearch");
    m_lblSearch->setBuddy(m_txtSearch);
    m_cmdSearch = button("cmdSearch", Text::T1403_ListTopics, page);
    m_lstTopics = named(new QListWidget(page), "lstTopics");
    m_lstTopics->setAccessibleName(LoadText(Text::T1728_TopicsFound));
    auto *words = new QHBoxLayout;
    words->addWidget(m_txtSearch, 1);
    words->addWidget(m_cmdSearch);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_lblSearch);
    layout->addLayout(words);
    layout->addWidget(m_lstTopics, 1);
    return page;
}

void HelpWindow::layOut()
{
    const TwipsScale scale(logicalDpiX(), logicalDpiY());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdBack);
    buttons->addWidget(m_cmdForward);
    buttons->addStretch();

    auto *splitter = named(new QSplitter(Qt::Horizontal, this), "splHelp");
    splitter->addWidget(m_tabNavigation);
    splitter->addWidget(m_brwPage);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    const int width = scale.toPixelsX(kWidthTwips);
    const int navigation = scale.toPixelsX(kNavigationTwips);
    splitter->setSizes({navigation, width - navigation});

    auto *window = new QVBoxLayout(this);
    window->addLayout(buttons);
    window->addWidget(splitter, 1);

    // Never larger than the screen it opens on.
    const QSize area = screen()->availableGeometry().size();
    resize(std::min(width, area.width() * 9 / 10),
           std::min(scale.toPixelsY(kHeightTwips), area.height() * 9 / 10));
}

void HelpWindow::fillContents()
{
    QList<QTreeWidgetItem *> parents;
    for (const HelpTopic &topic : m_book.contents()) {
        parents.resize(topic.level);
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(m_tvContents)
                                       : new QTreeWidgetItem(parents.last());
        item->setText(0, topic.title);
        item->setData(0, kPageRole, topic.page);
        parents << item;
        if (topic.level > 0)
            m_tvContents->setRootIsDecorated(true);
    }
    m_tvContents->expandAll();
}

void HelpWindow::fillIndex()
{
    for (const HelpKeyword &entry : m_book.index()) {
        auto *item = new QListWidgetItem(entry.keyword, m_lstIndex);
        item->setData(kPageRole, entry.page);
    }
}

void HelpWindow::connectControls()
{
    connect(m_cmdBack, &QPushButton::clicked, m_brwPage, &QTextBrowser::backward);
    connect(m_cmdForward, &QPushButton::clicked, m_brwPage, &QTextBrowser::forward);
    connect(m_brwPage, &QTextBrowser::backwardAvailable, m_cmdBack, &QWidget::setEnabled);
    connect(m_brwPage, &QTextBrowser::forwardAvailable, m_cmdForward, &QWidget::setEnabled);
    // Alt+Left and Alt+Right, as in a web browser, wherever the focus is.
    connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, m_brwPage,
            &QTextBrowser::backward);
    connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, m_brwPage,
            &QTextBrowser::forward);
    connect(m_brwPage, &QTextBrowser::sourceChanged, this, &HelpWindow::markContentsTopic);
    connect(m_brwPage, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);

    // After the tab bar is done with the key or the click that chose the tab.
    connect(m_tabNavigation, &QTabWidget::currentChanged, this,
            [this](int tab) { QTimer::singleShot(0, this, [this, tab] { focusTab(tab); }); });
    connect(m_tvContents, &QTreeWidget::itemActivated, this, &HelpWindow::openListedPage);
    connect(m_tvContents, &QTreeWidget::itemClicked, this, &HelpWindow::openListedPage);
    connect(m_tvContents, &QTreeWidget::currentItemChanged, this, &HelpWindow::openListedPage);

    connect(m_txtIndex, &QLineEdit::textEdited, this, [this](const QString &typed) {
        m_lstIndex->setCurrentRow(m_book.indexEntryFor(typed));
    });
    connect(m_txtIndex, &QLineEdit::returnPressed, this, &HelpWindow::openIndexEntry);
    connect(m_lstIndex, &QListWidget::itemActivated, this, &HelpWindow::openIndexEntry);

    connect(m_txtSearch, &QLineEdit::returnPressed, this, [this] { search(m_txtSearch->text()); });
    connect(m_cmdSearch, &QPushButton::clicked, this, [this] { search(m_txtSearch->text()); });
    connect(m_lstTopics, &QListWidget::itemActivated, this, &HelpWindow::openFoundPage);
}

void HelpWindow::showTab(Tab tab)
{
    m_tabNavigation->setCurrentIndex(tab);
    if (currentPage().isEmpty())
        showPage(m_book.firstPage());
}

void HelpWindow::showPage(const QString &page)
{
    const QString path = m_book.pagePath(page);
    if (page.isEmpty() || !QFileInfo(path).isFile()) {
        m_brwPage->setHtml(
            QStringLiteral("<p>%1 %2</p>")
                .arg(LoadText(Text::T1407_TheHelpPageCould).toHtmlEscaped(), page.toHtmlEscaped()));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (m_brwPage->source().adjusted(QUrl::RemoveFragment) != url)
        m_brwPage->setSource(url);
}

bool HelpWindow::showContext(int context)
{
    const QString page = m_book.contextPage(context);
    if (page.isEmpty()) {
        showPage(QString::number(context));
        return false;
    }
    showPage(page);
    return true;
}

void HelpWindow::search(const QString &words)
{
    m_tabNavigation->setCurrentIndex(SearchTab);
    if (m_txtSearch->text() != words)
        m_txtSearch->setText(words);
    m_lstTopics->clear();
    const QStringList wanted = HelpBook::searchWords(words);
    m_searchWord = wanted.isEmpty() ? QString() : wanted.first();
    if (wanted.isEmpty())
        return;
    const QList<HelpFound> found = m_book.search(words);
    for (const HelpFound &page : found) {
        auto *item = new QListWidgetItem(page.title, m_lstTopics);
        item->setData(kPageRole, page.page);
    }
    if (found.isEmpty()) {
        auto *none = new QListWidgetItem(LoadText(Text::T1406_NoTopicHoldsAll), m_lstTopics);
        none->setFlags(Qt::NoItemFlags);
    } else {
        m_lstTopics->setCurrentRow(0);
    }
}

void HelpWindow::present()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        winId();
        windowHandle()->setTransientParent(modal->windowHandle());
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentPage() const
{
    return pageOf(m_brwPage->source());
}

QString HelpWindow::pageOf(const QUrl &source) const
{
    if (source.isEmpty())
        return QString();
    return QDir(m_book.folder()).relativeFilePath(source.toLocalFile());
}

// Choosing the index or the search puts the cursor where the words are typed.
void HelpWindow::focusTab(int tab)
{
    if (tab == IndexTab)
        m_txtIndex->setFocus();
    else if (tab == SearchTab)
        m_txtSearch->setFocus();
    else
        m_tvContents->setFocus();
}

void HelpWindow::openListedPage(QTreeWidgetItem *item)
{
    if (item)
        showPage(item->data(0, kPageRole).toString());
}

void HelpWindow::openIndexEntry()
{
    if (const QListWidgetItem *item = m_lstIndex->currentItem())
        showPage(item->data(kPageRole).toString());
}

void HelpWindow::openFoundPage()
{
    const QListWidgetItem *item = m_lstTopics->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    showPage(item->data(kPageRole).toString());
    // The first place the first word occurs is marked and scrolled to.
    m_brwPage->moveCursor(QTextCursor::Start);
    if (!m_searchWord.isEmpty())
        m_brwPage->find(m_searchWord);
}

// The contents follow the page shown, whichever way it was reached. QTextBrowser tells the new
// source before source() returns it.
// A link to a page of the help opens it here, at its anchor; one that leads out of the help
// folder (a hand-edited page linking /etc/passwd) is told as a page the help does not have; a
// web address goes to the desktop's browser.
void HelpWindow::followLink(const QUrl &link)
{
    const QUrl target = m_brwPage->source().resolved(link);
    if (!target.isLocalFile()) {
        QDesktopServices::openUrl(target);
        return;
    }
    const QString page = pageOf(target.adjusted(QUrl::RemoveFragment));
    if (m_book.pagePath(page).isEmpty())
        showPage(page);
    else
        m_brwPage->setSource(target);
}

void HelpWindow::markContentsTopic(const QUrl &source)
{
    const QString page = pageOf(source);
    QTreeWidgetItemIterator it(m_tvContents);
    for (; *it; ++it) {
        if ((*it)->data(0, kPageRole).toString() == page) {
            const QSignalBlocker quiet(m_tvContents);
            m_tvContents->setCurrentItem(*it);
            return;
        }
    }
}
