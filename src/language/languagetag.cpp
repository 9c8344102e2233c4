#include "languagetag.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace orva {

bool isLanguageTag(QStringView text)
{
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,8}([_-][A-Za-z0-9]{1,8})*$"));
    return tag.match(text.toString()).hasMatch();
}

namespace {

// The parts of a tag that decide whether two files are of one language.
struct TagParts {
    QString language; // "pt"
    QString script; // "hant", four letters
    QString region; // "br", two letters or three digits
};

TagParts partsOf(QStringView tag)
{
    // gettext's "sr_RS@latin" and a locale's "de_DE.UTF-8" carry no more
    // of the language than their start.
    const qsizetype end = tag.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    const QString text = tag.left(end < 0 ? tag.size() : end).toString().toLower();
    const QStringList subtags = text.split(QRegularExpression(QStringLiteral("[_-]")));
    TagParts parts { subtags.first().trimmed(), {}, {} };
    for (qsizetype i = 1; i < subtags.size(); ++i) {
        const QString &subtag = subtags[i];
        const bool letters = std::all_of(subtag.cbegin(), subtag.cend(), [](QChar c) { return c.isLetter(); });
        const bool digits = std::all_of(subtag.cbegin(), subtag.cend(), [](QChar c) { return c.isDigit(); });
        if (i == 1 && subtag.size() == 4 && letters)
            parts.script = subtag;
        else if (parts.region.isEmpty() && ((subtag.size() == 2 && letters) || (subtag.size() == 3 && digits)))
            parts.region = subtag;
    }
    return parts;
}

std::optional<QString> languageOfWholeName(const QString &name)
{
    // Some languages have no name of their own in QLocale: "" names none.
    if (name.isEmpty())
        return std::nullopt;
    if (isLanguageTag(name)) {
        const QLocale locale(name);
        const QString code = name.section(QRegularExpression(QStringLiteral("[_-]")), 0, 0).toLower();
        if (locale.language() != QLocale::C && QLocale::languageToCode(locale.language()) == code)
            return QString(name).replace(QLatin1Char('_'), QLatin1Char('-'));
    }
    for (int value = QLocale::Abkhazian; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        const QString code = QLocale::languageToCode(language);
        if (code.isEmpty())
            continue;
        if (name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0
            || name.compare(QLocale(language).nativeLanguageName(), Qt::CaseInsensitive) == 0)
            return code;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> languageFromName(QStringView written)
{
    // gettext's modifier names a variant of the language the tag gives.
    const qsizetype end = written.indexOf(u'@');
    return languageOfWholeName(written.left(end < 0 ? written.size() : end).trimmed().toString());
}

std::optional<QString> languageFromFileName(const QString &path)
{
    return languageOfWholeName(QFileInfo(path).completeBaseName());
}

bool languageTakes(QStringView wanted, QStringView given)
{
    const TagParts want = partsOf(wanted);
    const TagParts have = partsOf(given);
    if (want.language.isEmpty() || want.language != have.language)
        return false;
    const auto agree = [](const QString &a, const QString &b) { return a.isEmpty() || b.isEmpty() || a == b; };
    return agree(want.script, have.script) && agree(want.region, have.region);
}

} // namespace orva
