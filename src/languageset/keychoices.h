#pragma once

#include "accesskeyconflict.h"
#include "language/codepage.h"
#include "language/languagerecord.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

namespace orva {

// The access keys a text can take, as the edit dialog's key picker offers
// them: each letter and digit the text shows, once, in the order shown, free
// or taken by entries shown together with it (AccessKeyEvidence).

// An entry shown together with the one edited that takes a key.
struct KeyTaker {
    EntryRef entry;
    QString text;
    bool operator==(const KeyTaker &) const = default;
};

struct KeyChoice {
    QChar key; // case folded, as Alt compares keys
    QChar shown; // as the text shows it
    // Where the mark goes: an index of the shown text; -1 for the style of
    // East Asian menus, which adds "(&F)" at the end.
    qsizetype position = -1;
    // The text's key now.
    bool current = false;
    QList<KeyTaker> takenBy;
    bool taken() const { return !takenBy.isEmpty(); }
    bool operator==(const KeyChoice &) const = default;
};

// The code pages whose menus give a key in parentheses after a text without
// Latin letters: 932, 936, 949 and 950.
bool usesAppendedAccessKeys(const CodePage &codePage);

// Whether a key can be typed with Alt in the code page: a character it
// holds in one byte (the double-byte pages reach their own script through an
// input method, never with Alt).
bool canTypeKey(const CodePage &codePage, QChar key);

// The choices for the entry's text as typed. The letters and digits the
// code page cannot type are not offered. In a code page of
// usesAppendedAccessKeys, a text without a Latin letter is offered its
// English key in the appended style first ("ファイル(&F)" for "&File").
// Without evidence every key is free. The other entries' texts come from
// texts.
QList<KeyChoice> keyChoices(const AccessKeyEvidence *evidence, const LanguageRecord &standard,
    const LanguageRecord &texts, const EntryRef &entry, QStringView text, const CodePage &codePage);

// The text with the choice's key: the mark moved before its character, or
// the key appended in parentheses.
QString withKeyChoice(QStringView text, const KeyChoice &choice);

} // namespace orva
