#pragma once

#include <QWidget>

class QToolButton;

namespace route {

// The pair of arrows beside a number box. It holds no value: each click asks the owner to step
// the box's number up (+1) or down (-1).
class SpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit SpinButton(QWidget *parent = nullptr);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }
    // Names the arrows after the box they step, for a screen reader: "Display row 2 line, up".
    void setBoxName(const QString &boxName);

signals:
    void stepped(int step);

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

} // namespace route
