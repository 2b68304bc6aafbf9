// One HTTP/1.1 request of the live client and its reply, on a connection of
// its own (QTcpSocket, or QSslSocket for https) in the thread that makes it.
//
// QtNetwork's own client reads replies in a thread of its own and bounds no
// header: a server that sends header lines without end, or one line without
// end, keeps that thread reading, and letting the transfer go waits for it.
// Here every byte is read in the caller's thread between the events of its
// loop, so abort() ends the exchange at once and leaves nothing running, and
// everything the server sends is bounded while it comes: the status lines and
// headers together (interim replies and the trailer of chunks included), each
// chunk-size line, and the body both as sent and as unpacked (gzip, deflate).
//
// The request goes out once, with "Connection: close": no connection is kept
// or used again, so nothing is ever sent a second time. Interim replies (1xx
// but 101) are read past; the body is framed by its Content-Length, by chunks,
// or by the end of the connection. https is checked as QSslSocket checks it
// (certificate and host name).
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QTcpSocket;

namespace bw {

class HttpExchange : public QObject {
    Q_OBJECT
    // For tests that act at the moment a reply has come.
    Q_PROPERTY(QByteArray method READ method CONSTANT)
    Q_PROPERTY(bool finished READ isFinished)
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Limits {
        // The status lines and header lines of the reply together.
        qint64 maxHeaderBytes = 64 * 1024;
        // The body as it comes and as it is unpacked.
        qint64 maxBodyBytes = 16 * 1024 * 1024;
    };

    enum class Failure {
        None,
        Unreachable,    // no connection came about (socketError() says why)
        Closed,         // the connection ended or broke before the reply was complete
        HeaderTooLarge, // the headers passed maxHeaderBytes
        BodyTooLarge,   // the body passed maxBodyBytes, sent or unpacked
        Broken,         // not HTTP as it must be (brokenReason() says what)
    };

    // `headers` besides Host, Connection, Accept-Encoding and Content-Length,
    // which the exchange writes itself; a body is sent when `method` is POST.
    HttpExchange(QByteArray method, QUrl url, Headers headers, QByteArray body, Limits limits,
                 QObject* parent = nullptr);
    ~HttpExchange() override;

    // Connects and sends; finished() follows once the reply is complete or
    // the exchange failed.
    void start();
    // Ends the exchange at once, without finished().
    void abort();

    const QByteArray& method() const { return m_method; }
    bool isFinished() const { return m_finished; }
    bool isComplete() const { return m_finished && m_failure == Failure::None; }
    Failure failure() const { return m_failure; }
    // Why the connection failed or ended (Unreachable, Closed).
    QAbstractSocket::SocketError socketError() const { return m_socketError; }
    // The certificate faults of an https server that was refused.
    const QList<QSslError>& sslErrors() const { return m_sslErrors; }
    // German, for Broken: what was wrong with the reply.
    const QString& brokenReason() const { return m_brokenReason; }
    // Whether the request went out, all or part of it.
    bool requestSent() const { return m_requestSent; }
    // Whether the final status line and its headers have come.
    bool headerComplete() const { return m_headerComplete; }
    int status() const { return m_status; }
    // The first value of a header of the final reply (name in any case).
    QByteArray header(QByteArrayView name) const;
    // The body, unpacked.
    const QByteArray& body() const { return m_body; }

signals:
    void finished();

private:
    enum class Phase { StatusLine, HeaderLines, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };
    enum class Framing { None, Length, Chunked, UntilClose };
    struct Inflater;

    QByteArray requestBytes() const;
    void connected();
    void readReply();
    void closed();
    void socketFailed(QAbstractSocket::SocketError error);
    // Reads what the buffer holds as far as it goes; false once finished.
    bool parse();
    // The next line of the buffer without its line end, or nothing when it
    // has not come whole; a line longer than `bound` fails the exchange.
    std::optional<QByteArray> takeLine(qint64 bound, Failure tooLong);
    bool headerLine(const QByteArray& line);
    bool headerEnd();
    bool takeBody(const char* data, qint64 size);
    bool bodyEnd();
    void finish(Failure failure, const QString& brokenReason = {});

    QByteArray m_method;
    QUrl m_url;
    Headers m_requestHeaders;
    QByteArray m_requestBody;
    Limits m_limits;
    QTcpSocket* m_socket = nullptr;

    bool m_finished = false;
    bool m_connected = false;
    bool m_requestSent = false;
    bool m_headerComplete = false;
    Failure m_failure = Failure::None;
    QAbstractSocket::SocketError m_socketError = QAbstractSocket::UnknownSocketError;
    QList<QSslError> m_sslErrors;
    QString m_brokenReason;

    // What came and is not read yet: m_in from m_at on.
    QByteArray m_in;
    qsizetype m_at = 0;
    Phase m_phase = Phase::StatusLine;
    qint64 m_headerBytes = 0;
    int m_status = 0;
    Headers m_headers;
    Framing m_framing = Framing::None;
    qint64 m_remaining = 0; // of the body (Length) or of the chunk
    qint64 m_bodySent = 0;  // body bytes as they came
    std::unique_ptr<Inflater> m_inflater;
    QByteArray m_body;
};

} // namespace bw
