/*
 * Runs a local HTTP server that plays a SOAP service for tests of a client. Each accepted socket
 * gets its own buffer: readRequest gathers bytes until the headers and the Content-Length body are
 * complete, and handle then routes the request. GETs of the two description paths get a generated
 * WSDL, and POSTs to the two endpoints go to handleCall. handleCall parses the envelope, checks
 * SOAPAction and Content-Type, records the Call, and answers from the operation's script queue,
 * the responder, or a fault. send turns each Answer kind into a proper, broken, slow or endless
 * reply, and CancelWhenFinished runs an action once when an event finishes a POST exchange.
 */
#include "fakeliveservice.h"

#include <memory>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace bw::test {

namespace {

// These are compared by exact string equality against parsed namespace URIs and attribute values
// in handleCall, so a client must send them unchanged.
const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kEncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kXsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kInterfaceNs = QStringLiteral("urn:ServerInfoIntf-IServerInfo");

// Matched byte for byte against the request target, so a query string or trailing slash falls
// through to the 404 branch.
const QByteArray kEncodedDescription = "/Webservice/XML/IServerInfo25.xml";
const QByteArray kLiteralDescription = "/Literal/XML/IServerInfo25.xml";
const QByteArray kEncodedEndpoint = "/Webservice/soap/IServerInfo";
const QByteArray kLiteralEndpoint = "/lit/services/ServerInfo";

// The operations of IServerInfo with their parameters, in order.
const QList<QPair<QString, QStringList>>& operationList()
{
    // Built on first use and shared by every description call; the parameter order here becomes
    // the part order of each Request message.
    static const QList<QPair<QString, QStringList>> list{
        {QStringLiteral("CheckLogIn"), {QStringLiteral("Group"), QStringLiteral("Email"), QStringLiteral("Password")}},
        {QStringLiteral("GetAllGroups"), {}},
        {QStringLiteral("GetAnmeldung"), {QStringLiteral("TurnierID"), QStringLiteral("Code")}},
        {QStringLiteral("GetKlassen"), {QStringLiteral("TurnierID")}},
        {QStringLiteral("SetLokalPlayer"), {QStringLiteral("PlayerString")}},
        {QStringLiteral("SetKlasse"), {QStringLiteral("KlassenString")}},
        {QStringLiteral("ResultPublish"), {QStringLiteral("PublishString")}},
    };
    return list;
}

// The header that handleCall expects and the soapAction attribute of the used binding in
// description both come from here, so the two agree. For example, Encoded with "GetKlassen" gives
// the urn prefix, then '#', then "GetKlassen".
QString soapAction(FakeLiveService::Binding binding, const QString& operation)
{
    return binding == FakeLiveService::Binding::Encoded ? QStringLiteral("urn:ServerInfoIntf-IServerInfo#") + operation
                                                        : QStringLiteral("http://fake.invalid/actions/") + operation;
}

// Content-Length counts the bytes of body, so callers pass already encoded bytes; every response
// built here asks the client to close.
QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Opens Envelope and Body and lets the callback write the payload; writeEndDocument closes every
// element still open, so callbacks may leave their own elements open, as Fault and
// responseEnvelope do.
QByteArray envelope(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    w.writeNamespace(kEnvelopeNs, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(kXsiNs, QStringLiteral("xsi"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    body(w);
    w.writeEndDocument();
    return bytes;
}

} // namespace

// Linear search: with a duplicate name the first value wins, and an absent name yields a
// default-constructed QString.
QString FakeLiveService::Call::value(const QString& name) const
{
    for (const auto& [n, v] : parameters)
        if (n == name)
            return v;
    return QString();
}

// Names come in the order they appeared in the request body, duplicates included.
QStringList FakeLiveService::Call::names() const
{
    QStringList list;
    for (const auto& p : parameters)
        list << p.first;
    return list;
}

// The server is a child of the service, so it is deleted with it.
FakeLiveService::FakeLiveService(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several sockets, so the pending queue is drained
        // completely.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            m_buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            // The buffer entry is dropped and the socket deleted later because it is still
            // emitting; timers created in send are children of the socket and go with it.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeLiveService::~FakeLiveService() = default;

bool FakeLiveService::start(quint16 port)
{
    // Binds to loopback only and returns false if listening fails; with port 0 the system picks a
    // port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeLiveService::port() const
{
    return m_server->serverPort();
}

QString FakeLiveService::baseUrl(Binding binding) const
{
    // Only the first path segment is given; for example, port 8080 with Literal gives the loopback
    // address, port 8080 and the segment Literal.
    return QStringLiteral("http://127.0.0.1:%1/%2")
        .arg(port())
        .arg(binding == Binding::Encoded ? QStringLiteral("Webservice") : QStringLiteral("Literal"));
}

void FakeLiveService::script(const QString& operation, const Answer& answer)
{
    // Answers queue per operation name in FIFO order; each matching call consumes one, and once
    // the queue is empty handleCall falls back to the responder.
    m_script[operation].append(answer);
}

QStringList FakeLiveService::operations() const
{
    // Operation names of recorded calls in arrival order; calls rejected with a problem never
    // reach m_calls.
    QStringList list;
    for (const Call& c : m_calls)
        list << c.operation;
    return list;
}

void FakeLiveService::clearRecords()
{
    // Resets only what tests inspect; scripted answers, the description script and the responder
    // stay.
    m_calls.clear();
    m_problems.clear();
    m_descriptionFetches = 0;
}

void FakeLiveService::readRequest(QTcpSocket* socket)
{
    // Called on each readyRead, so data accumulates across calls until one request is complete.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // Without the blank line the headers are still incomplete; wait for more data.
    if (headerEnd < 0)
        return;
    // Split on LF only; trimming each part removes the trailing CR.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    QHash<QByteArray, QByteArray> headers;
    // Index 0 is the request line. Lines without a colon, or starting with one, are skipped; names
    // are lowercased, so lookups use lowercase keys, and a repeated header keeps its last value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // A missing header means no body; a non-numeric value parses as 0.
    const qsizetype length = headers.value("content-length", "0").toLongLong();
    // For example, headerEnd 100 and length 50 need 154 buffered bytes before the request is
    // handled.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    // Any bytes past this body are dropped along with the rest of the buffer.
    buffer.clear();
    // Fewer than two tokens leave no method and path; this is checked only after the whole body
    // has arrived.
    if (requestLine.size() < 2) {
        m_problems << QStringLiteral("unlesbare Anfragezeile");
        socket->disconnectFromHost();
        return;
    }
    handle(socket, requestLine.at(0), requestLine.at(1), headers, body);
}

void FakeLiveService::handle(QTcpSocket* socket, const QByteArray& method, const QByteArray& path,
                             const QHash<QByteArray, QByteArray>& headers, const QByteArray& body)
{
    if (method == "GET" && (path == kEncodedDescription || path == kLiteralDescription)) {
        // Every fetch is counted, scripted or not.
        ++m_descriptionFetches;
        if (!m_descriptionScript.isEmpty()) {
            // Scripted description answers are used first; the empty operation makes a Text answer
            // go out verbatim instead of being wrapped.
            send(socket, m_descriptionScript.takeFirst(), QString());
            return;
        }
        const Binding binding = path == kEncodedDescription ? Binding::Encoded : Binding::Literal;
        socket->write(httpResponse(200, "OK", "text/xml; charset=utf-8", description(binding)));
        socket->disconnectFromHost();
        return;
    }
    // Only POST reaches the endpoints; a GET of an endpoint path gets the 404 below.
    if (method == "POST" && (path == kEncodedEndpoint || path == kLiteralEndpoint)) {
        handleCall(socket, path == kEncodedEndpoint ? Binding::Encoded : Binding::Literal, headers, body);
        return;
    }
    m_problems << QStringLiteral("%1 %2: unbekannte Adresse").arg(QString::fromLatin1(method), QString::fromLatin1(path));
    socket->write(httpResponse(404, "Not Found", "text/plain", "not found"));
    socket->disconnectFromHost();
}

void FakeLiveService::handleCall(QTcpSocket* socket, Binding binding, const QHash<QByteArray, QByteArray>& headers,
                                 const QByteArray& body)
{
    Call call;
    call.binding = binding;
    QXmlStreamReader r(body);
    QString problem;
    // Starts true and is cleared by any parameter without the expected type attribute.
    bool allTyped = true;
    // Short-circuit order matters: each readNextStartElement advances the reader, so the second
    // one moves onto Body. The namespace of Body itself is not checked.
    if (!r.readNextStartElement() || r.name() != QLatin1String("Envelope") || r.namespaceUri() != kEnvelopeNs ||
        !r.readNextStartElement() || r.name() != QLatin1String("Body")) {
        problem = QStringLiteral("kein SOAP-Umschlag");
    } else {
        // The reader sits on Body here, so the attribute is read from Body; true only when it
        // equals the encoding URI exactly.
        call.encodingStyle = r.attributes().value(kEnvelopeNs, QLatin1String("encodingStyle")) == kEncodingNs;
        // The first child of Body names the operation whatever its namespace; a wrong namespace is
        // only recorded as a problem.
        if (r.readNextStartElement()) {
            call.operation = r.name().toString();
            if (r.namespaceUri() != kInterfaceNs)
                problem = QStringLiteral("Namensraum %1").arg(r.namespaceUri().toString());
            // Each child is one parameter; readElementText consumes through the end tag, so the
            // next call finds the next sibling, and the loop ends at the operation's end tag. A
            // nested element inside a parameter makes readElementText raise a reader error.
            while (r.readNextStartElement()) {
                // Compares the literal text "xsd:string", so another prefix fails even if it is
                // bound to the same namespace.
                allTyped = allTyped && r.attributes().value(kXsiNs, QLatin1String("type")) == QLatin1String("xsd:string");
                const QString name = r.name().toString();
                call.parameters.append({name, r.readElementText()});
            }
        }
    }
    // A reader error replaces any earlier problem text.
    if (r.hasError())
        problem = QStringLiteral("XML-Fehler: ") + r.errorString();
    // A call without parameters never counts as typed, so GetAllGroups always has typed false.
    call.typed = allTyped && !call.parameters.isEmpty();

    // The expected header value includes the surrounding double quotes.
    const QString expectedAction = QLatin1Char('"') + soapAction(binding, call.operation) + QLatin1Char('"');
    // Each later check overwrites problem, so only the last failing check is reported; a missing
    // header compares as empty.
    if (QString::fromUtf8(headers.value("soapaction")) != expectedAction)
        problem = QStringLiteral("SOAPAction %1 statt %2").arg(QString::fromUtf8(headers.value("soapaction")), expectedAction);
    // The whole value is compared case-insensitively, so extra spaces or another charset count as
    // a mismatch.
    if (headers.value("content-type").toLower() != "text/xml; charset=utf-8")
        problem = QStringLiteral("Content-Type %1").arg(QString::fromUtf8(headers.value("content-type")));
    // A rejected call is not recorded, onCall is not invoked, and no scripted answer is consumed.
    if (!problem.isEmpty()) {
        m_problems << call.operation + QStringLiteral(": ") + problem;
        send(socket, Answer::fault(problem), call.operation);
        return;
    }

    // Recorded before onCall, so the callback already sees this call in operations().
    m_calls.append(call);
    if (onCall)
        onCall(call);
    // operator[] inserts an empty queue for an unscripted operation, which then falls through to
    // the responder.
    QList<Answer>& queue = m_script[call.operation];
    if (!queue.isEmpty()) {
        send(socket, queue.takeFirst(), call.operation);
    } else if (m_responder) {
        send(socket, m_responder(call), call.operation);
    } else {
        m_problems << call.operation + QStringLiteral(": unerwarteter Aufruf");
        send(socket, Answer::fault(QStringLiteral("unerwarteter Aufruf")), call.operation);
    }
}

void FakeLiveService::send(QTcpSocket* socket, const Answer& answer, const QString& operation)
{
    switch (answer.kind) {
    case Answer::Kind::Text:
        // A description scripted as text is served as it is.
        socket->write(httpResponse(200, "OK", "text/xml; charset=utf-8",
                                   operation.isEmpty() ? answer.text.toUtf8() : responseEnvelope(operation, answer.text)));
        break;
    case Answer::Kind::Raw:
        // Sent unwrapped and Latin-1 encoded, unlike the UTF-8 of Text.
        socket->write(httpResponse(200, "OK", "text/xml; charset=utf-8", answer.text.toLatin1()));
        break;
    case Answer::Kind::Close:
        // Drops the connection at once with no response, and returns before the graceful close
        // below.
        socket->abort();
        return;
    // Headers go out at once, then one body byte per timer tick, answer.bytes milliseconds apart;
    // a 1000-byte body at 10 ms takes about ten seconds.
    case Answer::Kind::Drip: {
        const QByteArray response = httpResponse(200, "OK", "text/xml; charset=utf-8",
                                                 responseEnvelope(operation, answer.text));
        // Adding 4 skips the blank line, so bodyStart is the first body byte.
        const qsizetype bodyStart = response.indexOf("\r\n\r\n") + 4;
        socket->write(response.left(bodyStart));
        auto* timer = new QTimer(socket);
        // The counter is shared because the lambda's captured copies are const; the timer is a
        // child of the socket and the socket is the connection context, so both stop with it.
        auto sent = std::make_shared<qsizetype>(bodyStart);
        connect(timer, &QTimer::timeout, socket, [socket, timer, response, sent] {
            socket->write(response.mid((*sent)++, 1));
            if (*sent >= response.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(int(answer.bytes));
        return;
    }
    case Answer::Kind::Redirect:
        // answer.bytes serves as the status code and answer.text as the Location.
        socket->write("HTTP/1.1 " + QByteArray::number(answer.bytes) + " Moved\r\nLocation: " + answer.text.toUtf8() +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        break;
    case Answer::Kind::Fault: {
        // A SOAP fault with unqualified faultcode and faultstring, sent with HTTP status 500.
        const QByteArray body = envelope([&](QXmlStreamWriter& w) {
            w.writeStartElement(kEnvelopeNs, QStringLiteral("Fault"));
            w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("SOAP-ENV:Server"));
            w.writeTextElement(QStringLiteral("faultstring"), answer.text);
        });
        socket->write(httpResponse(500, "Internal Server Error", "text/xml; charset=utf-8", body));
        break;
    }
    case Answer::Kind::Http500:
        socket->write(httpResponse(500, "Internal Server Error", "text/html",
                                   "<html><body><h1>Internal Server Error</h1></body></html>"));
        break;
    case Answer::Kind::Garbage:
        socket->write(httpResponse(200, "OK", "text/xml; charset=utf-8", "Das ist kein XML <<< &&&"));
        break;
    case Answer::Kind::TooLarge:
        // Without a length: the client learns the size only while it reads.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n\r\n");
        socket->write(QByteArray(answer.bytes, 'x'));
        break;
    case Answer::Kind::LoginRequired:
        socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Courtcast\"\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
        break;
    case Answer::Kind::HeaderFlood: {
        // The headers never end. "lines" sends endless 64-byte header lines (12 + 50 + 2);
        // anything else grows one header value by 64 bytes per block.
        const bool lines = answer.text == QLatin1String("lines");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n");
        if (!lines)
            socket->write("X-Endlos: ");
        const QByteArray block = lines ? "X-Fuellung: " + QByteArray(50, 'x') + "\r\n" : QByteArray(64, 'x');
        // As fast as the connection takes the bytes, or a block now and then.
        const qint64 pause = answer.bytes;
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, block, pause] {
            // Stops writing once the socket is no longer connected, though the timer keeps running
            // until the socket is deleted.
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            // With pause 0 the timer fires on each event-loop pass and fills the write queue up to
            // 256 KiB, which keeps memory bounded; otherwise one block goes out per pause.
            do
                socket->write(block);
            while (pause == 0 && socket->bytesToWrite() < 256 * 1024);
        });
        timer->start(int(pause));
        return;
    }
    case Answer::Kind::Silence:
        // Nothing is written and the connection stays open.
        return;
    case Answer::Kind::Stall:
        // Writes the given bytes and leaves the connection open without closing it.
        socket->write(answer.text.toLatin1());
        return;
    }
    // Only cases that break out of the switch reach this point; they close gracefully after the
    // queued bytes are written.
    socket->disconnectFromHost();
}

QByteArray FakeLiveService::responseEnvelope(const QString& operation, const QString& text) const
{
    // Writes the operation name plus "Response" in the interface namespace with one unqualified
    // return element typed as a string; writeCharacters escapes the text, and envelope closes the
    // elements.
    return envelope([&](QXmlStreamWriter& w) {
        w.writeNamespace(kInterfaceNs, QStringLiteral("NS1"));
        w.writeStartElement(kInterfaceNs, operation + QStringLiteral("Response"));
        w.writeStartElement(QStringLiteral("return"));
        w.writeAttribute(kXsiNs, QStringLiteral("type"), QStringLiteral("xsd:string"));
        w.writeCharacters(text);
    });
}

QByteArray FakeLiveService::description(Binding binding, const QString& location) const
{
    // The generated WSDL has a Request and Response message per operation, one portType, two
    // bindings and a service with one port.
    const bool encoded = binding == Binding::Encoded;
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    const QString wsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
    const QString tns = QStringLiteral("http://tempuri.org/");
    w.writeStartDocument();
    w.writeNamespace(wsdl, QStringLiteral("wsdl"));
    w.writeNamespace(soap, QStringLiteral("soap"));
    w.writeNamespace(tns, QStringLiteral("tns"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xs"));
    w.writeStartElement(wsdl, QStringLiteral("definitions"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("IServerInfoservice"));
    w.writeAttribute(QStringLiteral("targetNamespace"), tns);
    // Each Request message has one string part per parameter; each Response has the single part
    // "return".
    for (const auto& [op, params] : operationList()) {
        w.writeStartElement(wsdl, QStringLiteral("message"));
        w.writeAttribute(QStringLiteral("name"), op + QStringLiteral("Request"));
        for (const QString& p : params) {
            w.writeEmptyElement(wsdl, QStringLiteral("part"));
            w.writeAttribute(QStringLiteral("name"), p);
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("xs:string"));
        }
        w.writeEndElement();
        w.writeStartElement(wsdl, QStringLiteral("message"));
        w.writeAttribute(QStringLiteral("name"), op + QStringLiteral("Response"));
        w.writeEmptyElement(wsdl, QStringLiteral("part"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("return"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("xs:string"));
        w.writeEndElement();
    }
    w.writeStartElement(wsdl, QStringLiteral("portType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("IServerInfo"));
    for (const auto& [op, params] : operationList()) {
        w.writeStartElement(wsdl, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("name"), op);
        w.writeEmptyElement(wsdl, QStringLiteral("input"));
        w.writeAttribute(QStringLiteral("message"), QStringLiteral("tns:") + op + QStringLiteral("Request"));
        w.writeEmptyElement(wsdl, QStringLiteral("output"));
        w.writeAttribute(QStringLiteral("message"), QStringLiteral("tns:") + op + QStringLiteral("Response"));
        w.writeEndElement();
    }
    w.writeEndElement();
    // A binding the service does not use comes first: the port names its own.
    for (const QString& name : {QStringLiteral("Unused"), QStringLiteral("IServerInfobinding")}) {
        // Only the second binding carries the real soapAction values; a client that took the first
        // binding would send a header that handleCall rejects.
        const bool used = name != QLatin1String("Unused");
        w.writeStartElement(wsdl, QStringLiteral("binding"));
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("tns:IServerInfo"));
        w.writeEmptyElement(soap, QStringLiteral("binding"));
        w.writeAttribute(QStringLiteral("style"), QStringLiteral("rpc"));
        w.writeAttribute(QStringLiteral("transport"), QStringLiteral("http://schemas.xmlsoap.org/soap/http"));
        for (const auto& [op, params] : operationList()) {
            w.writeStartElement(wsdl, QStringLiteral("operation"));
            w.writeAttribute(QStringLiteral("name"), op);
            w.writeEmptyElement(soap, QStringLiteral("operation"));
            w.writeAttribute(QStringLiteral("soapAction"),
                             used ? soapAction(binding, op) : QStringLiteral("urn:unused#") + op);
            if (encoded) // the literal binding leaves the style to the binding
                w.writeAttribute(QStringLiteral("style"), QStringLiteral("rpc"));
            for (const QString& direction : {QStringLiteral("input"), QStringLiteral("output")}) {
                w.writeStartElement(wsdl, direction);
                w.writeEmptyElement(soap, QStringLiteral("body"));
                // use and encodingStyle follow the binding on both input and output.
                w.writeAttribute(QStringLiteral("use"), encoded ? QStringLiteral("encoded") : QStringLiteral("literal"));
                if (encoded)
                    w.writeAttribute(QStringLiteral("encodingStyle"), kEncodingNs);
                w.writeAttribute(QStringLiteral("namespace"), kInterfaceNs);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeStartElement(wsdl, QStringLiteral("service"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("IServerInfoservice"));
    w.writeStartElement(wsdl, QStringLiteral("port"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("IServerInfoPort"));
    w.writeAttribute(QStringLiteral("binding"), QStringLiteral("tns:IServerInfobinding"));
    w.writeEmptyElement(soap, QStringLiteral("address"));
    // The encoded description names its endpoint in full, the literal one relative to itself.
    w.writeAttribute(QStringLiteral("location"),
                     !location.isEmpty() ? location
                     : encoded ? QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QString::fromLatin1(kEncodedEndpoint))
                               : QStringLiteral("../../lit/services/ServerInfo"));
    w.writeEndDocument();
    return bytes;
}

CancelWhenFinished::CancelWhenFinished(std::function<void()> action) : m_action(std::move(action))
{
    // Filtering on the application object sees events for every object in that thread.
    qApp->installEventFilter(this);
}

CancelWhenFinished::~CancelWhenFinished()
{
    qApp->removeEventFilter(this);
}

bool CancelWhenFinished::eventFilter(QObject* watched, QEvent* event)
{
    // After firing, every event passes through unchanged.
    if (fired)
        return false;
    // The call's exchange owns its connection, whose notifiers deliver its events.
    QObject* exchange = watched;
    // Walks up the parent chain from the watched object to the nearest object whose meta-object
    // inherits the named class.
    while (exchange && !exchange->inherits("bw::HttpExchange"))
        exchange = exchange->parent();
    // Only events of an unfinished POST exchange are intercepted; the rest are delivered normally.
    if (!exchange || exchange->property("method").toByteArray() != "POST" || exchange->property("finished").toBool())
        return false;
    // The filter is removed while the event is delivered so that delivery is not intercepted
    // again, then reinstalled; returning true stops a second delivery.
    qApp->removeEventFilter(this);
    watched->event(event);
    qApp->installEventFilter(this);
    // If this event finished the exchange, the action runs once, here, before control returns to
    // the event loop.
    if (exchange->property("finished").toBool()) {
        fired = true;
        m_action();
    }
    return true;
}

} // namespace bw::test
