// The glossary's CSV and TBX readers under the fuzzer. See fuzztarget.h.

#include "fuzztarget.h"
#include "lngcheck.h"

#include "interchange/glossaryfile.h"
#include "interchange/xliff.h"
#include "language/languageerror.h"

#include <algorithm>

namespace orva::fuzz {

namespace {

// Terms that take every way of the writers: each status, a note or none,
// fields the CSV writer quotes (comma, quote, line breaks, blanks at the
// ends), markup and characters outside Latin-1.
QList<GlossaryTerm> seedTerms()
{
    return {
        { QStringLiteral("Invoice"), QStringLiteral("Rechnung"), TermStatus::Preferred, QString() },
        { QStringLiteral("Invoice"), QStringLiteral("Faktura"), TermStatus::Forbidden,
            QStringLiteral("Say \"Rechnung\", not \"Faktura\", on every screen") },
        { QStringLiteral("ORVA"), QStringLiteral("ORVA"), TermStatus::DoNotTranslate, QStringLiteral("the name") },
        { QStringLiteral("&Add Customer"), QStringLiteral("Kunde <neu> & mehr"), TermStatus::Preferred,
            QStringLiteral("two lines\r\nof note") },
        { QStringLiteral("Address"), QStringLiteral("Адрес"), TermStatus::Preferred, QStringLiteral("日本語, 한국어") },
    };
}

[[nodiscard]] QString refusal(const LanguageError &error)
{
    return error.message().isEmpty() ? QStringLiteral("a refusal without a message") : QString();
}

// Every term read has English and a translation.
[[nodiscard]] QString checkTerms(const QList<GlossaryTerm> &terms)
{
    for (const GlossaryTerm &term : terms) {
        if (term.english.isEmpty() || term.translation.isEmpty())
            return QStringLiteral("a term read without English or translation");
    }
    return {};
}

QString describe(const GlossaryTerm &term)
{
    return QStringLiteral("\"%1\" \"%2\" %3 \"%4\"")
        .arg(term.english.left(40), term.translation.left(40), termStatusName(term.status), term.note.left(40));
}

[[nodiscard]] QString compareTerms(const QList<GlossaryTerm> &read, const QList<GlossaryTerm> &back, const char *way)
{
    if (read.size() != back.size())
        return QStringLiteral("%1 terms read back as %2 by %3").arg(read.size()).arg(back.size()).arg(way);
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i] != back[i])
            return QStringLiteral("term %1 %2 reads back by %3 as %4")
                .arg(i)
                .arg(describe(read[i]), way, describe(back[i]));
    }
    return {};
}

// The TBX writer and reader give back the terms XML can hold.
[[nodiscard]] QString checkTbxWay(const QList<GlossaryTerm> &terms)
{
    const bool carried = std::all_of(terms.begin(), terms.end(), [](const GlossaryTerm &term) {
        return xmlCanCarry(term.english) && xmlCanCarry(term.translation) && xmlCanCarry(term.note);
    });
    if (!carried)
        return {};
    QList<GlossaryTerm> back;
    try {
        back = readGlossaryTbx(writeGlossaryTbx(terms, QStringLiteral("de")));
    } catch (const LanguageError &error) {
        return QStringLiteral("a written TBX glossary does not read back: %1").arg(error.message());
    }
    return compareTerms(terms, back, "TBX");
}

[[nodiscard]] QString checkCsvWay(const QList<GlossaryTerm> &terms)
{
    QList<GlossaryTerm> back;
    try {
        back = readGlossaryCsv(writeGlossaryCsv(terms));
    } catch (const LanguageError &error) {
        return QStringLiteral("a written CSV glossary does not read back: %1").arg(error.message());
    }
    return compareTerms(terms, back, "CSV");
}

// CSV -----------------------------------------------------------------------

QList<SeedInput> glossaryCsvSeeds()
{
    return {
        { QStringLiteral("written"), writeGlossaryCsv(seedTerms()) },
        { QStringLiteral("none"), writeGlossaryCsv({}) },
        // What other tools write and ours does not: a BOM, another order of
        // the columns and one more, LF lines, an empty status, a blank line.
        { QStringLiteral("foreign"),
            QByteArray("\xEF\xBB\xBFNote,English,Source,Translation,Status\n"
                       "a note,Customer,screen 3,Kunde,\n\n"
                       "\"quoted \"\"x\"\"\",Supplier,,Lieferant,forbidden\n") },
        { QStringLiteral("unclosed"), QByteArray("english,translation\n\"Invoice,Rechnung\n") },
    };
}

// A refused file is a LanguageError with a message; the terms read have
// English and a translation, and write and read back the same both as CSV
// and (where XML can hold them) as TBX.
QString checkGlossaryCsv(QByteArrayView input)
{
    QList<GlossaryTerm> terms;
    try {
        terms = readGlossaryCsv(input);
    } catch (const LanguageError &error) {
        return refusal(error);
    }
    if (QString problem = checkTerms(terms); !problem.isEmpty())
        return problem;
    if (QString problem = checkCsvWay(terms); !problem.isEmpty())
        return problem;
    return checkTbxWay(terms);
}

// TBX -----------------------------------------------------------------------

QList<SeedInput> glossaryTbxSeeds()
{
    return {
        { QStringLiteral("written"), writeGlossaryTbx(seedTerms(), QStringLiteral("de")) },
        { QStringLiteral("none"), writeGlossaryTbx({}, QString()) },
        // What other tools write and ours does not: no file language, the
        // translation first, an entry note, a superseded term, two
        // translations, ntig and TBX 3's names.
        { QStringLiteral("foreign"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<martif type=\"TBX\"><text><body>\n"
                       "<termEntry><note>entry note</note><langSet xml:lang=\"fr\"><tig><term>Facture</term>"
                       "<termNote type=\"administrativeStatus\">supersededTerm-admn-sts</termNote></tig>"
                       "<ntig><termGrp><term>Note de <hi>frais</hi></term></termGrp></ntig></langSet>"
                       "<langSet xml:lang=\"en-GB\"><tig><term> Invoice </term></tig></langSet></termEntry>\n"
                       "</body></text></martif>\n") },
        { QStringLiteral("tbx3"),
            QByteArray("<?xml version=\"1.0\"?><tbx style=\"dca\" xml:lang=\"en\"><text><body>"
                       "<conceptEntry id=\"c1\"><langSec xml:lang=\"en\"><termSec><term>Quote</term></termSec>"
                       "</langSec><langSec xml:lang=\"it\"><termSec><term>Offerta</term><termNote "
                       "type=\"usageNote\">do not translate</termNote></termSec></langSec></conceptEntry>"
                       "</body></text></tbx>") },
        { QStringLiteral("entity"),
            QByteArray("<?xml version=\"1.0\"?><!DOCTYPE martif [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                       "<martif><text><body><termEntry><langSet xml:lang=\"en\"><tig><term>&e;</term></tig>"
                       "</langSet></termEntry></body></text></martif>") },
    };
}

// A refused file is a LanguageError with a message; the terms read have
// English and a translation, and write and read back the same both as TBX
// and as CSV.
QString checkGlossaryTbx(QByteArrayView input)
{
    QList<GlossaryTerm> terms;
    try {
        terms = readGlossaryTbx(input);
    } catch (const LanguageError &error) {
        return refusal(error);
    }
    if (QString problem = checkTerms(terms); !problem.isEmpty())
        return problem;
    if (QString problem = checkTbxWay(terms); !problem.isEmpty())
        return problem;
    return checkCsvWay(terms);
}

void prepareGlossary() { }

} // namespace

const FuzzTarget &glossaryCsvTarget()
{
    static const FuzzTarget target { "glossary_csv", glossaryCsvSeeds, prepareGlossary, checkGlossaryCsv };
    return target;
}

const FuzzTarget &glossaryTbxTarget()
{
    static const FuzzTarget target { "glossary_tbx", glossaryTbxSeeds, prepareGlossary, checkGlossaryTbx };
    return target;
}

} // namespace orva::fuzz
