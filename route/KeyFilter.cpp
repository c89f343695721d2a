#include "KeyFilter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace route {

namespace {

QString patternOf(CharacterSet characters)
{
    switch (characters) {
    case CharacterSet::Name:
        return QStringLiteral("[0-9A-Za-z]*");
    case CharacterSet::Digits:
        return QStringLiteral("[0-9]*");
    case CharacterSet::ItemText:
        break;
    }
    return QStringLiteral("[ .0-9A-Za-z]*");
}

} // namespace

void limitCharacters(QLineEdit *box, CharacterSet characters)
{
    // A validator refuses the character before it reaches the text, whether typed, pasted or
    // dropped, so nothing outside the set can reach the template file.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(patternOf(characters)), box));
}

void ChoiceOnlyFilter::install(QComboBox *box)
{
    auto *filter = new ChoiceOnlyFilter(box);
    box->installEventFilter(filter);
    if (box->lineEdit()) {
        box->lineEdit()->installEventFilter(filter);
        box->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
        box->lineEdit()->setAcceptDrops(false);
    }
}

bool ChoiceOnlyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Paste) || key->key() == Qt::Key_Backspace)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace route
