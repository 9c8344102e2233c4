#pragma once

#include "language/codepage.h"
#include "language/languagerecord.h"

#include <QString>

#include <optional>

namespace orva {

// A second language file shown beside the one being edited, to translate
// from: Czech beside Slovak, Spanish beside Portuguese. It is read as a load
// reads (the same code page, any version) but never merged with the built-in
// texts and never written: an entry it lacks has no text at all.
class ReferenceLanguage {
public:
    // Replaces the reference with the named file. A file that cannot be read
    // is a LanguageError and leaves the reference as it was.
    void load(const QString &path, const CodePage &codePage);
    void clear();

    bool isLoaded() const { return m_loaded; }
    const QString &path() const { return m_path; }
    // The file's name without its folder, as the editor labels it.
    QString name() const;

    // The reference's text of the entry; nullopt when there is no reference
    // or the file has no such entry.
    std::optional<QString> text(Section section, int index) const;
    // The reference's part of a cell's tooltip, as rich text: the file's
    // name, then its text of the entry. Empty without a reference.
    QString toolTip(Section section, int index) const;

private:
    bool m_loaded = false;
    QString m_path;
    LanguageRecord m_record;
};

} // namespace orva
