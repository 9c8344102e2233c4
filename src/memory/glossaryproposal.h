#pragma once

#include "language/languagerecord.h"

#include <QList>
#include <QString>

namespace orva {

// A term the file itself suggests: an English word or two-word phrase that
// at least a few entries have, with the rendering the file gives it most
// often.
struct ProposedTerm {
    QString english; // as the first entry that has it writes it, access keys out
    QString translation; // empty where no entry that has it is translated
    int entries = 0; // entries to translate whose English has it
    // Translated entries among them whose text has the translation, as the
    // glossary's checks find a term (glossary.h).
    int rendered = 0;

    bool operator==(const ProposedTerm &) const = default;
};

// The English words and two-word phrases (case and access keys aside; the
// commonest small words of English, "the", "of", "to", ..., neither alone nor
// at either end of a phrase) that occur in at least `least` entries to
// translate, most entries first. The rendering is the translation of an
// entry whose whole English is the term, where the file has one; else the
// word (or two words) found in the most of the translated texts of the
// entries that have it. Only terms with a rendering are given.
QList<ProposedTerm> proposeTerms(const LanguageRecord &texts, const LanguageRecord &standard, int least = 3);

} // namespace orva
