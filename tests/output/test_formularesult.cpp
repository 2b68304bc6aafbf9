// What kind of value a formula gives, as the sheet readers tell it to find a
// stored result that cannot be the formula's value: formulas as an .xlsx
// writes them, and BIFF tokens as LibreOffice saved them in an .xls (the
// bytes copied from its files) or a BIFF5 book holds them.
#include "output/formularesult.h"

#include <QTest>

using namespace bw;

// These declarations let QTest columns and QFETCH carry the two enum types.
Q_DECLARE_METATYPE(bw::FormulaValue)
Q_DECLARE_METATYPE(bw::StoredResult)

class TestFormulaResult : public QObject {
    Q_OBJECT

private slots:
    void fromText_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<FormulaValue>("value");
        // The formula doubles as the row's name, so a failure report names the formula.
        const auto row = [](const char* formula, FormulaValue value) {
            QTest::newRow(formula) << QString::fromUtf8(formula) << value;
        };
        using enum FormulaValue;
        // A concatenation gives text even when one side is an empty string.
        row("A2&\"\"", Text);
        row("\"abc\"", Text);
        row("\"a-b=c\"", Text);
        row("LEFT(A1,3)", Text);
        row("proper(A1)", Text);
        row("_xlfn.CONCAT(A1,\"y\")", Text);
        row("(A1&\"z\")", Text);
        // Spaces around the formula and its operators are ignored.
        row(" A1 & \"x\" ", Text);
        // & binds looser than +, so the outermost operator is the concatenation and the result is
        // text.
        row("\"x\"&1+2", Text);
        // A quoted sheet name is not taken for a text literal.
        row("'Mein Blatt'!A1&\"x\"", Text);
        row("Tabelle1[[#This Row],[Name]]&\"\"", Text);
        // The comparison is outermost, so the whole formula is yes/no although it contains a
        // concatenation.
        row("A1&B1=C1", Boolean);
        row("A1<>\"a\"", Boolean);
        row("TRUE", Boolean);
        // A unary minus always yields a number.
        row("-A1", Number);
        // Excel's plus sign leaves a text a text.
        row("+A1", Unknown);
        row("A1&+B1", Text);
        row("+A1+1", Number);
        row("(1+E1)*2", Number);
        row("50%", Number);
        row("1.5E+3", Number);
        row("1E-5", Number);
        // A bare reference, a function whose result depends on its input, and an IF whose branches
        // differ all stay Unknown.
        row("A1", Unknown);
        row("Sheet2!A1", Unknown);
        row("SUM(B1:B3)", Unknown);
        row("IF(A1=\"\",1,\"a\")", Unknown);
        // A space between operands is an intersection, not a text operation, so the kind is
        // unknown.
        row("LEFT(A1,3) B2", Unknown);
        row("#N/A", Unknown);
        row("#DIV/0!", Unknown);
        row("A1:A3 B2:B5", Unknown);
        row("{1,2}", Unknown);
        row("A1,B1", Unknown);
        // An unclosed text literal or an empty formula yields Unknown, not Text.
        row("\"nicht geschlossen", Unknown);
        row("", Unknown);
    }
    void fromText()
    {
        QFETCH(QString, formula);
        QFETCH(FormulaValue, value);
        QCOMPARE(formulaValueOfText(formula), value);
    }

    void fromTokens_data()
    {
        QTest::addColumn<QByteArray>("tokens");
        // The flag selects BIFF8 reading; false reads the tokens as BIFF5.
        QTest::addColumn<bool>("biff8");
        QTest::addColumn<FormulaValue>("value");
        using enum FormulaValue;
        const auto row = [](const char* name, const char* hex, bool biff8, FormulaValue value) {
            // QByteArray::fromHex skips the spaces, so they only group the bytes for reading.
            QTest::newRow(name) << QByteArray::fromHex(hex) << biff8 << value;
        };
        row("LEFT(A1,3)", "44000000c01e0300420273 00", true, Text);
        row("CONCATENATE(A1,\"x\")", "44000000c0170100784202 5001", true, Text);
        row("UPPER(A1)", "44000000c0417100", true, Text);
        row("(A1&\"z\")", "44000000c01701007a0815", true, Text);
        row("A1 & \"x\", with spaces", "44000000c019400001170100781940000108", true, Text);
        row("\"abc\"", "1703 00616263", true, Text);
        row("\"ab\" in UTF-16", "170201610062 00", true, Text);
        row("A1=1", "44000000c01e01000b", true, Boolean);
        row("TRUE", "1d01", true, Boolean);
        row("-A1", "44000000c013", true, Number);
        row("+A1", "44000000c012", true, Unknown);
        row("50%", "1e320014", true, Number);
        row("SUM(B1:B3), by its attribute", "250000020001c001c0191000 00", true, Number);
        row("ROUND(1.25,1)", "1fcdccccccccccf43f1e0100411b00", true, Unknown);
        row("IF(A1=\"\",1,\"a\")", "44000000c01700000b190207001e010019080b0017010061190803004203 0100", true, Unknown);
        row("CONCAT, a function of another book", "23010000002400 00 00c04202ff00", true, Unknown);
        row("A1", "44000000c0", true, Unknown);
        // Malformed token streams, whether too short, followed by stray bytes or holding an
        // unknown token, yield Unknown instead of failing.
        row("cut short", "4400", true, Unknown);
        row("longer than its tokens", "1e0100ff", true, Unknown);
        row("an unknown token", "18ff", true, Unknown);
        // BIFF5: a reference in three bytes, a text in the code page's.
        row("C2&\"\" in BIFF5", "4401c0021700 08", false, Text);
        row("a name of 14 bytes in BIFF5", "23" "0100000000000000000000000000" "170178 08", false, Text);
    }
    void fromTokens()
    {
        QFETCH(QByteArray, tokens);
        QFETCH(bool, biff8);
        QFETCH(FormulaValue, value);
        const FormulaTokens read = formulaValueOfTokens(tokens, biff8);
        QCOMPARE(read.value, value);
        // Ordinary formulas never name a first cell.
        QVERIFY(!read.sharedWith);
    }

    // A shared or array formula names its first cell.
    void sharedFormula()
    {
        // The row and column of the first cell come back in sharedWith, here {2, 3}, and the kind
        // stays Unknown.
        const FormulaTokens read = formulaValueOfTokens(QByteArray::fromHex("0102000300"), true);
        QCOMPARE(read.value, FormulaValue::Unknown);
        QVERIFY(read.sharedWith == (std::pair<quint16, quint16>{2, 3}));
        // With more tokens after the first one, the formula is not taken as shared.
        QVERIFY(!formulaValueOfTokens(QByteArray::fromHex("01020003001e0100"), true).sharedWith);
    }

    void fits_data()
    {
        QTest::addColumn<FormulaValue>("value");
        QTest::addColumn<StoredResult>("stored");
        QTest::addColumn<bool>("fits");
        using enum FormulaValue;
        // Known kinds fit only a stored result of their own kind, except that an error result fits
        // any kind.
        QTest::newRow("a text as a text") << Text << StoredResult::Text << true;
        QTest::newRow("a text as a number") << Text << StoredResult::Number << false;
        QTest::newRow("a text as yes/no") << Text << StoredResult::Boolean << false;
        QTest::newRow("a number as a text") << Number << StoredResult::Text << false;
        QTest::newRow("yes/no as a number") << Boolean << StoredResult::Number << false;
        QTest::newRow("any kind as an error") << Text << StoredResult::Error << true;
        // Unknown fits any stored value, but a missing result fits no kind at all.
        QTest::newRow("an unknown kind as a number") << Unknown << StoredResult::Number << true;
        QTest::newRow("no result at all") << Unknown << StoredResult::None << false;
    }
    void fits()
    {
        QFETCH(FormulaValue, value);
        QFETCH(StoredResult, stored);
        QFETCH(bool, fits);
        QCOMPARE(storedResultFits(value, stored), fits);
    }
};

// No GUI is needed, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TestFormulaResult)
#include "test_formularesult.moc"
