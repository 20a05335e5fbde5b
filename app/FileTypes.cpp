/*
 * Holds the declared file types in one function-local list: build() fills it, and Text() and
 * UntitledType() read its entries 0 and 1, faulting through the toolkit if build() has not run
 * first.
 */
#include "app/FileTypes.h"

#include "toolkit/Application.h"

namespace vexa::FileTypes {
namespace {

QList<toolkit::FileType>& list() {
    static QList<toolkit::FileType> types;
    return types;
}

const toolkit::FileType& entry(qsizetype index) {
    if (index >= list().size())
        toolkit::Application::fault("the file-type set is not built");
    return list().at(index);
}

} // namespace

void build() {
    // Clearing first keeps a second build() from appending duplicates past indices 0 and 1.
    list().clear();
    toolkit::FileType text;
    text.Name = QStringLiteral("text");
    text.MacType = QStringLiteral("TEXT");
    text.MacCreator = QStringLiteral("R*ch");
    text.Imported = true;
    list().append(text);

    toolkit::FileType untitled;
    untitled.Imported = true;
    list().append(untitled);
}

const toolkit::FileType& Text() {
    return entry(0);
}
const toolkit::FileType& UntitledType() {
    return entry(1);
}
const QList<toolkit::FileType>& all() {
    return list();
}

} // namespace vexa::FileTypes
