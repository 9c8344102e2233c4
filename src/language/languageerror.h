#pragma once

#include "languagerecord.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace orva {

// The one way the language core reports failure: a malformed file, an entry
// outside a section, a text the format cannot hold, a file that cannot be
// read or written. Where the fault belongs to one entry, entry() names it.
class LanguageError : public std::exception {
public:
    explicit LanguageError(QString message, std::optional<EntryRef> entry = {});

    // The same failure told for the person in front of the editor, without
    // byte offsets ("The file ends inside section Messages."); the message
    // where no such wording was given.
    LanguageError &withCause(QString cause);
    const QString &cause() const { return m_cause.isEmpty() ? m_message : m_cause; }

    const QString &message() const { return m_message; }
    std::optional<EntryRef> entry() const { return m_entry; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_cause;
    std::optional<EntryRef> m_entry;
    QByteArray m_what;
};

} // namespace orva
