/*
 * An HTTP/1.1 reply parser that is fed bytes as they arrive. take() appends them to m_in, and
 * parse() walks a phase machine from m_at through the status line, the headers, the body or its
 * chunks and the trailer; it returns whenever a whole line or more body is still missing.
 * headerEnd() picks the framing and whether zlib must unpack the body, and takeBody() counts and
 * unpacks each slice. The first stop() fixes the final state, so every later take() or end() only
 * returns it.
 */
#include "live/httpreply.h"

#include <zlib.h>

#include <algorithm>

namespace bw {

namespace {

// A chunk-size line: a number in hex, perhaps an extension after it.
constexpr qint64 kMaxChunkLine = 1024;
// Read bytes are dropped from the buffer once this many have gathered.
constexpr qint64 kCompactAt = 64 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The comma-separated tokens of a header value, trimmed and in lower case.
QList<QByteArray> tokens(const QByteArray& value)
{
    // Empty items are dropped, so "gzip, , Chunked" gives ["gzip", "chunked"].
    QList<QByteArray> list;
    for (const QByteArray& token : value.split(','))
        if (const QByteArray t = token.trimmed().toLower(); !t.isEmpty())
            list << t;
    return list;
}

} // namespace

// Owns one z_stream, so copying is deleted and inflateEnd runs once. It runs only when
// inflateInit2 succeeded, which `ready` records.
struct HttpReply::Inflater {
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
    bool ended = false; // the packed data came to an end
    bool gzip = false;  // told by the first byte: gzip's 0x1f is no zlib header
};

HttpReply::HttpReply(Limits limits) : m_limits(limits) {}

HttpReply::~HttpReply() = default;

// Names are stored in lower case by headerLine, and the first match wins. A missing header and an
// empty value both give an empty array.
QByteArray HttpReply::header(QByteArrayView name) const
{
    for (const auto& [key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

HttpReply::State HttpReply::take(const char* data, qint64 size)
{
    if (m_state != State::Reading)
        return m_state;
    // When everything has been read, clearing the buffer costs nothing. Otherwise the read prefix
    // is cut only after more than 64 KiB of it has gathered, so small reads don't shift the buffer
    // on each call.
    if (m_at == m_in.size()) {
        m_in.clear();
        m_at = 0;
    } else if (m_at > kCompactAt) {
        m_in.remove(0, m_at);
        m_at = 0;
    }
    m_in.append(data, size);
    parse();
    return m_state;
}

HttpReply::State HttpReply::end()
{
    if (m_state != State::Reading)
        return m_state;
    // Only a body framed by the connection's end is whole now; bodyEnd can still turn it Broken if
    // its packed stream is unfinished. Anything else is Cut: mid-header, a Length body short of
    // bytes, or a chunk.
    if (m_phase == Phase::Body && m_framing == Framing::UntilClose)
        bodyEnd();
    else
        stop(State::Cut);
    return m_state;
}

// Only the first stop counts, so a reason set earlier is never overwritten. The unread bytes are
// dropped with it.
bool HttpReply::stop(State state, const QString& brokenReason)
{
    if (m_state == State::Reading) {
        m_state = state;
        m_brokenReason = brokenReason;
        m_in.clear();
        m_at = 0;
    }
    return false;
}

std::optional<QByteArray> HttpReply::takeLine(qint64 bound, State tooLong)
{
    const qsizetype end = m_in.indexOf('\n', m_at);
    // The length includes the line end and is measured before the newline has come. With a bound
    // of 10, eleven bytes without a newline stop the reading at once.
    const qint64 length = (end < 0 ? m_in.size() : end + 1) - m_at;
    if (length > bound) {
        stop(tooLong, tooLong == State::Broken ? QStringLiteral("eine Chunk-Angabe ist unlesbar") : QString());
        return std::nullopt;
    }
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_in.mid(m_at, end - m_at);
    if (line.endsWith('\r'))
        line.chop(1);
    m_at = end + 1;
    // Only status, header and trailer lines draw on the header budget; chunk-size lines have their
    // own fixed bound.
    if (tooLong == State::HeaderTooLarge)
        m_headerBytes += length;
    return line;
}

void HttpReply::parse()
{
    const qint64 headerRoom = m_limits.maxHeaderBytes;
    while (m_state == State::Reading) {
        switch (m_phase) {
        case Phase::StatusLine: {
            // The budget left shrinks across interim replies, because m_headerBytes is never
            // reset.
            const std::optional<QByteArray> line = takeLine(headerRoom - m_headerBytes, State::HeaderTooLarge);
            if (!line)
                return;
            // "HTTP/1.1 200 OK": the version, a blank, three digits, perhaps a reason.
            const QByteArray& l = *line;
            // "HTTP/1.1 204" is the shortest form at 12 characters: a blank at index 8 and digits
            // at 9 to 11. "HTTP/1.1 099" parses to 99 and is refused as below 100.
            const bool shaped = l.size() >= 12 && l.startsWith("HTTP/1.") && isBlank(l[8]) &&
                                std::all_of(l.begin() + 9, l.begin() + 12, [](char c) { return c >= '0' && c <= '9'; }) &&
                                (l.size() == 12 || isBlank(l[12]));
            const int status = shaped ? l.mid(9, 3).toInt() : 0;
            if (status < 100) {
                stop(State::Broken, QStringLiteral("sie beginnt nicht mit einer HTTP-Statuszeile"));
                return;
            }
            m_status = status;
            // Headers of an interim reply must not leak into the final reply.
            m_headers.clear();
            m_phase = Phase::HeaderLines;
            break;
        }
        case Phase::HeaderLines:
        case Phase::Trailer: {
            const std::optional<QByteArray> line = takeLine(headerRoom - m_headerBytes, State::HeaderTooLarge);
            if (!line)
                return;
            // An empty line closes the headers or the trailer. Trailer lines are counted but not
            // kept.
            if (line->isEmpty()) {
                if (!(m_phase == Phase::Trailer ? bodyEnd() : headerEnd()))
                    return;
            } else if (m_phase == Phase::HeaderLines && !headerLine(*line)) {
                return;
            }
            break;
        }
        case Phase::Body:
        case Phase::ChunkData: {
            const qint64 available = m_in.size() - m_at;
            if (available == 0)
                return;
            // With Length or chunks at most m_remaining is taken. With 5 remaining and 12
            // available, 5 are taken; the other 7 stay in m_in for the chunk end or are dropped
            // when the reply completes.
            const qint64 take = m_framing == Framing::UntilClose ? available : std::min(available, m_remaining);
            if (!takeBody(m_in.constData() + m_at, take))
                return;
            m_at += take;
            m_remaining -= take;
            if (m_framing != Framing::UntilClose && m_remaining == 0) {
                if (m_phase == Phase::ChunkData)
                    m_phase = Phase::ChunkEnd;
                else if (!bodyEnd())
                    return;
            }
            break;
        }
        case Phase::ChunkSize: {
            const std::optional<QByteArray> line = takeLine(kMaxChunkLine, State::Broken);
            if (!line)
                return;
            const qsizetype extension = line->indexOf(';');
            // The chunk extension after ';' is ignored, so "1a;x=y" gives 26. Fifteen hex digits
            // at most keeps the value well inside qint64.
            const QByteArray digits = (extension < 0 ? *line : line->left(extension)).trimmed();
            bool ok = !digits.isEmpty() && digits.size() <= 15;
            const qint64 size = ok ? digits.toLongLong(&ok, 16) : 0;
            // The sign test refuses "+1a" and "-1a" explicitly rather than leaving them to
            // toLongLong.
            if (!ok || digits.startsWith('-') || digits.startsWith('+')) {
                stop(State::Broken, QStringLiteral("eine Chunk-Angabe ist unlesbar"));
                return;
            }
            // The announced size is checked before any of its data is read.
            if (m_bodySent + size > m_limits.maxBodyBytes) {
                stop(State::BodyTooLarge);
                return;
            }
            m_remaining = size;
            // A zero-size chunk is the last one; the trailer and its empty line follow.
            m_phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkEnd: {
            const std::optional<QByteArray> line = takeLine(kMaxChunkLine, State::Broken);
            if (!line)
                return;
            // Chunk data must be followed by an empty line (CRLF).
            if (!line->isEmpty()) {
                stop(State::Broken, QStringLiteral("eine Chunk-Angabe ist unlesbar"));
                return;
            }
            m_phase = Phase::ChunkSize;
            break;
        }
        case Phase::Done: return;
        }
    }
}

bool HttpReply::headerLine(const QByteArray& line)
{
    // A line that begins with a blank continues the one before (obsolete folding).
    if (isBlank(line[0])) {
        if (m_headers.isEmpty()) {
            stop(State::Broken, QStringLiteral("eine Kopfzeile ist unlesbar"));
            return false;
        }
        m_headers.last().second += ' ' + line.trimmed();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    // A colon at -1 means none, and at 0 an empty name. Both are refused, as is a name containing
    // blanks.
    if (colon <= 0 || name.contains(' ') || name.contains('\t')) {
        stop(State::Broken, QStringLiteral("eine Kopfzeile ist unlesbar"));
        return false;
    }
    m_headers.append({name.toLower(), line.mid(colon + 1).trimmed()});
    return true;
}

bool HttpReply::headerEnd()
{
    // An interim reply: the final one follows on the same connection.
    if (m_status < 200 && m_status != 101) {
        m_status = 0;
        m_phase = Phase::StatusLine;
        return true;
    }
    m_headerComplete = true;
    QList<QByteArray> transfer;
    QList<QByteArray> lengths;
    QList<QByteArray> packings; // content codings, and transfer codings but chunks
    for (const auto& [name, value] : m_headers) {
        if (name == "transfer-encoding")
            transfer << tokens(value);
        else if (name == "content-length")
            lengths << tokens(value);
        else if (name == "content-encoding")
            packings << tokens(value);
    }
    // "identity" leaves the body as it is: it neither packs nor frames it.
    transfer.removeAll("identity");
    // Chunks, when they frame the body, are the last transfer coding and the only one of their kind.
    const bool chunked = !transfer.isEmpty() && transfer.last() == "chunked";
    // Chunks must be the last transfer coding and appear once. "chunked, gzip" gives count 1 > 0,
    // and "gzip, chunked, chunked" gives 2 > 1; both are Broken.
    if (transfer.count("chunked") > (chunked ? 1 : 0)) {
        stop(State::Broken, QStringLiteral("ihre Übertragungskodierungen „%1“ passen nicht zusammen")
                                .arg(QString::fromLatin1(transfer.join(", ")).left(40)));
        return false;
    }
    // Transfer codings before the chunks join the content codings. Transfer-Encoding "gzip,
    // chunked" with Content-Encoding "gzip" gives two packings and is refused.
    packings << transfer.mid(0, transfer.size() - (chunked ? 1 : 0));
    packings.removeAll("identity");
    if (packings.size() > 1 || (packings.size() == 1 && packings.first() != "gzip" &&
                                packings.first() != "x-gzip" && packings.first() != "deflate")) {
        stop(State::Broken, QStringLiteral("sie ist mit „%1“ gepackt, das hier nicht entpackt werden kann")
                                .arg(QString::fromLatin1(packings.join(", ")).left(40)));
        return false;
    }
    if (!packings.isEmpty()) {
        m_inflater = std::make_unique<Inflater>();
        if (!m_inflater->ready) {
            stop(State::Broken, QStringLiteral("sie kann nicht entpackt werden"));
            return false;
        }
    }
    // These statuses never carry a body, whatever their headers say.
    if (m_status == 101 || m_status == 204 || m_status == 304)
        return bodyEnd();

    // A Transfer-Encoding outranks any Content-Length. A coding other than chunks leaves the body
    // running to the connection's end.
    if (!transfer.isEmpty()) {
        // Chunks when they are the last coding, else the body runs to the end.
        m_framing = chunked ? Framing::Chunked : Framing::UntilClose;
        m_phase = chunked ? Phase::ChunkSize : Phase::Body;
        return true;
    }
    if (lengths.isEmpty()) {
        m_framing = Framing::UntilClose;
        m_phase = Phase::Body;
        return true;
    }
    // Repeated lengths must be the same digit strings, at most 18 digits. "10, 10" passes; "10,
    // 12" and "+10" are Broken.
    bool ok = std::all_of(lengths.cbegin(), lengths.cend(), [&](const QByteArray& l) {
        return l == lengths.first() && l.size() <= 18 &&
               std::all_of(l.cbegin(), l.cend(), [](char c) { return c >= '0' && c <= '9'; });
    });
    const qint64 length = ok ? lengths.first().toLongLong(&ok) : 0;
    if (!ok) {
        stop(State::Broken, QStringLiteral("die Länge der Antwort ist unlesbar"));
        return false;
    }
    if (length > m_limits.maxBodyBytes) {
        stop(State::BodyTooLarge);
        return false;
    }
    m_framing = Framing::Length;
    m_remaining = length;
    m_phase = Phase::Body;
    // A zero length completes the reply at once.
    return length > 0 || bodyEnd();
}

bool HttpReply::takeBody(const char* data, qint64 size)
{
    // The bytes as sent are capped before any unpacking.
    m_bodySent += size;
    if (m_bodySent > m_limits.maxBodyBytes) {
        stop(State::BodyTooLarge);
        return false;
    }
    if (!m_inflater) {
        m_body.append(data, size);
        return true;
    }
    z_stream& z = m_inflater->stream;
    // This is true only on the first slice of body bytes; gzip's first byte 0x1f can never begin a
    // zlib header.
    if (m_bodySent == size) // the first packed bytes
        m_inflater->gzip = uchar(data[0]) == 0x1f;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    char out[16 * 1024];
    for (;;) {
        if (m_inflater->ended) {
            if (z.avail_in == 0)
                return true;
            // gzip may follow one member with another: the body goes on in
            // it. Nothing may follow zlib's one stream.
            if (!m_inflater->gzip || inflateReset2(&z, 15 + 16) != Z_OK) {
                stop(State::Broken, QStringLiteral("die gepackten Daten sind fehlerhaft"));
                return false;
            }
            m_inflater->ended = false;
        }
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int result = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof out) - z.avail_out;
        // The unpacked size is capped per 16 KiB block, so a small packed body can never grow past
        // maxBodyBytes in memory.
        if (m_body.size() + produced > m_limits.maxBodyBytes) {
            stop(State::BodyTooLarge);
            return false;
        }
        m_body.append(out, produced);
        if (result == Z_STREAM_END) {
            m_inflater->ended = true;
        } else if (result == Z_BUF_ERROR || (result == Z_OK && z.avail_in == 0 && z.avail_out > 0)) {
            return true; // all taken, more to come
        } else if (result != Z_OK) {
            stop(State::Broken, QStringLiteral("die gepackten Daten sind fehlerhaft"));
            return false;
        }
    }
}

bool HttpReply::bodyEnd()
{
    // A packed body that got bytes but whose stream never ended is cut short. An empty packed body
    // passes as empty.
    if (m_inflater && !m_inflater->ended && m_bodySent > 0) {
        stop(State::Broken, QStringLiteral("die gepackten Daten enden vorzeitig"));
        return false;
    }
    m_phase = Phase::Done;
    stop(State::Complete);
    return false;
}

} // namespace bw
