// The glossaries in the translation memories' database.
#include "translationmemory.h"

#include "interchange/tmx.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace orva {

namespace {

// SQLite takes a null string as NULL, which the columns refuse.
QString glossaryText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

GlossaryTerm termOf(const QSqlQuery &query, int first)
{
    return { query.value(first).toString(), query.value(first + 1).toString(),
        termStatusFrom(query.value(first + 2).toString()).value_or(TermStatus::Preferred),
        query.value(first + 3).toString() };
}

} // namespace

QList<TranslationMemories::StoredTerm> TranslationMemories::glossaryTerms(const QString &language) const
{
    QList<StoredTerm> terms;
    if (language.trimmed().isEmpty())
        return terms;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT id, language, english, translation, status, note FROM glossary_terms ORDER BY id")))
        return terms;
    while (query.next()) {
        const QString termLanguage = query.value(1).toString();
        if (sameLanguage(termLanguage, language))
            terms.append({ query.value(0).toLongLong(), termLanguage, termOf(query, 2) });
    }
    return terms;
}

QList<GlossaryTerm> TranslationMemories::glossaryFor(const QString &language) const
{
    QList<GlossaryTerm> terms;
    for (const StoredTerm &stored : glossaryTerms(language))
        terms.append(stored.term);
    return terms;
}

std::optional<qint64> TranslationMemories::addTerm(const QString &language, const GlossaryTerm &term)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO glossary_terms (language, english, translation, status, note) VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(glossaryText(language.trimmed()));
    query.addBindValue(glossaryText(term.english));
    query.addBindValue(glossaryText(term.translation));
    query.addBindValue(termStatusName(term.status));
    query.addBindValue(glossaryText(term.note));
    if (!query.exec()) {
        m_keepFailure = query.lastError().text();
        return std::nullopt;
    }
    m_keepFailure.clear();
    return query.lastInsertId().toLongLong();
}

bool TranslationMemories::replaceTerm(qint64 id, const GlossaryTerm &term)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(
        QStringLiteral("UPDATE glossary_terms SET english = ?, translation = ?, status = ?, note = ? WHERE id = ?"));
    query.addBindValue(glossaryText(term.english));
    query.addBindValue(glossaryText(term.translation));
    query.addBindValue(termStatusName(term.status));
    query.addBindValue(glossaryText(term.note));
    query.addBindValue(id);
    if (!query.exec()) {
        m_keepFailure = query.lastError().text();
        return false;
    }
    m_keepFailure.clear();
    return query.numRowsAffected() == 1;
}

bool TranslationMemories::removeTerm(qint64 id)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM glossary_terms WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        m_keepFailure = query.lastError().text();
        return false;
    }
    m_keepFailure.clear();
    return query.numRowsAffected() == 1;
}

int TranslationMemories::importTerms(const QString &language, const QList<GlossaryTerm> &terms)
{
    QList<GlossaryTerm> held = glossaryFor(language);
    const auto same = [](const GlossaryTerm &a, const GlossaryTerm &b) {
        return a.english == b.english && a.translation == b.translation && a.status == b.status;
    };
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        m_keepFailure = db.lastError().text();
        return 0;
    }
    int added = 0;
    for (const GlossaryTerm &term : terms) {
        if (std::any_of(held.cbegin(), held.cend(), [&](const GlossaryTerm &h) { return same(h, term); }))
            continue;
        if (!addTerm(language, term)) {
            const QString failure = m_keepFailure;
            db.rollback();
            m_keepFailure = failure;
            return 0;
        }
        held.append(term);
        ++added;
    }
    if (!db.commit()) {
        m_keepFailure = db.lastError().text();
        db.rollback();
        return 0;
    }
    return added;
}

} // namespace orva
