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

#include "live/httpreply.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslError>
#include <QString>
#include <QUrl>

class QTcpSocket;

namespace bw {

class HttpExchange : public QObject {
    Q_OBJECT
    // For tests that act at the moment a reply has come.
    Q_PROPERTY(QByteArray method READ method CONSTANT)
    Q_PROPERTY(bool finished READ isFinished)
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using Limits = HttpReply::Limits;

    enum class Failure {
        None,
        Unreachable,    // no connection came about (socketError() says why)
        Closed,         // the connection ended or broke before the reply was complete
        HeaderTooLarge, // the headers passed maxHeaderBytes
        BodyTooLarge,   // the body passed maxBodyBytes, sent or unpacked
        Broken,         // not HTTP as it must be (the reply's brokenReason() says what)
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
    Failure failure() const { return m_failure; }
    // Why the connection failed or ended (Unreachable, Closed).
    QAbstractSocket::SocketError socketError() const { return m_socketError; }
    // The certificate faults of an https server that was refused.
    const QList<QSslError>& sslErrors() const { return m_sslErrors; }
    // Whether the request went out, all or part of it.
    bool requestSent() const { return m_requestSent; }
    // What came of the reply: its status, headers, body, or what was wrong.
    const HttpReply& reply() const { return m_reply; }

signals:
    void finished();

private:
    QByteArray requestBytes() const;
    void connected();
    void readReply();
    void closed();
    void socketFailed(QAbstractSocket::SocketError error);
    // Finishes as far as the reply tells.
    void finishWithReply();
    void finish(Failure failure);

    QByteArray m_method;
    QUrl m_url;
    Headers m_requestHeaders;
    QByteArray m_requestBody;
    QTcpSocket* m_socket = nullptr;
    HttpReply m_reply;

    bool m_finished = false;
    bool m_connected = false;
    bool m_requestSent = false;
    Failure m_failure = Failure::None;
    QAbstractSocket::SocketError m_socketError = QAbstractSocket::UnknownSocketError;
    QList<QSslError> m_sslErrors;
};

} // namespace bw
