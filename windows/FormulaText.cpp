/*
 * Builds the formula window's whole text as one string: a list of paragraphs in which empty
 * entries stand for blank lines, joined with CR LF. Three paragraphs take the credit line, the
 * short version and the author from the version header's UTF-8 strings through arg substitution.
 */
#include "windows/FormulaText.h"

#include "version/Version.h"

#include <QStringList>

namespace vexa {

QString formulaText() {
    // Decoded from UTF-8 like the other version strings, so non-ASCII characters survive; it fills
    // the disclaimer's %1.
    const QString author = QString::fromUtf8(version::Author);
    // After the join, each empty entry leaves a blank line between its neighbours, and the two in
    // a row after the reference leave two. The example's .587 is the square root of .86 × .40 =
    // .344.
    const QStringList lines = {
        QStringLiteral(
            "Score reliability has an effect on validity. In fact, the maximum validity "
            "coefficient of two test scores is limited by the reliability of those test scores. "
            "From classical theory, the maximum validity coefficient is the square root of the "
            "product of the two reliability coefficients. For example, if test A scores have "
            "reliability of .86 and test B scores have reliability of .40 then the correlation "
            "between test A and test B can be no higher than .587. As illustrated, the "
            "reliability of all variables should be considered when conducting validity studies "
            "or interpreting the correlation between test scores."),
        QString(),
        QStringLiteral("Crocker, L., & Algina, J. (2008). Introduction to classical and modern "
                       "test theory (2nd ed.). Cengage Learning."),
        QString(),
        QString(),
        QStringLiteral("%1. Vexa may be copied and distributed free of charge, unchanged and "
                       "with this notice; all other rights reserved.")
            .arg(QString::fromUtf8(version::CreditLine)),
        QString(),
        QStringLiteral("Reference as: Varga, E. M. (2026). Vexa (Version %1) [Computer "
                       "software]. Tucson, AZ: Varga Psychometric Software.")
            .arg(QString::fromUtf8(version::ShortVersion)),
        QString(),
        QStringLiteral(
            "%1 gives no warranty, expressed or implied, for Vexa, including the warranties of "
            "merchantability and fitness for a particular purpose. Vexa is to be used with care "
            "and with professional judgment of whether its results are appropriate. The user is "
            "expected to have the professional qualifications and skills to use it, and takes "
            "full responsibility for any decisions or reports based on it. The author accepts "
            "no liability towards the user or third parties for the user's use of Vexa, nor "
            "for any damages arising from miscalculation or misuse.")
            .arg(author),
    };
    // Separators go only between entries, so the ten entries give nine CR LF pairs and no trailing
    // line break.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace vexa
