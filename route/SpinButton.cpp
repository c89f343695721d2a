#include "SpinButton.h"

#include "core/Catalogue.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace route {

SpinButton::SpinButton(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void SpinButton::setBoxName(const QString &boxName)
{
    m_up->setAccessibleName(LoadText(Text::T1709_Up).arg(boxName));
    m_down->setAccessibleName(LoadText(Text::T1710_Down).arg(boxName));
}

} // namespace route
