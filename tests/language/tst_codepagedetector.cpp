/*
 * Checks that a wrongly chosen code page is noticed from the texts alone. Sample texts of one
 * language are encoded in the page they were written in and handed to suggestCodePage with the
 * page they are being read in; the answer must be the first page, or nothing where no change is
 * called for. The table rows feed plain byte lists, while the last two tests go through a
 * LanguageRecord, once with texts set as strings and once with texts still lying in a file's
 * bytes.
 */
#include "language/codepagedetector.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QTest>

using namespace orva;

namespace {

// A few texts of an invoicing program's screens in each language.
QStringList samples(const QString &language)
{
    if (language == u"Russian")
        return { "Файл", "Сохранить файл", "Открыть счёт", "Клиенты", "Поставщики", "Товары", "Печать счёта !*!",
            "Вы действительно хотите удалить этого клиента?", "Номер заказа", "Итого к оплате", "Настройки", "Выход" };
    if (language == u"Polish")
        return { "Plik", "Zapisz plik", "Otwórz fakturę", "Klienci", "Dostawcy", "Produkty", "Drukuj fakturę !*!",
            "Czy na pewno usunąć tego klienta?", "Numer zamówienia", "Razem do zapłaty", "Ustawienia", "Wyjście",
            "Wyłącz podgląd", "Źródło" };
    if (language == u"Czech")
        return { "Soubor", "Uložit soubor", "Otevřít fakturu", "Zákazníci", "Dodavatelé", "Výrobky", "Tisk faktury !*!",
            "Opravdu chcete smazat tohoto zákazníka?", "Číslo objednávky", "Celkem k úhradě", "Nastavení", "Konec" };
    if (language == u"Greek")
        return { "Αρχείο", "Αποθήκευση αρχείου", "Άνοιγμα τιμολογίου", "Πελάτες", "Προμηθευτές", "Προϊόντα",
            "Εκτύπωση τιμολογίου !*!", "Θέλετε σίγουρα να διαγράψετε αυτόν τον πελάτη;", "Αριθμός παραγγελίας",
            "Σύνολο προς πληρωμή", "Ρυθμίσεις", "Έξοδος" };
    if (language == u"Japanese")
        return { "ファイル", "ファイルを保存", "請求書を開く", "顧客", "仕入先", "製品", "請求書を印刷 !*!",
            "この顧客を削除してもよろしいですか?", "注文番号", "お支払い合計", "設定", "終了", "※価格は税込です",
            "〒住所", "★重要" };
    if (language == u"Japanese half-width")
        return { "ﾌｧｲﾙ", "ﾌｧｲﾙ ﾎｿﾞﾝ", "ｾｲｷｭｳｼｮ ｦ ﾋﾗｸ", "ｺｷｬｸ", "ｼｲﾚｻｷ", "ｾｲﾋﾝ", "ｲﾝｻﾂ !*!", "ｾｯﾃｲ", "ｼｭｳﾘｮｳ" };
    if (language == u"Chinese Simplified")
        return { "文件", "保存文件", "打开发票", "客户", "供应商", "产品", "打印发票 !*!", "您确定要删除此客户吗?",
            "订单号", "应付总额", "设置", "退出" };
    if (language == u"Chinese Traditional")
        return { "檔案", "儲存檔案", "開啟發票", "客戶", "供應商", "產品", "列印發票 !*!", "您確定要刪除此客戶嗎?",
            "訂單編號", "應付總額", "設定", "結束" };
    if (language == u"Korean")
        return { "파일", "파일 저장", "송장 열기", "고객", "공급업체", "제품", "송장 인쇄 !*!",
            "이 고객을 삭제하시겠습니까?", "주문 번호", "지불 총액", "설정", "종료" };
    if (language == u"Turkish")
        return { "Dosya", "Dosyayı kaydet", "Faturayı aç", "Müşteriler", "Tedarikçiler", "Ürünler",
            "Faturayı yazdır !*!", "Bu müşteriyi silmek istediğinizden emin misiniz?", "Sipariş numarası",
            "Ödenecek toplam", "Ayarlar", "Çıkış", "Işık" };
    if (language == u"Hebrew")
        return { "קובץ", "שמור קובץ", "פתח חשבונית", "לקוחות", "ספקים", "מוצרים", "הדפס חשבונית !*!",
            "האם אתה בטוח שברצונך למחוק לקוח זה?", "מספר הזמנה", "סה\"כ לתשלום", "הגדרות", "יציאה" };
    if (language == u"Arabic")
        return { "ملف", "حفظ الملف", "فتح الفاتورة", "العملاء", "الموردون", "المنتجات", "طباعة الفاتورة !*!",
            "هل أنت متأكد أنك تريد حذف هذا العميل؟", "رقم الطلب", "المجموع المستحق", "الإعدادات", "خروج" };
    if (language == u"Thai")
        return { "แฟ้ม", "บันทึกแฟ้ม", "เปิดใบแจ้งหนี้", "ลูกค้า", "ผู้จำหน่าย", "สินค้า", "พิมพ์ใบแจ้งหนี้ !*!",
            "คุณแน่ใจหรือไม่ว่าต้องการลบลูกค้ารายนี้", "หมายเลขคำสั่งซื้อ", "ยอดรวมที่ต้องชำระ", "การตั้งค่า", "ออก" };
    if (language == u"Lithuanian")
        return { "Failas", "Išsaugoti failą", "Atidaryti sąskaitą", "Klientai", "Tiekėjai", "Prekės",
            "Spausdinti sąskaitą !*!", "Ar tikrai norite ištrinti šį klientą?", "Užsakymo numeris", "Iš viso mokėti",
            "Nustatymai", "Išeiti" };
    if (language == u"Vietnamese")
        return { "Tệp", "Lưu tệp", "Mở hóa đơn", "Khách hàng", "Nhà cung cấp", "Sản phẩm", "In hóa đơn !*!",
            "Bạn có chắc muốn xóa khách hàng này không?", "Số đơn hàng", "Tổng cộng phải trả", "Cài đặt", "Thoát",
            "Người dùng", "Tiếng Việt" };
    // The mixed languages bring in accented letters as well as signs that 1252 keeps between 80
    // and 9F, such as € (80), … (85), ’ (92) and – (96), where Latin-1 has control codes.
    if (language == u"Western")
        return { "Fichier", "Enregistrer la facture", "Numéro de commande", "Größe ändern", "Müller & Söhne",
            "Café – 5 €", "Don’t save", "© 2024 ORVA", "Año fiscal", "Leverandør", "Qualità", "Piñata", "« Aperçu »",
            "Total … 10 %" };
    return {};
}

// Encodes each text on its own, so that the list looks like the separately stored texts of a file.
// "Файл" in 1251 becomes the four bytes D4 E0 E9 EB, which 1252 would show as "Ôàéë".
QList<QByteArray> textsIn(const QStringList &texts, int number)
{
    const CodePage codePage = *CodePage::fromNumber(number);
    QList<QByteArray> bytes;
    for (const QString &text : texts) {
        bool lossy = false;
        bytes.append(codePage.encode(text, &lossy));
        // A character lost here would change the evidence the detector sees, so the whole program
        // stops instead of testing with a damaged sample.
        if (lossy)
            qFatal("The sample cannot be written in code page %d: %s", number, qPrintable(text));
    }
    return bytes;
}

} // namespace

class tst_CodePageDetector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void suggestion_data();
    void suggestion();
    void silentOnTheStandardEnglishRecord();
    void recordReadInTheCurrentPage();
    void largeFileReadFromItsBytes();
};

// Rows whose two pages are equal guard against false alarms. In the others the detector has to
// find the way back to the page the bytes were written in, except for the Czech row explained
// below.
void tst_CodePageDetector::suggestion_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("suggested"); // 0 for none

    QTest::newRow("Cyrillic read as 1252") << "Russian" << 1251 << 1252 << 1251;
    QTest::newRow("Cyrillic read as 1250") << "Russian" << 1251 << 1250 << 1251;
    // 932 takes E0 to FC as first bytes of pairs, where 1251 keeps most of its lowercase letters,
    // so neighbouring letters merge into one character and even the text lengths change.
    QTest::newRow("Cyrillic read as 932") << "Russian" << 1251 << 932 << 1251;
    // Polish fares differently from Czech below: ł is B3 and ą is B9 in 1250, which 1252 shows as
    // ³ and ¹, so "zapłaty" reads as "zap³aty" with a sign inside the word.
    QTest::newRow("Polish read as 1252") << "Polish" << 1250 << 1252 << 1250;
    QTest::newRow("Polish read as 1251") << "Polish" << 1250 << 1251 << 1250;
    QTest::newRow("Chinese read as 949") << "Chinese Simplified" << 936 << 949 << 936;
    QTest::newRow("Greek read as 1252") << "Greek" << 1253 << 1252 << 1253;
    QTest::newRow("Greek read as 1251") << "Greek" << 1253 << 1251 << 1253;
    QTest::newRow("Japanese read as 1252") << "Japanese" << 932 << 1252 << 932;
    QTest::newRow("Japanese read as 936") << "Japanese" << 932 << 936 << 932;
    QTest::newRow("Chinese read as 1252") << "Chinese Simplified" << 936 << 1252 << 936;
    QTest::newRow("Traditional Chinese read as 1252") << "Chinese Traditional" << 950 << 1252 << 950;
    QTest::newRow("Korean read as 1252") << "Korean" << 949 << 1252 << 949;

    QTest::newRow("Hebrew read as 1252") << "Hebrew" << 1255 << 1252 << 1255;
    QTest::newRow("Arabic read as 1252") << "Arabic" << 1256 << 1252 << 1256;
    QTest::newRow("Thai read as 1252") << "Thai" << 874 << 1252 << 874;
    QTest::newRow("Western read as 1251") << "Western" << 1252 << 1251 << 1252;
    // In 932 an accented letter can swallow its neighbour: é is E9, a lead byte, and in "Numéro"
    // it would take the r (72) along as the second half of a pair.
    QTest::newRow("Western read as 932") << "Western" << 1252 << 932 << 1252;
    QTest::newRow("Western in 1252") << "Western" << 1252 << 1252 << 0;
    // Czech in 1252 reads as Latin letters still ("Otevøít"): the same
    // script, no offer.
    QTest::newRow("Czech read as 1252") << "Czech" << 1250 << 1252 << 0;
    QTest::newRow("Cyrillic in 1251") << "Russian" << 1251 << 1251 << 0;
    QTest::newRow("Polish in 1250") << "Polish" << 1250 << 1250 << 0;
    QTest::newRow("Czech in 1250") << "Czech" << 1250 << 1250 << 0;
    QTest::newRow("Greek in 1253") << "Greek" << 1253 << 1253 << 0;
    QTest::newRow("Japanese in 932") << "Japanese" << 932 << 932 << 0;
    // Half-width katakana are single bytes from A1 to DF in 932, so "ﾌｧｲﾙ" is CC A7 B2 D9. This
    // sample therefore holds no double-byte character, and the detector has to accept it as
    // Japanese all the same.
    QTest::newRow("half-width katakana in 932") << "Japanese half-width" << 932 << 932 << 0;
    QTest::newRow("half-width katakana read as 1252") << "Japanese half-width" << 932 << 1252 << 932;
    QTest::newRow("Chinese in 936") << "Chinese Simplified" << 936 << 936 << 0;
    QTest::newRow("Traditional Chinese in 950") << "Chinese Traditional" << 950 << 950 << 0;
    QTest::newRow("Korean in 949") << "Korean" << 949 << 949 << 0;
    QTest::newRow("Turkish in 1254") << "Turkish" << 1254 << 1254 << 0;
    QTest::newRow("Hebrew in 1255") << "Hebrew" << 1255 << 1255 << 0;
    QTest::newRow("Arabic in 1256") << "Arabic" << 1256 << 1256 << 0;
    QTest::newRow("Thai in 874") << "Thai" << 874 << 874 << 0;
    QTest::newRow("Lithuanian in 1257") << "Lithuanian" << 1257 << 1257 << 0;
    // 1258 has no single byte for ệ, only ê followed by a combining dot, so the encoder must split
    // such letters or textsIn stops the run.
    QTest::newRow("Vietnamese in 1258") << "Vietnamese" << 1258 << 1258 << 0;
}

void tst_CodePageDetector::suggestion()
{
    QFETCH(QString, language);
    QFETCH(int, written);
    QFETCH(int, current);
    QFETCH(int, suggested);

    const std::optional<CodePage> suggestion
        = suggestCodePage(textsIn(samples(language), written), *CodePage::fromNumber(current));
    // No suggestion is compared as 0, which is not the number of any page in the table; a failing
    // row then prints both numbers.
    QCOMPARE(suggestion ? suggestion->number() : 0, suggested);
}

// The standard English record (what "lngtool new" writes) and short texts
// say nothing about a code page.
void tst_CodePageDetector::silentOnTheStandardEnglishRecord()
{
    for (int number : CodePage::allNumbers())
        QVERIFY(!suggestCodePage(standardRecord(), *CodePage::fromNumber(number)));
    // "Файл" alone is too little to go on.
    QVERIFY(!suggestCodePage(textsIn({ "Файл" }, 1251), *CodePage::fromNumber(1252)));
    QVERIFY(!suggestCodePage(QList<QByteArray>(), *CodePage::fromNumber(1252)));
}

// A record read in the wrong page still holds the file's bytes.
void tst_CodePageDetector::recordReadInTheCurrentPage()
{
    const CodePage western = *CodePage::fromNumber(1252);
    LanguageRecord record = standardRecord();
    const QList<QByteArray> russian = textsIn(samples("Russian"), 1251);
    // The texts are set as strings, not as stored bytes. This works because 1252 has a character
    // for each byte these samples use, so encoding in the current page gives the original bytes
    // back.
    for (int i = 0; i < russian.size(); ++i)
        record.setEntry(Section::Messages, i, western.decode(russian[i]));
    const std::optional<CodePage> suggestion = suggestCodePage(record, western);
    QVERIFY(suggestion);
    QCOMPARE(suggestion->number(), 1251);
}

// A file of megabytes of Russian read as Western from its bytes: the texts
// still stored are judged from those bytes, and a megabyte of them is enough.
void tst_CodePageDetector::largeFileReadFromItsBytes()
{
    const CodePage western = *CodePage::fromNumber(1252);
    const CodePage cyrillic = *CodePage::fromNumber(1251);
    // The twelve samples joined by spaces are 166 characters, so the text is 16,600 bytes in 1251,
    // well below the 65,535 that a stored length can express.
    const QString russian = samples("Russian").join(u' ').repeated(100);
    LanguageRecord record = standardRecord();
    for (Section section : recordOrder()) {
        // createSection takes the upper bound, so 199 makes the 200 entries filled below.
        record.createSection(section, 199);
        for (int i = 0; i < 200; ++i)
            record.setEntry(section, i, russian);
    }
    const QByteArray bytes = writeLanguageRecord(record, cyrillic);
    // Three sections of 200 such texts are already about 10 million bytes; the check makes sure
    // the file is far larger than the megabyte that is meant to suffice.
    QVERIFY(bytes.size() > 8 * 1024 * 1024);
    LanguageRecord misread = readLanguageRecord(bytes, western);
    // One text typed since the load is judged as the text it is.
    misread.setEntry(Section::Main, 0, western.decode(cyrillic.encode(u"Сохранить файл")));
    const std::optional<CodePage> suggestion = suggestCodePage(misread, western);
    QVERIFY(suggestion);
    QCOMPARE(suggestion->number(), 1251);
    // The same bytes read in their own page must bring no offer.
    QVERIFY(!suggestCodePage(readLanguageRecord(bytes, cyrillic), cyrillic));
}

// The tests need no application object, so the appless main is enough. The moc include after it
// supplies the meta-object code of a Q_OBJECT class declared in a source file.
QTEST_APPLESS_MAIN(tst_CodePageDetector)
#include "tst_codepagedetector.moc"
