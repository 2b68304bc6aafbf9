#include "live/soapmessages.h"

#include "platform/xmlguard.h"
#include "platform/xmltext.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace bw {

namespace {

const QString kWsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kWsdlSoapNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// How deep markup may nest inside a result or a faultstring, which are texts.
constexpr int kMaxTextDepth = 32;

// How many tokens are read between two calls of the pace.
constexpr int kTokensBetweenPaces = 4096;
// The parser gets the document a block at a time: given all of it, it would
// decode all of it in its first step, which takes a good part of a second
// for a reply of 16 MiB.
constexpr qsizetype kBlock = 64 * 1024;

// A reader over a whole document whose every token passes through next(), so
// the pace is called while it reads (every few thousand tokens, and with
// every block the parser gets); readNextStartElement() and
// skipCurrentElement() as QXmlStreamReader has them. An XmlGuard looks at
// the whole document before the parser gets any of it, and is shown every
// token the parser reads.
class Reader {
public:
    Reader(const QByteArray& bytes, const ReadPace& pace) : m_bytes(bytes), m_pace(pace) { m_guard.take(bytes); }

    QXmlStreamReader* operator->() { return &m_xml; }

    // Why the guard refused the document, before or while it was parsed
    // ("ist in Zeile 1 tiefer als 256 Ebenen verschachtelt"); empty when it did not.
    QString refusal() const { return m_guard.fault() == XmlGuard::Fault::None ? QString() : m_guard.faultText(); }

    // The next token; false at the end, on an error or a refusal.
    bool next()
    {
        if (m_guard.fault() != XmlGuard::Fault::None || m_xml.hasError() ||
            m_xml.tokenType() == QXmlStreamReader::EndDocument)
            return false;
        m_xml.readNext();
        while (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed(kBlock))
            m_xml.readNext();
        if (m_pace && ++m_tokens % kTokensBetweenPaces == 0)
            m_pace();
        if (m_xml.hasError() || m_guard.parsed(m_xml) != XmlGuard::Fault::None)
            return false;
        // Once the root element has ended, the parser takes the end of what
        // it has for the end of the document: it gets all the rest at once.
        if (m_xml.isStartElement())
            ++m_depth;
        else if (m_xml.isEndElement() && --m_depth == 0)
            feed(m_bytes.size());
        return true;
    }
    // Reads up to the next start element inside the current one (true) or
    // the current one's end (false).
    bool readNextStartElement()
    {
        while (next()) {
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
        }
        return false;
    }
    // Reads up to the end of the current element.
    void skipCurrentElement()
    {
        int depth = 1;
        while (depth > 0 && next())
            depth += m_xml.isStartElement() ? 1 : m_xml.isEndElement() ? -1 : 0;
    }
    ElementText elementText(int maxDepth) { return readElementTextBounded(m_xml, [this] { return next(); }, maxDepth, -1); }

private:
    // Gives the parser up to `most` bytes more; false when all are given.
    bool feed(qsizetype most)
    {
        if (m_fed == m_bytes.size())
            return false;
        const qsizetype size = std::min(most, m_bytes.size() - m_fed);
        m_xml.addData(m_bytes.mid(m_fed, size));
        m_fed += size;
        if (m_pace)
            m_pace();
        return true;
    }

    const QByteArray m_bytes;
    qsizetype m_fed = 0;
    XmlGuard m_guard;
    QXmlStreamReader m_xml;
    const ReadPace& m_pace;
    qint64 m_tokens = 0;
    int m_depth = 0; // open elements
};

bool is(Reader& r, const QString& ns, QLatin1StringView name)
{
    return r->namespaceUri() == ns && r->name() == name;
}

// Moves to the root element; false for a document type declaration (which the
// guard refuses before), a broken prolog or no element at all.
bool enterRoot(Reader& r)
{
    while (r.next()) {
        if (r->isDTD())
            return false;
        if (r->isStartElement())
            return true;
    }
    return false;
}

// Reads the rest of the document, so that a reply counts only when all of it is
// well-formed.
bool finish(Reader& r)
{
    while (r.next()) {
    }
    return !r->hasError();
}

// "tns:name" -> "name".
QString localPart(const QString& qualified)
{
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

struct BindingOperation {
    SoapOperation operation;
    QString style; // empty: the binding's
};

struct Binding {
    QString style = QStringLiteral("document");
    bool soap = false;
    QList<BindingOperation> operations;
};

struct Port {
    QString binding;
    QString location;
    bool found = false;
};

void readBindingOperation(Reader& r, Binding& binding)
{
    BindingOperation op;
    op.operation.name = r->attributes().value(QLatin1String("name")).toString();
    while (r.readNextStartElement()) {
        if (is(r, kWsdlSoapNs, QLatin1String("operation"))) {
            op.operation.soapAction = r->attributes().value(QLatin1String("soapAction")).toString();
            op.style = r->attributes().value(QLatin1String("style")).toString();
            r.skipCurrentElement();
        } else if (is(r, kWsdlNs, QLatin1String("input"))) {
            while (r.readNextStartElement()) {
                if (is(r, kWsdlSoapNs, QLatin1String("body"))) {
                    op.operation.encoded = r->attributes().value(QLatin1String("use")) == QLatin1String("encoded");
                    op.operation.inputNamespace = r->attributes().value(QLatin1String("namespace")).toString();
                }
                r.skipCurrentElement();
            }
        } else {
            r.skipCurrentElement();
        }
    }
    binding.operations.append(op);
}

void readBinding(Reader& r, Binding& binding)
{
    while (r.readNextStartElement()) {
        if (is(r, kWsdlSoapNs, QLatin1String("binding"))) {
            binding.soap = true;
            const QString style = r->attributes().value(QLatin1String("style")).toString();
            if (!style.isEmpty())
                binding.style = style;
            r.skipCurrentElement();
        } else if (is(r, kWsdlNs, QLatin1String("operation"))) {
            readBindingOperation(r, binding);
        } else {
            r.skipCurrentElement();
        }
    }
}

void readService(Reader& r, Port& port)
{
    while (r.readNextStartElement()) {
        if (is(r, kWsdlNs, QLatin1String("port")) && r->attributes().value(QLatin1String("name")) == kPortName &&
            !port.found) {
            port.found = true;
            port.binding = localPart(r->attributes().value(QLatin1String("binding")).toString());
            while (r.readNextStartElement()) {
                if (is(r, kWsdlSoapNs, QLatin1String("address")))
                    port.location = r->attributes().value(QLatin1String("location")).toString();
                r.skipCurrentElement();
            }
        } else {
            r.skipCurrentElement();
        }
    }
}

} // namespace

const SoapOperation* ServiceDescription::operation(const QString& name) const
{
    const auto it = operations.constFind(name);
    return it == operations.constEnd() ? nullptr : &it.value();
}

QUrl resolveEndpoint(const QUrl& wsdlUrl, const QString& location, QString* error)
{
    const QUrl given(location.trimmed(), QUrl::StrictMode);
    const QUrl endpoint = wsdlUrl.resolved(given);
    const QString scheme = endpoint.scheme().toLower();
    if (location.trimmed().isEmpty() || !given.isValid() || !endpoint.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || endpoint.host().isEmpty()) {
        *error = QStringLiteral("Die Adresse \"%1\" ist keine http- oder https-Adresse.").arg(location);
        return QUrl();
    }
    if (wsdlUrl.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https")) {
        *error = QStringLiteral("Die Adresse \"%1\" ist unverschlüsselt, die Dienstbeschreibung kam verschlüsselt.")
                     .arg(location);
        return QUrl();
    }
    return endpoint;
}

namespace {

std::optional<ServiceDescription> readDescription(Reader& r, const QUrl& wsdlUrl, QString* error)
{
    QMap<QString, Binding> bindings;
    Port port;
    if (!enterRoot(r) || !is(r, kWsdlNs, QLatin1String("definitions"))) {
        *error = QStringLiteral("Sie ist keine WSDL-Dienstbeschreibung.");
        return std::nullopt;
    }
    while (r.readNextStartElement()) {
        if (is(r, kWsdlNs, QLatin1String("binding"))) {
            const QString name = r->attributes().value(QLatin1String("name")).toString();
            Binding binding;
            readBinding(r, binding);
            if (!bindings.contains(name))
                bindings.insert(name, binding);
        } else if (is(r, kWsdlNs, QLatin1String("service")) &&
                   r->attributes().value(QLatin1String("name")) == kServiceName) {
            readService(r, port);
        } else {
            r.skipCurrentElement();
        }
    }
    if (!finish(r)) {
        *error = QStringLiteral("Sie ist kein gültiges XML.");
        return std::nullopt;
    }
    if (!port.found) {
        *error = QStringLiteral("Der Dienst \"%1\" mit dem Port \"%2\" fehlt.").arg(kServiceName, kPortName);
        return std::nullopt;
    }
    const auto binding = bindings.constFind(port.binding);
    if (binding == bindings.constEnd() || !binding->soap) {
        *error = QStringLiteral("Die SOAP-Bindung \"%1\" des Ports fehlt.").arg(port.binding);
        return std::nullopt;
    }
    ServiceDescription description;
    description.endpoint = resolveEndpoint(wsdlUrl, port.location, error);
    if (!description.endpoint.isValid())
        return std::nullopt;
    for (const BindingOperation& op : binding->operations) {
        const QString style = op.style.isEmpty() ? binding->style : op.style;
        if (style != QLatin1String("rpc")) {
            *error = QStringLiteral("Die Operation \"%1\" verlangt den Stil \"%2\"; unterstützt wird \"rpc\".")
                         .arg(op.operation.name, style);
            return std::nullopt;
        }
        if (!description.operations.contains(op.operation.name))
            description.operations.insert(op.operation.name, op.operation);
    }
    return description;
}

} // namespace

std::optional<ServiceDescription> readServiceDescription(const QByteArray& bytes, const QUrl& wsdlUrl,
                                                         QString* error, const ReadPace& pace)
{
    Reader r(bytes, pace);
    std::optional<ServiceDescription> description = readDescription(r, wsdlUrl, error);
    if (const QString refusal = r.refusal(); !refusal.isEmpty()) {
        *error = QStringLiteral("Sie %1.").arg(refusal);
        return std::nullopt;
    }
    return description;
}

QByteArray soapRequest(const SoapOperation& operation, const QList<QPair<QString, QString>>& parameters)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    w.writeNamespace(kEnvelopeNs, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(kXsdNs, QStringLiteral("xsd"));
    w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    if (operation.encoded)
        w.writeNamespace(kEncodingNs, QStringLiteral("SOAP-ENC"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    if (operation.encoded)
        w.writeAttribute(kEnvelopeNs, QStringLiteral("encodingStyle"), kEncodingNs);
    const QString ns = operation.inputNamespace.isEmpty() ? kInterfaceNamespace : operation.inputNamespace;
    w.writeNamespace(ns, QStringLiteral("NS1"));
    w.writeStartElement(ns, operation.name);
    for (const auto& [name, value] : parameters) {
        w.writeStartElement(name);
        if (operation.encoded)
            w.writeAttribute(kXsiNs, QStringLiteral("type"), QStringLiteral("xsd:string"));
        // Characters XML cannot carry are left out rather than making the
        // envelope unreadable.
        QString text;
        text.reserve(value.size());
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            if (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r')
                if (u != 0xFFFE && u != 0xFFFF)
                    text.append(c);
        }
        w.writeCharacters(text);
        w.writeEndElement();
    }
    w.writeEndDocument();
    return bytes;
}

namespace {

SoapReply readEnvelope(Reader& r)
{
    if (!enterRoot(r) || !is(r, kEnvelopeNs, QLatin1String("Envelope")))
        return {};
    SoapReply found;
    bool answered = false;
    bool bodySeen = false;
    while (r.readNextStartElement()) {
        if (bodySeen || !is(r, kEnvelopeNs, QLatin1String("Body"))) {
            r.skipCurrentElement();
            continue;
        }
        bodySeen = true;
        if (r.readNextStartElement()) {
            if (is(r, kEnvelopeNs, QLatin1String("Fault"))) {
                found.kind = SoapReply::Kind::Fault;
                answered = true;
                bool textTaken = false;
                while (r.readNextStartElement()) {
                    if (!textTaken && r->name() == QLatin1String("faultstring")) {
                        const ElementText text = r.elementText(kMaxTextDepth);
                        if (text.tooDeep)
                            return {};
                        found.text = text.text;
                        textTaken = true;
                    } else {
                        r.skipCurrentElement();
                    }
                }
            } else if (r.readNextStartElement()) {
                // The response element's first child holds the result, in
                // its place: SOAP's encoding may put it elsewhere in the body
                // and refer to it ("multiRef"), which is not followed.
                if (r->attributes().hasAttribute(QLatin1String("href")))
                    return {SoapReply::Kind::Broken, {},
                            QStringLiteral("sie gibt ihr Ergebnis als Verweis („href“) an, der hier nicht aufgelöst "
                                           "wird")};
                found.kind = SoapReply::Kind::Result;
                const ElementText text = r.elementText(kMaxTextDepth);
                if (text.tooDeep)
                    return {};
                found.text = text.text;
                answered = true;
                while (r.readNextStartElement())
                    r.skipCurrentElement();
            }
            // The rest of the body.
            while (r.readNextStartElement())
                r.skipCurrentElement();
        }
    }
    if (!finish(r) || !answered)
        return {};
    return found;
}

} // namespace

SoapReply readSoapReply(const QByteArray& bytes, const ReadPace& pace)
{
    Reader r(bytes, pace);
    const SoapReply reply = readEnvelope(r);
    if (const QString refusal = r.refusal(); !refusal.isEmpty())
        return {SoapReply::Kind::Broken, {}, QStringLiteral("sie %1").arg(refusal)};
    return reply;
}

} // namespace bw
