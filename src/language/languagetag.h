#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace orva {

// Language tags as files name their language: "de", "pt-BR", "sr_RS". The
// editor, lngtool and the translation memories read them here.

// "de", "pt-BR", "sr_RS": what PO's Language header and xml:lang take.
bool isLanguageTag(QStringView text);

// The language a name gives: a tag ("de", "pt_BR" as "pt-BR", gettext's
// "sr_RS@latin" as "sr-RS") or a language's English or own name ("German",
// "Deutsch", as "de"); nullopt when the whole name is neither.
std::optional<QString> languageFromName(QStringView name);
// The same for a file's base name: "de.lng", "pt_BR.lng", "German.lng".
std::optional<QString> languageFromFileName(const QString &path);

// Whether a file in the language `given` serves as one in `wanted`: the same
// primary language, case and "_" or "-" aside; where `wanted` names a script
// or a region, `given` names the same one or none ("de" takes "de-DE" and
// "de_AT"; "pt-BR" takes "pt" and "pt-BR" but not "pt-PT"). An empty tag
// takes and is taken by nothing.
bool languageTakes(QStringView wanted, QStringView given);

} // namespace orva
