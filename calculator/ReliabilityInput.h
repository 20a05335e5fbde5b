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
// refused() tells. A text longer than MaxText is refused unread, so that judging what arrives,
// however long, costs no more than judging what the field can hold.
class ReliabilityInput : public QValidator {
    Q_OBJECT

public:
    static constexpr qsizetype MaxText = 1024;

    enum class Verdict {
        Taken,   // whole, perhaps written another way (0,86 as .86)
        Cut,     // with its decimals beyond the fourth dropped
        Refused, // as standing for another number
    };

    using QValidator::QValidator;
    // The verdict on a text, with the text and cursor as the field would then hold them, telling
    // nobody.
    Verdict judge(QString& input, int& pos) const;
    State validate(QString& input, int& pos) const override;
    // Whether a text arriving from elsewhere is short enough to be judged; refused() tells when
    // it is not.
    bool fits(const QString& arriving) const;

    // The separators of every locale Qt knows (point, comma and the Arabic decimal separator)
    // and the fullwidth point and comma that East Asian input methods send.
    static bool isDecimalSeparator(QChar c);

signals:
    void refused() const;
};

} // namespace vexa
