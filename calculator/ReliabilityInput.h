#pragma once

#include <QValidator>

namespace vexa {

// Keeps a reliability field in the form of the mask ".####": a point and at most four digits.
// Unlike a plain input mask it treats a typed leading zero as the integer part, so "0.86",
// "86" and ".86" all give ".86"; an empty field stays empty.
class ReliabilityInput : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace vexa
