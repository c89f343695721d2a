#pragma once

#include "HelpBook.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The help window: the pages of one help folder beside its contents, its index and a search,
// with Back and Forward through the pages shown. A window of its own, owned by no other window,
// and gone when closed.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    enum Tab { ContentsTab, IndexTab, SearchTab };

    explicit HelpWindow(const QString &folder);

    QString folder() const { return m_book.folder(); }
    const HelpBook &book() const { return m_book; }

    // The contents, the index or the search beside the page. When no page is shown yet, the
    // help's opening page is.
    void showTab(Tab tab);
    // Shows the page (named relative to the folder), or says it is missing.
    void showPage(const QString &page);
    // Shows the topic of that context number; says so when the help has none.
    bool showContext(int context);
    // Lists the pages that hold the words on the search tab.
    void search(const QString &words);
    // Shows the window on top and gives it the focus. Asked for from a modal window, the help
    // window is that window's companion, so the modal window does not block it.
    void present();

    // The page shown, relative to the folder; empty before the first.
    QString currentPage() const;

private:
    void createControls();
    QWidget *createIndexPage();
    QWidget *createSearchPage();
    void layOut();
    void fillContents();
    void fillIndex();
    void connectControls();
    void openListedPage(QTreeWidgetItem *item);
    void openIndexEntry();
    void openFoundPage();
    void followLink(const QUrl &link);
    void markContentsTopic(const QUrl &source);
    void focusTab(int tab);
    QString pageOf(const QUrl &source) const;

    HelpBook m_book;
    QString m_searchWord; // the first word of the last search, marked on the page found
    QTabWidget *m_tabNavigation = nullptr;
    QTreeWidget *m_tvContents = nullptr;
    QLabel *m_lblIndex = nullptr;
    QLineEdit *m_txtIndex = nullptr;
    QListWidget *m_lstIndex = nullptr;
    QLabel *m_lblSearch = nullptr;
    QLineEdit *m_txtSearch = nullptr;
    QPushButton *m_cmdSearch = nullptr;
    QListWidget *m_lstTopics = nullptr;
    QPushButton *m_cmdBack = nullptr;
    QPushButton *m_cmdForward = nullptr;
    QTextBrowser *m_brwPage = nullptr;
};
