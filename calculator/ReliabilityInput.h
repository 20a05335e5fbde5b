#pragma once

#include <QString>
#include <QValidator>
#include <optional>

namespace vexa {

// Keeps a reliability field in the form of the mask ".####": a point and at most four digits.
// What a user types or pastes means the same number in every locale: a point, a comma, their
// fullwidth forms or the Arabic decimal separator marks the decimals, digits may come from any
// script (those outside the Basic Multilingual Plane too), blanks around the number are skipped,
// and a leading zero is the integer part, so "0.86", "0,86", ",86", "86", "０．８６" and ".86"
// all give ".86". An edit that would stand for a different number (a sign, a letter, a blank
// inside the number, as between two pasted cells, an integer part other than zero, a fifth
// decimal in front of others) is refused whole; decimals beyond the fourth at the end are
// dropped, as the mask drops them. Either way refused() tells. A text longer than MaxText is
// refused unread, so that judging what arrives, however long, costs no more than judging what
// the field can hold.
//
// As the field's validator it sees every edit Qt makes to the field, whatever it came from (keys,
// an input method's commits, a paste, a drop, assistive technology), as the text Qt would leave,
// and judges it against the text the field shows. Digits arrive before the point that tells they
// were an integer part: the mask puts digits typed alone after its point (86 is .86), so typed
// 1.5 would read as .15. The digits and points entered one edit after another are therefore one
// number: when it turns out to be refused (most often for an integer part other than zero), the
// field goes back to what it held before the number was begun, and the rest of that number is
// refused too, until the user starts again (a point into the empty field, or whatever else the
// field is told by startAgain()). What the program sets is no part of a number.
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
    // The verdict on a text alone, with the text and cursor as the field would then hold them,
    // telling nobody.
    static Verdict judge(QString& input, int& pos);
    // The verdict on the field's text becoming `input`, telling nobody and changing nothing.
    Verdict judgeEdit(QString& input, int& pos) const;
    // Judges the edit Qt is about to make, and takes it as the field's text when accepted.
    State validate(QString& input, int& pos) const override;
    // Whether a text arriving from elsewhere is short enough to be judged; refused() tells when
    // it is not.
    bool fits(const QString& arriving) const;

    // The text the field shows once Qt has made a user's edit, told just before show() tells it.
    void edited(const QString& shown);
    // The text the field shows, once Qt has made an edit or the program has set it.
    void show(const QString& shown);
    // The selection, or the cursor where there is none, that the next edit starts from.
    void select(qsizetype start, qsizetype end);
    // Ends the number being entered: what comes next is a number of its own.
    void startAgain();

    // The separators of every locale Qt knows (point, comma and the Arabic decimal separator)
    // and the fullwidth point and comma that East Asian input methods send.
    static bool isDecimalSeparator(char32_t c);

signals:
    void refused() const;

private:
    // The digits and points entered one edit after another.
    struct Entry {
        bool begun = false;
        QString before; // what the field held before it
        int cursorBefore = 0;
        QString left; // what its last edit left in the field
        bool refused = false;
    };
    struct Outcome {
        Verdict verdict;
        Entry entry;
        bool goesBack = false; // the input is what the field held before the number
    };
    Outcome outcomeOf(QString& input, int& pos) const;

    QString shown_;
    qsizetype selectionStart_ = 0;
    qsizetype selectionEnd_ = 0;
    // Changed by validate(), which Qt declares const: the edit it judges is the one Qt makes.
    mutable Entry entry_;
    mutable QString answered_; // what the last verdict rewrote an edit into, until it is shown
    std::optional<QString> edited_;
};

} // namespace vexa
