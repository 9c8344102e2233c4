#pragma once

#include <QtGlobal>

#include <exception>

namespace orva {

// Hears how far a long piece of work (a load, a save, a search) has come,
// and may stop it. The work calls advance() now and then; an answer of false
// stops it with OperationCancelled before it has changed anything the user
// can see.
class Progress {
public:
    virtual ~Progress() = default;
    // done of total units, in whatever the work counts (bytes, texts).
    // Returns whether the work goes on.
    virtual bool advance(qint64 done, qint64 total) = 0;
};

// The work stopped because its Progress said so. Not a failure: whoever
// started the work leaves everything as it was and says nothing.
class OperationCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// Tells the progress, if any, and stops the work when it answers no.
inline void reportProgress(Progress *progress, qint64 done, qint64 total)
{
    if (progress && !progress->advance(done, total))
        throw OperationCancelled();
}

} // namespace orva
