#pragma once

#include <QString>

#include <optional>

namespace orva {

// What became of the English of an entry when only its form changed, and the
// same change made to a translation of it.

// The one way the English changed, each exactly:
enum class EnglishFormChange {
    // The spaces at its ends ("Name" to "Name "), nothing else.
    Spaces,
    // Its access key added, removed or moved ("Setup" to "&Setup"), the text
    // shown the same.
    AccessKey,
    // Upper and lower case ("save as" to "Save as"), the letters the same.
    Case,
    // The punctuation at its end ("Name" to "Name:", "Save as" to
    // "Save as...", "Delete?" to "Delete"), the "&" not counted as one.
    Punctuation,
};

struct SameChange {
    EnglishFormChange kind;
    // The translation with the same change made; none where it cannot be
    // made to it (the key's letter is not in it, it does not end as the
    // English ended) or would change nothing. The spaces and punctuation
    // change where the translation's end is as the English's was; the case
    // changes where only the first letter's did, and the translation's
    // first letter takes that case; the access key goes before the first
    // letter of the translation that is the new key (the same case first),
    // is added only to a text without one, moved only in a text with one.
    std::optional<QString> text;
};

// How before became after, where that is one of the changes of form; none
// where the English changed otherwise, or not at all.
std::optional<SameChange> sameChangeFor(const QString &before, const QString &after, const QString &translation);

} // namespace orva
