#pragma once

#include <QWidget>

// The invisible grip between the folder tree and the file list: it shows the resize pointer and
// reports a drag with mouse positions relative to itself, in pixels.
class SplitterGrip : public QWidget
{
    Q_OBJECT

public:
    explicit SplitterGrip(QWidget *parent = nullptr);

signals:
    void dragStarted();
    void dragMoved(int x);
    void dragFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
