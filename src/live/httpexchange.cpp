#include "live/httpexchange.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <zlib.h>

#include <algorithm>

namespace bw {

namespace {

// A chunk-size line: a number in hex, perhaps an extension after it.
constexpr qint64 kMaxChunkLine = 1024;
// How much is read from the connection at a time, and how much QtNetwork
// holds for it: a server sending without end costs no more than this between
// two looks at the bounds.
constexpr qint64 kReadBlock = 64 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The comma-separated tokens of a header value, trimmed and in lower case.
QList<QByteArray> tokens(const QByteArray& value)
{
    QList<QByteArray> list;
    for (const QByteArray& token : value.split(','))
        if (const QByteArray t = token.trimmed().toLower(); !t.isEmpty())
            list << t;
    return list;
}

} // namespace

struct HttpExchange::Inflater {
    Inflater() { ready = inflateInit2(&stream, 15 + 32) == Z_OK; } // gzip or zlib, told by its header
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream stream{};
    bool ready = false;
    bool ended = false;
};

HttpExchange::HttpExchange(QByteArray method, QUrl url, Headers headers, QByteArray body, Limits limits,
                           QObject* parent)
    : QObject(parent), m_method(std::move(method)), m_url(std::move(url)), m_requestHeaders(std::move(headers)),
      m_requestBody(std::move(body)), m_limits(limits)
{
}

HttpExchange::~HttpExchange()
{
    abort();
}

void HttpExchange::start()
{
    const bool tls = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const quint16 port = quint16(m_url.port(tls ? 443 : 80));
    if (tls) {
        auto* socket = new QSslSocket(this);
        connect(socket, &QSslSocket::encrypted, this, &HttpExchange::connected);
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            if (m_sslErrors.isEmpty())
                m_sslErrors = errors;
        });
        m_socket = socket;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HttpExchange::connected);
    }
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
    m_socket->disconnect(this);
    m_socket->abort();
}

QByteArray HttpExchange::header(QByteArrayView name) const
{
    for (const auto& [key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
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
    bytes += "Accept-Encoding: gzip, deflate\r\nConnection: close\r\n";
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
    m_socket->write(requestBytes());
}

void HttpExchange::readReply()
{
    while (!m_finished && m_socket->bytesAvailable() > 0) {
        if (m_at == m_in.size()) {
            m_in.clear();
            m_at = 0;
        } else if (m_at > kReadBlock) {
            m_in.remove(0, m_at);
            m_at = 0;
        }
        m_in += m_socket->read(kReadBlock);
        parse();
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
    m_socketError = QAbstractSocket::RemoteHostClosedError;
    if (!m_connected)
        finish(Failure::Unreachable);
    else if (m_phase == Phase::Body && m_framing == Framing::UntilClose)
        bodyEnd();
    else
        finish(Failure::Closed);
}

void HttpExchange::socketFailed(QAbstractSocket::SocketError error)
{
    if (m_finished)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        closed();
        return;
    }
    m_socketError = error;
    finish(m_connected ? Failure::Closed : Failure::Unreachable);
}

std::optional<QByteArray> HttpExchange::takeLine(qint64 bound, Failure tooLong)
{
    const qsizetype end = m_in.indexOf('\n', m_at);
    const qint64 length = (end < 0 ? m_in.size() : end + 1) - m_at;
    if (length > bound) {
        finish(tooLong, tooLong == Failure::Broken ? QStringLiteral("eine Chunk-Angabe ist unlesbar") : QString());
        return std::nullopt;
    }
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_in.mid(m_at, end - m_at);
    if (line.endsWith('\r'))
        line.chop(1);
    m_at = end + 1;
    if (tooLong == Failure::HeaderTooLarge)
        m_headerBytes += length;
    return line;
}

bool HttpExchange::parse()
{
    const qint64 headerRoom = m_limits.maxHeaderBytes;
    while (!m_finished) {
        switch (m_phase) {
        case Phase::StatusLine: {
            const std::optional<QByteArray> line = takeLine(headerRoom - m_headerBytes, Failure::HeaderTooLarge);
            if (!line)
                return false;
            // "HTTP/1.1 200 OK": the version, a blank, three digits, perhaps a reason.
            const QByteArray& l = *line;
            const bool shaped = l.size() >= 12 && l.startsWith("HTTP/1.") && isBlank(l[8]) &&
                                std::all_of(l.begin() + 9, l.begin() + 12, [](char c) { return c >= '0' && c <= '9'; }) &&
                                (l.size() == 12 || isBlank(l[12]));
            const int status = shaped ? l.mid(9, 3).toInt() : 0;
            if (status < 100) {
                finish(Failure::Broken, QStringLiteral("sie beginnt nicht mit einer HTTP-Statuszeile"));
                return false;
            }
            m_status = status;
            m_headers.clear();
            m_phase = Phase::HeaderLines;
            break;
        }
        case Phase::HeaderLines:
        case Phase::Trailer: {
            const std::optional<QByteArray> line = takeLine(headerRoom - m_headerBytes, Failure::HeaderTooLarge);
            if (!line)
                return false;
            if (line->isEmpty()) {
                if (!(m_phase == Phase::Trailer ? bodyEnd() : headerEnd()))
                    return false;
            } else if (m_phase == Phase::HeaderLines && !headerLine(*line)) {
                return false;
            }
            break;
        }
        case Phase::Body:
        case Phase::ChunkData: {
            const qint64 available = m_in.size() - m_at;
            if (available == 0)
                return true;
            const qint64 take = m_framing == Framing::UntilClose ? available : std::min(available, m_remaining);
            if (!takeBody(m_in.constData() + m_at, take))
                return false;
            m_at += take;
            m_remaining -= take;
            if (m_framing != Framing::UntilClose && m_remaining == 0) {
                if (m_phase == Phase::ChunkData)
                    m_phase = Phase::ChunkEnd;
                else if (!bodyEnd())
                    return false;
            }
            break;
        }
        case Phase::ChunkSize: {
            const std::optional<QByteArray> line = takeLine(kMaxChunkLine, Failure::Broken);
            if (!line)
                return false;
            const qsizetype extension = line->indexOf(';');
            const QByteArray digits = (extension < 0 ? *line : line->left(extension)).trimmed();
            bool ok = !digits.isEmpty() && digits.size() <= 15;
            const qint64 size = ok ? digits.toLongLong(&ok, 16) : 0;
            if (!ok || digits.startsWith('-') || digits.startsWith('+')) {
                finish(Failure::Broken, QStringLiteral("eine Chunk-Angabe ist unlesbar"));
                return false;
            }
            if (m_bodySent + size > m_limits.maxBodyBytes) {
                finish(Failure::BodyTooLarge);
                return false;
            }
            m_remaining = size;
            m_phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkEnd: {
            const std::optional<QByteArray> line = takeLine(kMaxChunkLine, Failure::Broken);
            if (!line)
                return false;
            if (!line->isEmpty()) {
                finish(Failure::Broken, QStringLiteral("eine Chunk-Angabe ist unlesbar"));
                return false;
            }
            m_phase = Phase::ChunkSize;
            break;
        }
        case Phase::Done: return false;
        }
    }
    return false;
}

bool HttpExchange::headerLine(const QByteArray& line)
{
    // A line that begins with a blank continues the one before (obsolete folding).
    if (isBlank(line[0])) {
        if (m_headers.isEmpty()) {
            finish(Failure::Broken, QStringLiteral("eine Kopfzeile ist unlesbar"));
            return false;
        }
        m_headers.last().second += ' ' + line.trimmed();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    if (colon <= 0 || name.contains(' ') || name.contains('\t')) {
        finish(Failure::Broken, QStringLiteral("eine Kopfzeile ist unlesbar"));
        return false;
    }
    m_headers.append({name.toLower(), line.mid(colon + 1).trimmed()});
    return true;
}

bool HttpExchange::headerEnd()
{
    // An interim reply: the final one follows on the same connection.
    if (m_status < 200 && m_status != 101) {
        m_status = 0;
        m_phase = Phase::StatusLine;
        return true;
    }
    m_headerComplete = true;
    QList<QByteArray> encodings;
    for (const auto& [name, value] : m_headers)
        if (name == "content-encoding")
            encodings << tokens(value);
    encodings.removeAll("identity");
    if (encodings.size() > 1 || (encodings.size() == 1 && encodings.first() != "gzip" &&
                                 encodings.first() != "x-gzip" && encodings.first() != "deflate")) {
        finish(Failure::Broken, QStringLiteral("sie ist mit „%1“ gepackt, das hier nicht entpackt werden kann")
                                    .arg(QString::fromLatin1(encodings.join(", ")).left(40)));
        return false;
    }
    if (!encodings.isEmpty()) {
        m_inflater = std::make_unique<Inflater>();
        if (!m_inflater->ready) {
            finish(Failure::Broken, QStringLiteral("sie kann nicht entpackt werden"));
            return false;
        }
    }
    if (m_status == 101 || m_status == 204 || m_status == 304)
        return bodyEnd();

    QList<QByteArray> transfer;
    QList<QByteArray> lengths;
    for (const auto& [name, value] : m_headers) {
        if (name == "transfer-encoding")
            transfer << tokens(value);
        else if (name == "content-length")
            lengths << tokens(value);
    }
    if (!transfer.isEmpty()) {
        // Chunks when they are the last coding, else the body runs to the end.
        m_framing = transfer.last() == "chunked" ? Framing::Chunked : Framing::UntilClose;
        m_phase = m_framing == Framing::Chunked ? Phase::ChunkSize : Phase::Body;
        return true;
    }
    if (lengths.isEmpty()) {
        m_framing = Framing::UntilClose;
        m_phase = Phase::Body;
        return true;
    }
    bool ok = std::all_of(lengths.cbegin(), lengths.cend(), [&](const QByteArray& l) {
        return l == lengths.first() && l.size() <= 18 &&
               std::all_of(l.cbegin(), l.cend(), [](char c) { return c >= '0' && c <= '9'; });
    });
    const qint64 length = ok ? lengths.first().toLongLong(&ok) : 0;
    if (!ok) {
        finish(Failure::Broken, QStringLiteral("die Länge der Antwort ist unlesbar"));
        return false;
    }
    if (length > m_limits.maxBodyBytes) {
        finish(Failure::BodyTooLarge);
        return false;
    }
    m_framing = Framing::Length;
    m_remaining = length;
    m_phase = Phase::Body;
    return length > 0 || bodyEnd();
}

bool HttpExchange::takeBody(const char* data, qint64 size)
{
    m_bodySent += size;
    if (m_bodySent > m_limits.maxBodyBytes) {
        finish(Failure::BodyTooLarge);
        return false;
    }
    if (!m_inflater) {
        m_body.append(data, size);
        return true;
    }
    // Bytes after the end of the packed data carry nothing.
    if (m_inflater->ended)
        return true;
    z_stream& z = m_inflater->stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    char out[16 * 1024];
    do {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int result = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof out) - z.avail_out;
        if (m_body.size() + produced > m_limits.maxBodyBytes) {
            finish(Failure::BodyTooLarge);
            return false;
        }
        m_body.append(out, produced);
        if (result == Z_STREAM_END) {
            m_inflater->ended = true;
        } else if (result == Z_BUF_ERROR) {
            break; // all taken, more to come
        } else if (result != Z_OK) {
            finish(Failure::Broken, QStringLiteral("die gepackten Daten sind fehlerhaft"));
            return false;
        }
    } while (!m_inflater->ended && (z.avail_in > 0 || z.avail_out == 0));
    return true;
}

bool HttpExchange::bodyEnd()
{
    if (m_inflater && !m_inflater->ended && m_bodySent > 0) {
        finish(Failure::Broken, QStringLiteral("die gepackten Daten enden vorzeitig"));
        return false;
    }
    m_phase = Phase::Done;
    finish(Failure::None);
    return false;
}

void HttpExchange::finish(Failure failure, const QString& brokenReason)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = failure;
    m_brokenReason = brokenReason;
    abort();
    emit finished();
}

} // namespace bw
