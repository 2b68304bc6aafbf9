/*
 * Runs one HTTP/1.1 request over a plain or TLS socket and collects the reply through an
 * `HttpReply` bounded by `Limits`. `start` opens the connection; once it is connected (or, with
 * TLS, encrypted) the whole request is written in one go; `readyRead` feeds blocks to `m_reply`
 * until it leaves `Reading`; a disconnect or a socket error ends the exchange. `finish` records
 * the outcome once, aborts the socket and emits `finished`, so the signal fires at most once per
 * exchange.
 */
#include "live/httpexchange.h"

#include <QSslSocket>
#include <QTcpSocket>


namespace bw {

namespace {

// How much is read from the connection at a time, and how much QtNetwork
// holds for it: a server sending without end costs no more than this between
// two looks at the bounds.
constexpr qint64 kReadBlock = 64 * 1024;

} // namespace

HttpExchange::HttpExchange(QByteArray method, QUrl url, Headers headers, QByteArray body, Limits limits,
                           QObject* parent)
    : QObject(parent), m_method(std::move(method)), m_url(std::move(url)), m_requestHeaders(std::move(headers)),
      m_requestBody(std::move(body)), m_reply(limits)
{
}

HttpExchange::~HttpExchange()
{
    abort();
}

void HttpExchange::start()
{
    // The scheme is compared without regard to case, so "HTTPS" also means TLS; without a port in
    // the URL it is 443 for TLS, otherwise 80.
    const bool tls = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const quint16 port = quint16(m_url.port(tls ? 443 : 80));
    if (tls) {
        auto* socket = new QSslSocket(this);
        connect(socket, &QSslSocket::encrypted, this, &HttpExchange::connected);
        // Only the first list of TLS errors reported is kept.
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            if (m_sslErrors.isEmpty())
                m_sslErrors = errors;
        });
        m_socket = socket;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HttpExchange::connected);
    }
    // Caps how much QtNetwork buffers, so the reply can grow by at most one block between two
    // calls of `readReply`.
    m_socket->setReadBufferSize(kReadBlock);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpExchange::readReply);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpExchange::closed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpExchange::socketFailed);
    if (tls)
        static_cast<QSslSocket*>(m_socket)->connectToHostEncrypted(m_url.host(), port);
    else
        m_socket->connectToHost(m_url.host(), port);
}

void HttpExchange::abort()
{
    if (!m_socket)
        return;
    // The signals are disconnected first, so the abort cannot re-enter `closed` or `socketFailed`
    // from inside `finish` or the destructor.
    m_socket->disconnect(this);
    m_socket->abort();
}

QByteArray HttpExchange::requestBytes() const
{
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (m_url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray bytes = m_method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    // A value from a description (the SOAPAction) never breaks the request's lines.
    for (const auto& [name, value] : m_requestHeaders) {
        QByteArray clean;
        for (const char c : value)
            if (uchar(c) >= 0x20 || c == '\t')
                clean += c;
        bytes += name + ": " + clean + "\r\n";
    }
    // Only gzip is offered: "deflate" is sent by some servers as zlib data,
    // by others as bare deflate data, and only the first can be read.
    bytes += "Accept-Encoding: gzip\r\nConnection: close\r\n";
    // Only a POST carries a length and a body; other methods send the headers alone.
    if (m_method == "POST")
        bytes += "Content-Length: " + QByteArray::number(m_requestBody.size()) + "\r\n";
    bytes += "\r\n";
    if (m_method == "POST")
        bytes += m_requestBody;
    return bytes;
}

void HttpExchange::connected()
{
    m_connected = true;
    m_requestSent = true;
    // The entire request goes out at once; the connection is closed by the server after the reply
    // because of "Connection: close".
    m_socket->write(requestBytes());
}

void HttpExchange::readReply()
{
    // The loop stops as soon as the reply has left `Reading`, since `finish` aborts the socket.
    while (!m_finished && m_socket->bytesAvailable() > 0) {
        const QByteArray block = m_socket->read(kReadBlock);
        if (m_reply.take(block.constData(), block.size()) != HttpReply::State::Reading)
            finishWithReply();
    }
}

void HttpExchange::closed()
{
    if (m_finished)
        return;
    // What came before the end is read first.
    readReply();
    if (m_finished)
        return;
    // A close before the connection was made counts as unreachable. After it, `m_reply.end` lets
    // the reply decide whether what arrived is complete, and that state decides the outcome.
    m_socketError = QAbstractSocket::RemoteHostClosedError;
    if (!m_connected) {
        finish(Failure::Unreachable);
        return;
    }
    m_reply.end();
    finishWithReply();
}

void HttpExchange::socketFailed(QAbstractSocket::SocketError error)
{
    if (m_finished)
        return;
    // A close by the peer is handled like a disconnect, so data still buffered is read before the
    // exchange ends.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        closed();
        return;
    }
    m_socketError = error;
    finish(m_connected ? Failure::Closed : Failure::Unreachable);
}

void HttpExchange::finishWithReply()
{
    // A cut reply counts as a closed connection; `Reading` finishes nothing.
    switch (m_reply.state()) {
    case HttpReply::State::Reading: return;
    case HttpReply::State::Complete: finish(Failure::None); return;
    case HttpReply::State::HeaderTooLarge: finish(Failure::HeaderTooLarge); return;
    case HttpReply::State::BodyTooLarge: finish(Failure::BodyTooLarge); return;
    case HttpReply::State::Broken: finish(Failure::Broken); return;
    case HttpReply::State::Cut: finish(Failure::Closed); return;
    }
}

void HttpExchange::finish(Failure failure)
{
    // Later calls, from signals or the destructor, leave the first outcome in place.
    if (m_finished)
        return;
    m_finished = true;
    m_failure = failure;
    abort();
    emit finished();
}

} // namespace bw
