#pragma once

#include <QStringList>

class QTextStream;

namespace orva {

// Exit statuses of lngtool.
inline constexpr int kLngtoolOk = 0;
inline constexpr int kLngtoolFindings = 1; // check found something to fix
inline constexpr int kLngtoolError = 2; // bad arguments or input; nothing was written

// Runs one lngtool command. args are the command-line arguments without the
// program name ("dump", "file.lng", "--upgrade"). Results go to out; errors
// and warnings go to err, one line each.
int runLngtool(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace orva
