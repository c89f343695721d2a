#pragma once

#include <QWidget>

// The invisible grip between the folder tree and the file list: it shows the resize pointer and
// reports a drag with mouse positions relative to itself, in pixels. However narrow the gap it
// is laid out on, a transparent strip above the panes takes the mouse at least kReachWidth
// pixels wide, centred on the gap, and reports for the grip.
class SplitterGrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kReachWidth = 6;

    explicit SplitterGrip(QWidget *parent = nullptr);

signals:
    void dragStarted();
    void dragMoved(int x);
    void dragFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeReach();

    QWidget *m_reach = nullptr;
};
