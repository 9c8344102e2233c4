#include "language/englishchange.h"

#include <QTest>

using namespace orva;

Q_DECLARE_METATYPE(std::optional<orva::EnglishFormChange>)

// The changes of the English's form, and the same change made to a
// translation, or why it cannot be.
class TestEnglishChange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSameChangeIsMadeWhereItCanBe_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<std::optional<EnglishFormChange>>("kind"); // none: not a change of form
        QTest::addColumn<QString>("result"); // empty: not offered
        using K = EnglishFormChange;
        const auto kind = [](K k) { return std::optional<K>(k); };
        const std::optional<K> none;

        QTest::newRow("a colon added at the end") << "Name"
                                                  << "Name:"
                                                  << "Nom" << kind(K::Punctuation) << "Nom:";
        QTest::newRow("\"...\" added") << "Save as"
                                       << "Save as..."
                                       << "Speichern unter" << kind(K::Punctuation) << "Speichern unter...";
        QTest::newRow("a question mark taken off") << "Delete?"
                                                   << "Delete"
                                                   << "Löschen?" << kind(K::Punctuation) << "Löschen";
        QTest::newRow("punctuation after the placeholder") << "Total !*!"
                                                           << "Total !*!."
                                                           << "Summe !*!" << kind(K::Punctuation) << "Summe !*!.";
        QTest::newRow("a translation that ends otherwise") << "Name"
                                                           << "Name:"
                                                           << "Nom :" << kind(K::Punctuation) << "";
        QTest::newRow("a translation that has it already") << "Name"
                                                           << "Name:"
                                                           << "Nom:" << kind(K::Punctuation) << "";

        QTest::newRow("a capital first letter") << "save as"
                                                << "Save as"
                                                << "speichern unter" << kind(K::Case) << "Speichern unter";
        QTest::newRow("a capital first letter after the key") << "&save"
                                                              << "&Save"
                                                              << "&sichern" << kind(K::Case) << "&Sichern";
        QTest::newRow("a small first letter") << "Of"
                                              << "of"
                                              << "Von" << kind(K::Case) << "von";
        QTest::newRow("the first letter in that case already") << "save"
                                                               << "Save"
                                                               << "Sichern" << kind(K::Case) << "";
        QTest::newRow("the case of another word") << "Save As"
                                                  << "Save as"
                                                  << "Sichern Unter" << kind(K::Case) << "";
        QTest::newRow("a translation without letters") << "ok"
                                                       << "Ok"
                                                       << "!*!" << kind(K::Case) << "";

        QTest::newRow("a space added at the end") << "Name"
                                                  << "Name "
                                                  << "Nom" << kind(K::Spaces) << "Nom ";
        QTest::newRow("spaces taken off the start") << "  Total"
                                                    << "Total"
                                                    << "  Summe" << kind(K::Spaces) << "Summe";
        QTest::newRow("a translation whose end is not the English's") << "Name"
                                                                      << "Name "
                                                                      << "Nom  " << kind(K::Spaces) << "";
        QTest::newRow("the other end stays as the translation has it") << "Name"
                                                                       << "Name "
                                                                       << " Nom" << kind(K::Spaces) << " Nom ";

        QTest::newRow("\"&\" added, the letter not in the translation") << "Setup"
                                                                        << "&Setup"
                                                                        << "Einrichtung" << kind(K::AccessKey) << "";
        QTest::newRow("\"&\" added, the letter in the other case")
            << "Setup"
            << "&Setup"
            << "Einstellungen" << kind(K::AccessKey) << "Ein&stellungen";
        QTest::newRow("\"&\" added, the same case first") << "Print"
                                                          << "&Print"
                                                          << "papier Papier" << kind(K::AccessKey) << "papier &Papier";
        QTest::newRow("\"&\" added to a text with a key already") << "Print"
                                                                  << "&Print"
                                                                  << "pa&pier" << kind(K::AccessKey) << "";
        QTest::newRow("\"&\" added to a text without a key")
            << "Print"
            << "&Print"
            << "Papier Drucken" << kind(K::AccessKey) << "&Papier Drucken";
        QTest::newRow("\"&\" added inside, the letter not in the translation") << "Exit"
                                                                               << "E&xit"
                                                                               << "Beenden" << kind(K::AccessKey) << "";
        QTest::newRow("\"&\" removed") << "&Exit"
                                       << "Exit"
                                       << "&Beenden" << kind(K::AccessKey) << "Beenden";
        QTest::newRow("\"&\" removed from a text without one") << "&Exit"
                                                               << "Exit"
                                                               << "Beenden" << kind(K::AccessKey) << "";
        QTest::newRow("\"&\" moved") << "&Save as"
                                     << "Save &as"
                                     << "&Sichern als" << kind(K::AccessKey) << "Sichern &als";
        QTest::newRow("\"&\" moved to a letter the translation lacks") << "&Delete"
                                                                       << "Dele&te"
                                                                       << "&Löschen" << kind(K::AccessKey) << "";
        QTest::newRow("\"&\" moved, \"&&\" kept") << "&Bold && Italic"
                                                  << "Bold && &Italic"
                                                  << "&Fett && Kursiv" << kind(K::AccessKey) << "Fett && Kurs&iv";
        QTest::newRow("\"&\" moved in a text without one") << "&Save as"
                                                           << "Save &as"
                                                           << "Speichern" << kind(K::AccessKey) << "";

        QTest::newRow("a word changed") << "Save"
                                        << "Keep"
                                        << "Sichern" << none << "";
        QTest::newRow("a colon and a capital") << "name"
                                               << "Name:"
                                               << "nom" << none << "";
        QTest::newRow("a key and dots") << "Save as"
                                        << "Save &as..."
                                        << "Speichern unter" << none << "";
        QTest::newRow("punctuation inside") << "Save, then close"
                                            << "Save; then close"
                                            << "Sichern, dann schließen" << none << "";
        QTest::newRow("a line break added") << "Name"
                                            << "Name\r\n"
                                            << "Nom" << none << "";
        QTest::newRow("the same English") << "Name"
                                          << "Name"
                                          << "Nom" << none << "";
    }

    void theSameChangeIsMadeWhereItCanBe()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, translation);
        QFETCH(std::optional<EnglishFormChange>, kind);
        QFETCH(QString, result);
        const std::optional<SameChange> change = sameChangeFor(before, after, translation);
        QCOMPARE(change.has_value(), kind.has_value());
        if (!change)
            return;
        QCOMPARE(change->kind, *kind);
        QCOMPARE(change->text.value_or(QString()), result);
    }
};

QTEST_GUILESS_MAIN(TestEnglishChange)
#include "tst_englishchange.moc"
