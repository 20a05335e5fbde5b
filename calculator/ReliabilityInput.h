#pragma once

#include <QValidator>

namespace vexa {

// Keeps a reliability field in the form of the mask ".####": a point and at most four digits.
// What a user types or pastes means the same number in every locale: a point, a comma, their
// fullwidth forms or the Arabic decimal separator marks the decimals, digits may come from any
// script, blanks around the number are skipped, and a leading zero is the integer part, so
// "0.86", "0,86", ",86", "86", "０．８６" and ".86" all give ".86". An edit that would stand for
// a different number (a sign, a letter, a blank inside the number, as between two pasted cells,
// an integer part other than zero, a fifth decimal in front of others) is refused whole;
// decimals beyond the fourth at the end are dropped, as the mask drops them. Either way
// refused() tells.
class ReliabilityInput : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;

signals:
    void refused() const;
};

} // namespace vexa
