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

    QTabWidget *tabNavigation = nullptr;
    QTreeWidget *tvContents = nullptr;
    QLabel *lblIndex = nullptr;
    QLineEdit *txtIndex = nullptr;
    QListWidget *lstIndex = nullptr;
    QLabel *lblSearch = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    QListWidget *lstTopics = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdForward = nullptr;
    QTextBrowser *brwPage = nullptr;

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
    void markContentsTopic(const QUrl &source);
    void focusTab(int tab);
    QString pageOf(const QUrl &source) const;

    HelpBook m_book;
    QString m_searchWord; // the first word of the last search, marked on the page found
};
