/*
 * Builds the error with its UTF-8 text ready, so what() needs no conversion.
 */
#include "languageerror.h"

namespace orva {

// m_what is made from m_message because the parameter has been moved from by then.
LanguageError::LanguageError(QString message, std::optional<EntryRef> entry)
    : m_message(std::move(message))
    , m_entry(entry)
    , m_what(m_message.toUtf8())
{
}

LanguageError &LanguageError::withCause(QString cause)
{
    m_cause = std::move(cause);
    return *this;
}

} // namespace orva
