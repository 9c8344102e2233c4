#pragma once

#include "spelling/dictionaries.h"

#include <QString>
#include <QtGlobal>

namespace orva::testing {

// A dictionary of the system's, as scripts/setup.sh installs it; the test
// ends at once, naming the Debian package, when it is missing.
inline Dictionary installedDictionary(const QString &name)
{
    const std::optional<Dictionary> dictionary = findDictionary(installedDictionaries(), name);
    if (!dictionary)
        qFatal("The dictionary %s is not installed (Debian package %s)", qPrintable(name),
            qPrintable(dictionaryPackage(name)));
    return *dictionary;
}

} // namespace orva::testing
