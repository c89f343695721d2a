#pragma once

#include <QWidget>

// A frame in the highlight colour around a control while it has the keyboard focus, so the user
// sees where the keys go: a tree, a list or the file strip looks the same with and without the
// focus otherwise. The frame lies over the control's own border and lets the mouse through.
class FocusFrame : public QWidget
{
    Q_OBJECT

public:
    // Frames `framed` while `focused` has the focus; both are the same control unless given.
    // The frame is two pixels wide at 96 DPI, or one where text comes that close to the edge.
    static FocusFrame *install(QWidget *focused, QWidget *framed = nullptr, bool thin = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FocusFrame(QWidget *focused, QWidget *framed, int twips);

    QWidget *m_focused;
    int m_twips;
};
