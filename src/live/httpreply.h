// The reply to an HTTP/1.1 request read from the bytes of its connection as
// they come, everything bounded while it comes: the status lines and headers
// together (interim replies, which are read past, and the trailer of chunks
// included), each chunk-size line, the body both as sent and as unpacked
// (gzip, deflate). The body is framed by its Content-Length, by chunks, or by
// the end of the connection ("identity" is no coding at all); it is unpacked
// when its content coding or a transfer coding before the chunks packed it
// (gzip of several members as one body; nothing may follow zlib's stream), and
// refused when packed twice or in another way. No networking: HttpExchange
// feeds it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace bw {

class HttpReply {
public:
    struct Limits {
        // The status lines and header lines of the reply together.
        qint64 maxHeaderBytes = 64 * 1024;
        // The body as it comes and as it is unpacked.
        qint64 maxBodyBytes = 16 * 1024 * 1024;
    };

    enum class State {
        Reading,        // more is to come
        Complete,       // the final reply with its whole body
        HeaderTooLarge, // the headers passed maxHeaderBytes
        BodyTooLarge,   // the body passed maxBodyBytes, sent or unpacked
        Broken,         // not HTTP as it must be (brokenReason() says what)
        Cut,            // the connection ended before the reply was complete
    };

    explicit HttpReply(Limits limits);
    ~HttpReply();
    HttpReply(const HttpReply&) = delete;
    HttpReply& operator=(const HttpReply&) = delete;

    // Takes the next bytes of the connection; they are read at once, so no
    // more than one block is ever held unread.
    State take(const char* data, qint64 size);
    // The connection ended: a body that runs to its end is complete now.
    State end();

    State state() const { return m_state; }
    // German, for Broken: what was wrong with the reply.
    const QString& brokenReason() const { return m_brokenReason; }
    // Whether the final status line and its headers have come.
    bool headerComplete() const { return m_headerComplete; }
    int status() const { return m_status; }
    // The first value of a header of the final reply (name in any case).
    QByteArray header(QByteArrayView name) const;
    // The body, unpacked.
    const QByteArray& body() const { return m_body; }

private:
    enum class Phase { StatusLine, HeaderLines, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };
    enum class Framing { None, Length, Chunked, UntilClose };
    struct Inflater;

    void parse();
    // The next line of what is unread, without its line end; nothing when it
    // has not come whole. A line longer than `bound` ends the reading.
    std::optional<QByteArray> takeLine(qint64 bound, State tooLong);
    bool headerLine(const QByteArray& line);
    bool headerEnd();
    bool takeBody(const char* data, qint64 size);
    bool bodyEnd();
    // Ends the reading in this state; false, for the caller to return.
    bool stop(State state, const QString& brokenReason = {});

    Limits m_limits;
    State m_state = State::Reading;
    QString m_brokenReason;
    // What came and is not read yet: m_in from m_at on.
    QByteArray m_in;
    qsizetype m_at = 0;
    Phase m_phase = Phase::StatusLine;
    qint64 m_headerBytes = 0;
    bool m_headerComplete = false;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    Framing m_framing = Framing::None;
    qint64 m_remaining = 0; // of the body (Length) or of the chunk
    qint64 m_bodySent = 0;  // body bytes as they came
    std::unique_ptr<Inflater> m_inflater;
    QByteArray m_body;
};

} // namespace bw
