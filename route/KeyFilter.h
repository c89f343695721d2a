#pragma once

#include <QObject>

class QLineEdit;
class QComboBox;

namespace route {

// Which characters a box takes: typed, pasted or dropped, others are refused.
enum class CharacterSet {
    Name,     // "0" to "9", "A" to "Z", "a" to "z"
    Digits,   // "0" to "9"
    ItemText, // blank, ".", "0" to "9", "A" to "Z", "a" to "z"
};

void limitCharacters(QLineEdit *box, CharacterSet characters);

// A combo box set only by choosing from its list: every typed character is refused, while
// Delete, the arrow and page keys, Tab and Enter keep working.
class ChoiceOnlyFilter : public QObject
{
    Q_OBJECT

public:
    static void install(QComboBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace route
