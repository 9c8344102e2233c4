// libFuzzer target: any bytes through the PO and XLIFF readers and the
// import. The first byte picks the reader; the rest is the file.
//   cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
//   cmake --build build-fuzz --target fuzz_interchange
//   build-fuzz/fuzz_interchange -max_total_time=60 -timeout=10
// A refused file must be a LanguageError; a PO file read must write back
// and read back to the same messages (unless a string holds a NUL, which a
// PO string cannot); the import must take any translations without fault.

#include "language/interchange.h"
#include "language/languageerror.h"
#include "language/poexchange.h"
#include "language/pofile.h"
#include "language/standardtext.h"
#include "language/xliff.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace orva;

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "broken property: %s\n", what);
    std::abort();
}

bool holdsNul(const PoMessage &message)
{
    const auto nul = [](const QString &text) { return text.contains(QChar(0)); };
    return (message.context && nul(*message.context)) || nul(message.id) || (message.idPlural && nul(*message.idPlural))
        || std::any_of(message.strings.begin(), message.strings.end(), nul);
}

bool sameMessages(const PoFile &a, const PoFile &b)
{
    if (a.messages.size() != b.messages.size())
        return false;
    for (qsizetype i = 0; i < a.messages.size(); ++i) {
        const PoMessage &x = a.messages[i];
        const PoMessage &y = b.messages[i];
        if (x.context != y.context || x.id != y.id || x.idPlural != y.idPlural || x.strings != y.strings
            || x.flags != y.flags || x.extractedComments != y.extractedComments)
            return false;
    }
    return true;
}

void checkPo(QByteArrayView file)
{
    PoFile po;
    try {
        po = readPo(file);
    } catch (const LanguageError &error) {
        if (error.message().isEmpty())
            broken("a refusal without a message");
        return;
    }
    importTranslations(standardRecord(), standardRecord(), translationsFromPo(po), *CodePage::fromNumber(1252), {});
    if (std::any_of(po.messages.begin(), po.messages.end(), holdsNul))
        return;
    // The messages, not the header: the writer writes UTF-8 whatever the
    // file's charset was.
    po.header = QStringLiteral("Content-Type: text/plain; charset=UTF-8\n");
    PoFile back;
    try {
        back = readPo(writePo(po));
    } catch (const LanguageError &) {
        broken("a written PO file does not read back");
    }
    if (!sameMessages(po, back))
        broken("a PO file reads back to other messages");
}

void checkXliff(QByteArrayView file)
{
    try {
        const XliffContent xliff = readXliff(file);
        importTranslations(standardRecord(), standardRecord(), xliff.translations, *CodePage::fromNumber(1252),
            ImportOptions { true, true });
    } catch (const LanguageError &error) {
        if (error.message().isEmpty())
            broken("a refusal without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        checkXliff(file);
    else
        checkPo(file);
    return 0;
}
