// The look at outside XML before it is parsed: where a document passes the
// bounds on depth, attributes and namespace declarations, whatever the
// encoding and however the bytes are cut into blocks, and what it refuses
// outright. A document the guard lets pass is read by QXmlStreamReader to its
// end without error, so each case is XML the parser takes.
#include "platform/xmlguard.h"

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
                 QStringLiteral("ist in der Zeichenkodierung „ebcdic-de“ geschrieben, die hier nicht gelesen wird"));
    }
};

QTEST_GUILESS_MAIN(TestXmlGuard)
#include "test_xmlguard.moc"
