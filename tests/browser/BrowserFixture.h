#pragma once

#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A tree and a list over one volume: a fresh temporary folder.
class BrowserFixture : public ::testing::Test
{
protected:
    BrowserFixture();
    ~BrowserFixture() override;

    // The absolute path of a name inside the test volume.
    QString pathOf(const QString &relative) const;
    // Makes a file (and its folders) holding bytes; returns its path.
    QString makeFile(const QString &relative, const QByteArray &bytes = "x");
    QString makeFolder(const QString &relative);
    // Runs the clicks and renames that the widgets queue, and the listings they start.
    void settle();
    // Waits until the folder being listed is read and typed.
    void waitForListing();
    // The names shown by the list, in order.
    QStringList listedNames() const;
    QString selectedName() const;
    // Rebuilds the tree and waits until the roots' folders are read.
    void loadDriveTree();
    // Opens the tree node and waits until its folders are read.
    void expand(QTreeWidgetItem *node);
    // Clicks the tree node of the folder and waits for the listing.
    void clickFolder(const QString &relative);
    // Lets the list's in-place editor commit name for the selected item.
    void renameSelectedFile(const QString &name);
    QList<QString> messageTexts() const;

    QTemporaryDir m_volume;
    ScriptedPrompt m_prompt;
    FolderTree m_tree;
    FileList m_list;
    FileBrowser m_browser{&m_tree, &m_list};
    int m_updates = 0;
};
