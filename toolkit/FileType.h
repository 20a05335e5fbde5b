#pragma once

#include <QString>

namespace vexa::toolkit {

// A document type record, as the platform's file dialogs and type registries know them.
struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;    // classic four-character type code
    QString MacCreator; // classic four-character creator code
    QString MimeType;
    bool Imported = false;
    QString ConformsTo;
};

} // namespace vexa::toolkit
