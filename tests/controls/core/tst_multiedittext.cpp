// Typed text of the multi-purpose edit box: character filter, readings,
// written values, rewriting on leave and the stepping keys.

#include "base/DateFunctions.h"
#include "controls/core/MultiEditText.h"

#include <QTest>

namespace {

// Fixes the day-first order and the slash, so that the expected date texts do not depend on the
// defaults of TFormatSettings.
TFormatSettings DayMonthYear() {
    TFormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.DateSeparator = QLatin1Char('/');
    return fs;
}

// Swaps the roles of point and comma. Passing {} instead gives the defaults, a decimal point and a
// comma between thousands.
TNumberSeparators European() {
    TNumberSeparators separators;
    separators.DecimalSeparator = QLatin1Char(',');
    separators.ThousandSeparator = QLatin1Char('.');
    return separators;
}

// Midnight makes the value a whole number of days, so it can equal what a typed date without a
// time is read as.
double Day(int year, int month, int day) {
    return DateAndTimeToDateTime(QDate(year, month, day), QTime(0, 0));
}

} // namespace

// Follows a text through its life in the edit box: characters are filtered while typing, the text
// is read as a value, and the value is written back on leaving or stepping. The helpers above
// supply the formats, and no test keeps state for another.
class TMultiEditTextTest : public QObject {
    Q_OBJECT
private slots:
    void CharFilter_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        QTest::newRow("string") << int(meString) << QStringLiteral(" aZ9~\u00e9\b") << QString();
        // A space may be typed into an address here, and the surrounding ones are removed when the
        // text is reformatted.
        QTest::newRow("email") << int(meEMail) << QStringLiteral(" a@b.") << QString();
        QTest::newRow("date") << int(meDate) << QStringLiteral("0189/\b") << QStringLiteral("-.a ");
        // The letter e is refused, so a number cannot be typed with an exponent.
        QTest::newRow("float") << int(meFloat) << QStringLiteral("+-09.,") << QStringLiteral("ae /");
        // Control characters such as return and backspace have to pass even the numeric filters,
        // or the keys would stop working.
        QTest::newRow("integer") << int(meInteger) << QStringLiteral("+-09\r") << QStringLiteral(".,a ");
        QTest::newRow("url") << int(meURL) << QStringLiteral("h:/.~") << QStringLiteral(" ");
    }
    void CharFilter() {
        QFETCH(int, type);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        const TFormatSettings fs = DayMonthYear();
        // QVERIFY2 leaves the test at the first failure, so the message names the character that
        // caused it.
        for (QChar ch : accepted)
            QVERIFY2(IsValidMultiEditChar(TMultiEditInputType(type), ch, fs, {}), qPrintable(QString(ch)));
        for (QChar ch : refused)
            QVERIFY2(!IsValidMultiEditChar(TMultiEditInputType(type), ch, fs, {}), qPrintable(QString(ch)));
    }

    void FloatFilterFollowsSeparators() {
        const TFormatSettings fs;
        QVERIFY(IsValidMultiEditChar(meFloat, QLatin1Char(','), fs, European()));
        TNumberSeparators spaced;
        // Only the thousand separator changes and the decimal point stays. The comma then has no
        // role left and must be refused.
        spaced.ThousandSeparator = QLatin1Char(' ');
        QVERIFY(IsValidMultiEditChar(meFloat, QLatin1Char(' '), fs, spaced));
        QVERIFY(!IsValidMultiEditChar(meFloat, QLatin1Char(','), fs, spaced));
    }

    void IntegerReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
        QTest::newRow("plus") << QStringLiteral("+12") << 12;
        QTest::newRow("minus") << QStringLiteral("-40") << -40;
        // Characters that are neither digits nor signs are skipped before the conversion, so 1a2
        // reads as 12. A sign is kept, which is why 1-2 in the next row fails and gives 0.
        QTest::newRow("letters dropped") << QStringLiteral("1a2") << 12;
        QTest::newRow("sign inside") << QStringLiteral("1-2") << 0;
        // One above the largest int gives 0 and is not cut to the limit, unlike stepping, which
        // stops there.
        QTest::newRow("too big") << QStringLiteral("2147483648") << 0;
        QTest::newRow("largest") << QStringLiteral("2147483647") << 2147483647;
        QTest::newRow("only sign") << QStringLiteral("-") << 0;
    }
    void IntegerReading() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(MultiEditTextToInteger(text), value);
    }

    void FloatReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("european");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << QStringLiteral("12.5") << false << 12.5;
        QTest::newRow("grouped") << QStringLiteral("1,234.25") << false << 1234.25;
        QTest::newRow("comma decimals") << QStringLiteral("1.234,25") << true << 1234.25;
        QTest::newRow("negative") << QStringLiteral("-0.5") << false << -0.5;
        // Only the thousand separator may repeat. A second decimal point makes the whole text
        // unreadable, and the result is 0 with no part of the number kept.
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
    }
    void FloatReading() {
        QFETCH(QString, text);
        QFETCH(bool, european);
        QFETCH(double, value);
        // QCOMPARE allows doubles a small relative difference, but against an expected 0 that
        // tolerance vanishes and the result must be exactly 0.
        QCOMPARE(MultiEditTextToFloat(text, european ? European() : TNumberSeparators()), value);
    }

    void FloatText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234567.891 << 2 << QStringLiteral("1,234,567.89");
        // Rounding comes before grouping: 999.5 becomes 1000, and only then is it known that a
        // separator is needed.
        QTest::newRow("no decimals") << 999.5 << 0 << QStringLiteral("1,000");
        QTest::newRow("negative") << -1234.5 << 1 << QStringLiteral("-1,234.5");
        QTest::newRow("small") << 0.25 << 3 << QStringLiteral("0.250");
        // A value that rounds to zero loses its minus sign, so that the box does not show -0.00.
        QTest::newRow("rounds to zero") << -0.001 << 2 << QStringLiteral("0.00");
        // Exactly three digits before the point must not get a separator in front of them.
        QTest::newRow("hundreds") << 100.0 << 2 << QStringLiteral("100.00");
    }
    void FloatText() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(MultiEditFloatToText(value, decimals, {}), text);
    }

    void FloatTextEuropean() {
        QCOMPARE(MultiEditFloatToText(1234.5, 2, European()), QStringLiteral("1.234,50"));
        // Writing and reading must use the same separators, since the point and the comma change
        // meaning between the two sets.
        QCOMPARE(MultiEditTextToFloat(MultiEditFloatToText(1234.5, 2, European()), European()), 1234.5);
    }

    void DateSeparators_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Separators go in after the second and the fourth digit and the rest forms the last part,
        // so years of two and of four digits both work.
        QTest::newRow("six digits") << QStringLiteral("010203") << QStringLiteral("01/02/03");
        QTest::newRow("eight digits") << QStringLiteral("01022003") << QStringLiteral("01/02/2003");
        QTest::newRow("three") << QStringLiteral("123") << QStringLiteral("12/3");
        // Two digits or fewer cannot be split into parts and give an empty text, which
        // MultiEditTextToDate in turn reads as 0.
        QTest::newRow("two") << QStringLiteral("12") << QString();
        // A text that already has a separator is left alone, even if its parts are short.
        QTest::newRow("has separator") << QStringLiteral("1/2") << QStringLiteral("1/2");
    }
    void DateSeparators() {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(InsertDateSeparators(text, DayMonthYear()), result);
    }

    void DateRoundTrip() {
        const TFormatSettings fs = DayMonthYear();
        const double date = Day(2024, 2, 29);
        const QString text = MultiEditDateToText(date, fs);
        QCOMPARE(text, QStringLiteral("29/02/2024"));
        QCOMPARE(MultiEditTextToDate(text, fs), date);
        // Digits without separators pass through the same splitting as in InsertDateSeparators
        // before they are read.
        QCOMPARE(MultiEditTextToDate(QStringLiteral("29022024"), fs), date);
        // An impossible day is not moved to the end of the month but gives 0, the value for no
        // date. The real day 0, December 30, 1899, therefore cannot be told from an unreadable
        // text.
        QCOMPARE(MultiEditTextToDate(QStringLiteral("31/02/2024"), fs), 0.0);
        QCOMPARE(MultiEditTextToDate(QStringLiteral("12"), fs), 0.0);
        // Only a whole-day part of 0 gives an empty text.
        QCOMPARE(MultiEditDateToText(0.5, fs), QString());
        QCOMPARE(MultiEditDateToText(1, fs), QStringLiteral("31/12/1899"));
        QCOMPARE(MultiEditDateToText(-1, fs), QStringLiteral("29/12/1899"));
    }

    void Reformat_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("result");
        // An empty box stays empty on leaving. It must not turn into 0, although an empty text
        // reads as 0.
        QTest::newRow("empty stays") << int(meInteger) << QString() << true << QString();
        QTest::newRow("string unchanged")
            << int(meString) << QStringLiteral(" a ") << true << QStringLiteral(" a ");
        QTest::newRow("url trimmed") << int(meURL) << QStringLiteral("  http://a.b/\t") << true
                                     << QStringLiteral("http://a.b/");
        QTest::newRow("email trimmed")
            << int(meEMail) << QStringLiteral(" a@b ") << true << QStringLiteral("a@b");
        QTest::newRow("integer zeros")
            << int(meInteger) << QStringLiteral("007") << true << QStringLiteral("7");
        QTest::newRow("integer plus")
            << int(meInteger) << QStringLiteral("+12") << true << QStringLiteral("12");
        // Unreadable numbers still count as readable here: they are replaced by 0 in the usual
        // format. Only a date can fail.
        QTest::newRow("integer unreadable")
            << int(meInteger) << QStringLiteral("1-2") << true << QStringLiteral("0");
        QTest::newRow("float") << int(meFloat) << QStringLiteral("1234.5") << true
                               << QStringLiteral("1,234.50");
        QTest::newRow("float unreadable")
            << int(meFloat) << QStringLiteral("--") << true << QStringLiteral("0.00");
        // The digits are split first, then the two-digit year is read and written back with four
        // digits as the format asks.
        QTest::newRow("date digits") << int(meDate) << QStringLiteral("050624") << true
                                     << QStringLiteral("05/06/2024");
        // The empty result in these two rows is only a filler, since the function returns no value
        // and nothing is compared with it.
        QTest::newRow("date short") << int(meDate) << QStringLiteral("12") << false << QString();
        QTest::newRow("date bad") << int(meDate) << QStringLiteral("99/99/9999") << false << QString();
    }
    void Reformat() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(QString, result);
        const std::optional<QString> reformatted =
            ReformatMultiEditText(TMultiEditInputType(type), text, 2, DayMonthYear(), {});
        QCOMPARE(reformatted.has_value(), readable);
        // The comparison above has already left the test if the value is missing, so the optional
        // is never dereferenced while empty.
        if (readable) QCOMPARE(*reformatted, result);
    }

    void ReenterMessage() {
        // The date for the example is passed in, so the expected text does not change with the day
        // of the test run.
        const QString message = DateReenterMessage(DayMonthYear(), Day(2025, 3, 4));
        QCOMPARE(message,
                 QStringLiteral("Please re-enter the date using the format dd/mm/yyyy\r\n"
                                "\"d\" is the day, \"M\" is the Month number and \"Y\" as the Year.\r\n"
                                "\r\n"
                                "For example, today would be entered as:  04/03/2025"));
    }

    void Steps_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("result");
        // An empty box counts from 0, so the first step gives 1 or -1.
        QTest::newRow("empty up") << int(meInteger) << QString() << int(msUp) << false << QStringLiteral("1");
        QTest::newRow("empty down") << int(meInteger) << QString() << int(msDown) << false
                                    << QStringLiteral("-1");
        // Page keys move a number by 50: 7 + 50 = 57 and 7 - 50 = -43.
        QTest::newRow("page up") << int(meInteger) << QStringLiteral("7") << int(msPageUp) << false
                                 << QStringLiteral("57");
        QTest::newRow("page down") << int(meInteger) << QStringLiteral("7") << int(msPageDown) << false
                                   << QStringLiteral("-43");
        // Adding 1 to the largest int would overflow, so the step stops at the limit and the text
        // stays the same.
        QTest::newRow("stops at max") << int(meInteger) << QStringLiteral("2147483647") << int(msUp) << false
                                      << QStringLiteral("2147483647");
        QTest::newRow("float") << int(meFloat) << QStringLiteral("1.25") << int(msUp) << false
                               << QStringLiteral("2.25");
        // An empty date is day 0, and one step up is day 1, written as December 31, 1899.
        QTest::newRow("empty date up")
            << int(meDate) << QString() << int(msUp) << false << QStringLiteral("31/12/1899");
        QTest::newRow("date down") << int(meDate) << QStringLiteral("01/03/2024") << int(msDown) << false
                                   << QStringLiteral("29/02/2024");
        // For dates the page keys move by a month. January 31 has no counterpart in February, so
        // the day is cut to 28.
        QTest::newRow("month keeps last day") << int(meDate) << QStringLiteral("31/01/2023") << int(msPageUp)
                                              << false << QStringLiteral("28/02/2023");
        QTest::newRow("month back") << int(meDate) << QStringLiteral("15/01/2023") << int(msPageDown) << false
                                    << QStringLiteral("15/12/2022");
        // Ctrl turns the month step into a year step. February 29 is cut to 28 because 2025 is not
        // a leap year.
        QTest::newRow("year") << int(meDate) << QStringLiteral("29/02/2024") << int(msPageUp) << true
                              << QStringLiteral("28/02/2025");
    }
    void Steps() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, step);
        QFETCH(bool, ctrl);
        QFETCH(QString, result);
        const std::optional<QString> stepped = StepMultiEditText(
            TMultiEditInputType(type), text, TMultiEditStep(step), ctrl, 2, DayMonthYear(), {});
        // Must come before the dereference below: without a value the test stops here.
        QVERIFY(stepped.has_value());
        QCOMPARE(*stepped, result);
    }

    void StepsIgnoreTextTypes() {
        // The text is a valid number on purpose, which shows that the type alone decides and no
        // value is returned.
        for (TMultiEditInputType type : {meString, meURL, meEMail})
            QVERIFY(!StepMultiEditText(type, QStringLiteral("5"), msUp, false, 2, DayMonthYear(), {})
                         .has_value());
    }
};

QTEST_GUILESS_MAIN(TMultiEditTextTest)
#include "tst_multiedittext.moc"
