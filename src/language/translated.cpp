#include "translated.h"

#include <algorithm>

namespace orva {

std::optional<QString> standardTextOf(const LanguageRecord &standard, EntryRef entry)
{
    if (entry.section == Section::Spare || entry.index < 0 || entry.index >= standard.entryCount(entry.section))
        return std::nullopt;
    return standard.entry(entry.section, entry.index);
}

bool isToTranslate(const std::optional<QString> &standardText)
{
    return standardText && !standardText->isEmpty();
}

bool isTranslated(QStringView text, QStringView standardText)
{
    // For "Open" against "Open" this is true, so the text is untranslated; for "!*!" it is false
    // and equality no longer matters.
    const bool hasLetter
        = std::any_of(standardText.begin(), standardText.end(), [](QChar c) { return c.isLetter(); });
    return text != standardText || !hasLetter;
}

bool isTranslated(QStringView text, QStringView standardText, ReviewState state)
{
    return state == ReviewState::SameAsEnglish || isTranslated(text, standardText);
}

} // namespace orva
