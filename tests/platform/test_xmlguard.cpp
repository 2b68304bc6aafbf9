// The look at outside XML before it is parsed: where a document passes the
// bounds on depth, attributes, namespace declarations and the size of a
// token, whatever the encoding and however the bytes are cut into blocks, and
// what it refuses outright. A document the guard lets pass is read by
// QXmlStreamReader to its end without error, so each case is XML the parser
// takes; and whatever the guard lets pass, the parser reads within its bounds.
#include "platform/xmlguard.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>
#include <QXmlStreamReader>

using namespace bw;

Q_DECLARE_METATYPE(bw::XmlGuard::Fault)

namespace {

using Fault = XmlGuard::Fault;

// `depth` elements <a>, each opened with `open`.
QByteArray nestedTo(int depth, const QByteArray& open = "<a>")
{
    return open.repeated(depth) + QByteArray("</a>").repeated(depth);
}

QByteArray attributes(int count, const char* name = "a")
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += ' ' + QByteArray(name) + QByteArray::number(i) + "=\"v\"";
    return text;
}

QByteArray encoded(const QByteArray& utf8, QStringConverter::Encoding encoding, bool mark)
{
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(QString::fromUtf8(utf8));
}

QByteArray declaration(const char* encoding)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>";
}

// What the parser read of a document, counted apart from the guard: the most
// open elements, attributes of one element (namespace declarations
// included) and namespace declarations in force at once, up to where it
// stopped.
struct ParsedCounts {
    int depth = 0;
    qsizetype attributes = 0;
    int namespaces = 0;
};

ParsedCounts parsedCounts(const QByteArray& xml)
{
    ParsedCounts most;
    std::vector<int> open;
    int inForce = 0;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const int declared = int(reader.namespaceDeclarations().size());
            open.push_back(declared);
            inForce += declared;
            most.depth = std::max(most.depth, int(open.size()));
            most.attributes = std::max(most.attributes, reader.attributes().size() + declared);
            most.namespaces = std::max(most.namespaces, inForce);
        } else if (reader.isEndElement() && !open.empty()) {
            inForce -= open.back();
            open.pop_back();
        }
    }
    return most;
}

// A document near the bounds in a random shape: elements nested about
// kMaxXmlDepth deep, one element with about kMaxXmlAttributes attributes,
// namespaces declared on two levels, markup inside values, comments, sections
// and instructions; in UTF-8, UTF-16 or UTF-32 of either byte order, with a
// byte order mark or without, declared as any of them or not at all, the
// declaration perhaps in another encoding than the rest.
QByteArray randomDocument(QRandomGenerator& random)
{
    const auto near = [&](int bound) { return bound - 3 + int(random.bounded(7)); };
    const int depth = random.bounded(2) ? near(kMaxXmlDepth) : int(random.bounded(20));
    const int wide = random.bounded(2) ? near(kMaxXmlAttributes) : int(random.bounded(5));
    const int outer = int(random.bounded(kMaxXmlNamespaces));
    const int inner = random.bounded(2) ? near(kMaxXmlNamespaces) - outer : int(random.bounded(5));
    const int wideAt = int(random.bounded(std::max(depth, 1)));
    QByteArray body = "<r" + attributes(outer, "xmlns:p") + ">";
    static const QByteArray kExtras[] = {"<!-- <a> -->", "<![CDATA[<a b='>'>]]>", "<?pi <a>?>", "\n", "t&amp;x",
                                         "<e v=\"/>\" w='\"'/>"};
    for (int level = 0; level < depth; ++level) {
        body += "<a";
        if (level == wideAt)
            body += attributes(wide) + attributes(inner, "xmlns:q");
        body += ">" + kExtras[random.bounded(6)];
    }
    body += QByteArray("</a>").repeated(depth) + "</r>";

    static const char* const kNames[] = {"utf-8", "utf-16", "utf-16le", "utf-16be", "utf-32", "utf-32le", "utf-32be",
                                         "iso-8859-1"};
    static const QStringConverter::Encoding kEncodings[] = {QStringConverter::Utf8, QStringConverter::Utf16LE,
                                                            QStringConverter::Utf16BE, QStringConverter::Utf32LE,
                                                            QStringConverter::Utf32BE};
    static const char* const kGeneric[] = {"utf-8", "utf-16", "utf-16", "utf-32", "utf-32"};
    static const int kOtherOrder[] = {0, 2, 1, 4, 3};
    const bool mark = random.bounded(2);
    const int first = int(random.bounded(5));
    if (random.bounded(4) == 0)
        return encoded(body, kEncodings[first], mark);
    // Often the declaration names the first encoding without its byte order
    // and the rest comes in the other one, or in any encoding.
    const int rest = random.bounded(3) == 0   ? kOtherOrder[first]
                     : random.bounded(3) == 0 ? int(random.bounded(5))
                                              : first;
    const char* name = random.bounded(2) ? kGeneric[first] : kNames[random.bounded(8)];
    return encoded(declaration(name), kEncodings[first], mark) + encoded(body, kEncodings[rest], false);
}

} // namespace

class TestXmlGuard : public QObject {
    Q_OBJECT

private slots:
    void bounds_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Fault>("fault");
        const QByteArray wide = "<r" + attributes(kMaxXmlAttributes) + "/>";
        QTest::newRow("256 levels") << nestedTo(kMaxXmlDepth) << Fault::None;
        QTest::newRow("257 levels") << nestedTo(kMaxXmlDepth + 1) << Fault::TooDeep;
        QTest::newRow("257 levels, values holding \"/>\"")
            << nestedTo(kMaxXmlDepth + 1, "<a b=\"/>\" c='\"/>'>") << Fault::TooDeep;
        QTest::newRow("empty elements side by side")
            << "<r>" + QByteArray("<a/><b x='1'/>").repeated(1000) + "</r>" << Fault::None;
        QTest::newRow("markup in comments, sections and instructions")
            << "<?xml version=\"1.0\"?><r><!--" + QByteArray("<a>").repeated(300) + "--><![CDATA[" +
                   QByteArray("<a>").repeated(300) + "]]><?pi " + QByteArray("<a b=''>").repeated(300) + "?></r>"
            << Fault::None;
        QTest::newRow("256 attributes") << wide << Fault::None;
        QTest::newRow("257 attributes") << "<r" + attributes(kMaxXmlAttributes + 1) + "/>" << Fault::TooManyAttributes;
        QTest::newRow("namespaces declared on siblings")
            << "<r>" + QByteArray("<a" + attributes(200, "xmlns:p") + "/>").repeated(3) + "</r>" << Fault::None;
        QTest::newRow("namespaces declared on nested elements")
            << "<r" + attributes(200, "xmlns:p") + "><a" + attributes(57, "xmlns:q") + "/></r>"
            << Fault::TooManyNamespaces;
        QTest::newRow("names that only begin like a declaration")
            << "<r" + attributes(200, "xmlnsp") + "><a" + attributes(200, "xmlnsq") + "/></r>" << Fault::None;
        QTest::newRow("a document type declaration") << QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>")
                                                     << Fault::DocumentType;
        QTest::newRow("UTF-16 with its mark, 257 attributes")
            << encoded("<r" + attributes(kMaxXmlAttributes + 1) + "/>", QStringConverter::Utf16LE, true)
            << Fault::TooManyAttributes;
        QTest::newRow("UTF-16BE without a mark, 257 levels")
            << encoded(nestedTo(kMaxXmlDepth + 1), QStringConverter::Utf16BE, false) << Fault::TooDeep;
        QTest::newRow("UTF-32 with its mark, 257 levels")
            << encoded(nestedTo(kMaxXmlDepth + 1), QStringConverter::Utf32LE, true) << Fault::TooDeep;
        QTest::newRow("UTF-16 declared so, 256 levels")
            << encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + nestedTo(kMaxXmlDepth), QStringConverter::Utf16LE,
                       true)
            << Fault::None;
        // Without a mark the parser reads "UTF-16" in the machine's byte
        // order: here the declaration in UTF-16BE, the rest in UTF-16LE,
        // which the parser reads as 300 levels.
        QTest::newRow("UTF-16BE without a mark, declared UTF-16, the rest in UTF-16LE")
            << encoded(declaration("utf-16"), QStringConverter::Utf16BE, false) +
                   encoded(nestedTo(300), QStringConverter::Utf16LE, false)
            << Fault::Encoding;
        QTest::newRow("UTF-16LE without a mark, declared UTF-16")
            << encoded(declaration("UTF-16") + "<r/>", QStringConverter::Utf16LE, false) << Fault::Encoding;
        QTest::newRow("UTF-32BE without a mark, declared UTF-32")
            << encoded(declaration("utf-32") + "<r/>", QStringConverter::Utf32BE, false) << Fault::Encoding;
        QTest::newRow("UTF-16BE without a mark, declared UTF-16BE")
            << encoded(declaration("UTF-16BE") + nestedTo(kMaxXmlDepth), QStringConverter::Utf16BE, false)
            << Fault::None;
        QTest::newRow("UTF-16BE with its mark, declared UTF-16")
            << encoded(declaration("utf-16") + nestedTo(kMaxXmlDepth), QStringConverter::Utf16BE, true) << Fault::None;
        QTest::newRow("UTF-32BE with its mark, declared UTF-32")
            << encoded(declaration("utf-32") + "<r/>", QStringConverter::Utf32BE, true) << Fault::None;
        // A token is counted in bytes as they come, up to its end.
        const QByteArray mebibyte(kMaxXmlToken, 'x');
        QTest::newRow("a text of 1 MiB") << "<r>" + mebibyte + "</r>" << Fault::None;
        QTest::newRow("a text of 1 MiB and a byte") << "<r>y" + mebibyte + "</r>" << Fault::TokenTooLarge;
        QTest::newRow("a tag of 1 MiB and a byte, in its values")
            << "<r a='" + mebibyte.left(kMaxXmlToken / 2) + "' b=\"" + mebibyte.left(kMaxXmlToken / 2) + "\"/>"
            << Fault::TokenTooLarge;
        QTest::newRow("a comment of 1 MiB and a byte") << "<r><!--" + mebibyte + "--></r>" << Fault::TokenTooLarge;
        QTest::newRow("UTF-16, a text of 1 MiB and two bytes")
            << encoded("<r>y" + mebibyte.left(kMaxXmlToken / 2) + "</r>", QStringConverter::Utf16LE, true)
            << Fault::TokenTooLarge;
        QTest::newRow("ISO-8859-1 declared") << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><r>M\xfc</r>")
                                             << Fault::None;
        QTest::newRow("UTF-16 declared in single bytes")
            << QByteArray("<?xml version='1.0' encoding='UTF-16'?>") + encoded("<r/>", QStringConverter::Utf16LE, false)
            << Fault::Encoding;
        QTest::newRow("UTF-8 declared in UTF-16")
            << encoded("<?xml version='1.0' encoding='UTF-8'?><r/>", QStringConverter::Utf16LE, true) << Fault::Encoding;
        QTest::newRow("a declaration without end")
            << "<?xml version='1.0'" + QByteArray(2000, ' ') + "encoding='UTF-16'?><r/>" << Fault::Encoding;
    }
    void bounds()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Fault, fault);
        // Whole, and cut into pieces of every size up to a unit of UTF-32 and beyond.
        for (const qsizetype piece : {xml.size(), qsizetype(1), qsizetype(3), qsizetype(5), qsizetype(4096)}) {
            XmlGuard guard;
            for (qsizetype at = 0; at < xml.size(); at += piece)
                guard.take(QByteArrayView(xml.constData() + at, std::min(piece, xml.size() - at)));
            QCOMPARE(guard.fault(), fault);
        }
        if (fault == Fault::None) {
            QXmlStreamReader reader(xml);
            while (!reader.atEnd())
                reader.readNext();
            QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        }
    }

    // Should the guard and the parser ever read a document differently, the
    // parser's count stops the reading at the same bounds: here the parser
    // reads what the guard never saw, and the guard counts it as it is read.
    void parserCountedToo_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("256 levels") << nestedTo(kMaxXmlDepth) << Fault::None << QString();
        QTest::newRow("257 levels") << "<r>\n" + nestedTo(kMaxXmlDepth) << Fault::TooDeep
                                    << QStringLiteral("ist in Zeile 2 tiefer als 256 Ebenen verschachtelt");
        QTest::newRow("257 attributes with their declarations")
            << "<r" + attributes(250) + attributes(7, "xmlns:p") + "/>" << Fault::TooManyAttributes
            << QStringLiteral("hat in Zeile 1 ein Element mit mehr als 256 Attributen");
        QTest::newRow("namespaces declared on nested elements")
            << "<r" + attributes(200, "xmlns:p") + "><a" + attributes(57, "xmlns:q") + "/></r>"
            << Fault::TooManyNamespaces << QStringLiteral("erklärt in Zeile 1 mehr als 256 Namensräume zugleich");
    }
    void parserCountedToo()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Fault, fault);
        XmlGuard guard;
        QXmlStreamReader reader(xml);
        Fault found = Fault::None;
        while (!reader.atEnd() && found == Fault::None) {
            reader.readNext();
            found = guard.parsed(reader);
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(found, fault);
        QTEST(guard.faultText(), "text");
        if (fault != Fault::None)
            QVERIFY(!reader.atEnd()); // stopped at the element, not at the end
    }

    // Whatever the guard lets pass, whole or in pieces, the parser reads
    // within the guard's bounds, counted apart from both: documents of random
    // shapes near the bounds, in every encoding, declared rightly or wrongly.
    void guardedDocumentsParseWithinBounds()
    {
        QRandomGenerator random(8400);
        int passed = 0;
        for (int i = 0; i < 1000; ++i) {
            const QByteArray xml = randomDocument(random);
            XmlGuard whole;
            whole.take(xml);
            XmlGuard pieces;
            for (qsizetype at = 0; at < xml.size();) {
                const qsizetype piece = std::min<qsizetype>(1 + random.bounded(7), xml.size() - at);
                pieces.take(QByteArrayView(xml.constData() + at, piece));
                at += piece;
            }
            QCOMPARE(pieces.fault(), whole.fault());
            if (whole.fault() != Fault::None)
                continue;
            ++passed;
            const ParsedCounts counts = parsedCounts(xml);
            QVERIFY2(counts.depth <= kMaxXmlDepth && counts.attributes <= kMaxXmlAttributes &&
                         counts.namespaces <= kMaxXmlNamespaces,
                     qPrintable(QStringLiteral("document %1: %2 levels, %3 attributes, %4 namespaces")
                                    .arg(i)
                                    .arg(counts.depth)
                                    .arg(counts.attributes)
                                    .arg(counts.namespaces)));
            // The readers' own count never stops a document the guard passed.
            QXmlStreamReader reader(xml);
            while (!reader.atEnd() && !reader.hasError()) {
                reader.readNext();
                QCOMPARE(whole.parsed(reader), Fault::None);
            }
        }
        // Enough of them pass to tell something.
        QVERIFY2(passed > 200, qPrintable(QString::number(passed)));
    }

    // The fault as the readers tell it, with the line where it lies.
    void faultText()
    {
        XmlGuard guard;
        guard.take("<r>\n<a>\n" + nestedTo(kMaxXmlDepth));
        QCOMPARE(guard.faultText(), QStringLiteral("ist in Zeile 3 tiefer als 256 Ebenen verschachtelt"));
        XmlGuard wide;
        wide.take("<r" + attributes(300) + "/>");
        QCOMPARE(wide.faultText(), QStringLiteral("hat in Zeile 1 ein Element mit mehr als 256 Attributen"));
        XmlGuard foreign;
        foreign.take("<?xml version=\"1.0\" encoding=\"EBCDIC-DE\"?><r/>");
        QCOMPARE(foreign.faultText(),
                 QStringLiteral("ist in der nicht unterstützten Zeichenkodierung „ebcdic-de“ geschrieben"));
        // A declaration that names an encoding read here, not the one written.
        XmlGuard utf16;
        const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>");
        utf16.take(QByteArray("\xff\xfe") +
                   QByteArray(reinterpret_cast<const char*>(declared.utf16()), declared.size() * 2));
        QCOMPARE(utf16.faultText(), QStringLiteral("nennt die Zeichenkodierung „utf-8“, ist aber in UTF-16LE geschrieben"));
        XmlGuard bytes;
        bytes.take("<?xml version=\"1.0\" encoding=\"utf-32\"?><r/>");
        QCOMPARE(bytes.faultText(), QStringLiteral("nennt die Zeichenkodierung „utf-32“, ist aber nicht in ihr geschrieben"));
    }
};

QTEST_GUILESS_MAIN(TestXmlGuard)
#include "test_xmlguard.moc"
