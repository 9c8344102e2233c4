// Spelling a text the size of a long message once the dictionary is read,
// and the reading itself, which the editor does on first use only. The
// splitting into words alone is the baseline beside them.
#include "spelling/dictionaries.h"
#include "spelling/spellchecker.h"
#include "spelling/speller.h"
#include "spelling/spellingwords.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace orva;

namespace {

// 300 characters of German, an access key, a placeholder and three misspelt
// words among them.
const QString &germanText()
{
    static const QString text = [] {
        QString t = QStringLiteral(
            "Die Rechnung Nr. !*! wurde gespeichert. Bitte pr\u00fcfen Sie die Angaben zum &Kunden, zur "
            "Lieferadresse und zu den Zahlungsbedingungen, bevor Sie die Rechnnung drucken oder per E-Mail "
            "versenden.\r\nFehlende Artikel werden in der \u00dcbersicht der Bestelungen angezeigt; "
            "ge\u00e4nderte Preise gelten erst ab dem n\u00e4chsten Angebot, z.B. f\u00fcr Stammkundn.");
        return t.left(300);
    }();
    return text;
}

Dictionary dictionary(const char *name)
{
    const std::optional<Dictionary> found = findDictionary(installedDictionaries(), QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "The dictionary %s is not installed (Debian package %s)\n", name,
            qPrintable(dictionaryPackage(QString::fromLatin1(name))));
        std::exit(1);
    }
    return *found;
}

const Speller &speller(const char *name)
{
    static std::map<QString, std::unique_ptr<Speller>> loaded;
    auto &slot = loaded[QString::fromLatin1(name)];
    if (!slot) {
        QString error;
        slot = Speller::load(dictionary(name), error);
        if (!slot) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(1);
        }
    }
    return *slot;
}

void BM_SplitWords300(benchmark::State &state)
{
    const QString wordCharacters = speller("de_DE").wordCharacters();
    for (auto _ : state)
        benchmark::DoNotOptimize(spellingWords(germanText(), wordCharacters));
    state.SetBytesProcessed(state.iterations() * germanText().size() * 2);
}

// Every word through Hunspell, as for a text never seen before.
void BM_SpellText300EveryWord(benchmark::State &state, const char *name)
{
    const Speller &checker = speller(name);
    int wrong = 0;
    for (auto _ : state) {
        wrong = 0;
        for (const SpellingWord &word : spellingWords(germanText(), checker.wordCharacters()))
            wrong += checker.isCorrect(word.word) ? 0 : 1;
        benchmark::DoNotOptimize(wrong);
    }
    state.counters["misspelt"] = wrong;
}

// As the edit dialog spells the text on each keystroke: the checker keeps
// the words it has seen.
void BM_SpellText300Checker(benchmark::State &state)
{
    SpellChecker checker(dictionary("de_DE"), QString());
    checker.load();
    qsizetype wrong = 0;
    for (auto _ : state) {
        wrong = checker.misspelledWords(germanText()).size();
        benchmark::DoNotOptimize(wrong);
    }
    state.counters["misspelt"] = double(wrong);
}

void BM_SuggestOneWord(benchmark::State &state)
{
    const Speller &checker = speller("de_DE");
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.suggestions(QStringLiteral("Bestelungen")));
}

void BM_LoadDictionary(benchmark::State &state, const char *name)
{
    const Dictionary found = dictionary(name);
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(Speller::load(found, error));
    }
}

} // namespace

BENCHMARK(BM_SplitWords300)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpellText300EveryWord, de_DE, "de_DE")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpellText300EveryWord, en_US, "en_US")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpellText300Checker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuggestOneWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDictionary, de_DE, "de_DE")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDictionary, en_US, "en_US")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
