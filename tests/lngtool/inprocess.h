#pragma once

#include "lngtool/lngtool.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QTextStream>

// lngtool run in-process, as main() runs it, with its standard streams kept
// as strings.
namespace inprocess {

struct Result {
    int status = -1;
    QString out;
    QString err;
};

inline Result run(const QStringList &args)
{
    Result result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = orva::runLngtool(args, out, err);
    return result;
}

// The lines of a stream's text, without the empty one after the last break.
inline QStringList lines(const QString &text)
{
    QStringList list = text.split(QLatin1Char('\n'));
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

} // namespace inprocess
