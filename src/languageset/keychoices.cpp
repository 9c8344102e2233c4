#include "keychoices.h"

#include "language/accesskey.h"
#include "language/translated.h"

#include <algorithm>

namespace orva {

namespace {

bool isLatinLetter(QChar c)
{
    return c.isLetter() && c.script() == QChar::Script_Latin;
}

} // namespace

bool usesAppendedAccessKeys(const CodePage &codePage)
{
    const int number = codePage.number();
    return number == 932 || number == 936 || number == 949 || number == 950;
}

bool canTypeKey(const CodePage &codePage, QChar key)
{
    bool lossy = false;
    const QByteArray bytes = codePage.encode(QStringView(&key, 1), &lossy);
    return !lossy && bytes.size() == 1;
}

QList<KeyChoice> keyChoices(const AccessKeyEvidence *evidence, const LanguageRecord &standard,
    const LanguageRecord &texts, const EntryRef &entry, QStringView text, const CodePage &codePage)
{
    const QChar current = accessKeyCharacter(text);
    QList<KeyChoice> choices;
    const auto offered = [&](QChar key) {
        return std::any_of(choices.begin(), choices.end(), [key](const KeyChoice &c) { return c.key == key; });
    };
    // A key appended already is no letter of the text.
    const qsizetype appended = usesAppendedAccessKeys(codePage) ? appendedAccessKeyAt(text) : -1;
    const QString shown = shownText(appended >= 0 ? text.left(appended) : text);
    if (usesAppendedAccessKeys(codePage) && std::none_of(shown.begin(), shown.end(), isLatinLetter)) {
        const std::optional<QString> english = standardTextOf(standard, entry);
        const QChar key = english ? accessKeyCharacter(*english) : QChar();
        if (!key.isNull() && canTypeKey(codePage, key))
            choices.append({ key, key.toUpper(), -1, key == current, {} });
        if (appended >= 0 && !offered(current) && canTypeKey(codePage, current))
            choices.append({ current, current.toUpper(), -1, true, {} });
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (!c.isLetterOrNumber() || !canTypeKey(codePage, c))
            continue;
        const QChar key = c.toCaseFolded();
        if (offered(key))
            continue;
        // Alt takes the key, wherever in the text the mark stands.
        choices.append({ key, c, i, key == current, {} });
    }
    if (!evidence)
        return choices;
    QString other;
    for (const ShownTogether &why : evidence->shownWith(entry)) {
        if (why.other.index >= texts.entryCount(why.other.section))
            continue;
        texts.readEntry(why.other.section, why.other.index, other);
        const QChar key = accessKeyCharacter(other);
        if (key.isNull())
            continue;
        for (KeyChoice &choice : choices) {
            if (choice.key == key)
                choice.takenBy.append({ why.other, other });
        }
    }
    return choices;
}

QString withKeyChoice(QStringView text, const KeyChoice &choice)
{
    return choice.position < 0 ? withAppendedAccessKey(text, choice.key) : withAccessKeyAt(text, choice.position);
}

} // namespace orva
