// The client of the live-results service's SOAP interface IServerInfo.
//
// Every user action that talks to the service binds a client of its own with
// GetIServerInfo() at its start and drops it at its end: the binding fetches the
// service description at liveServiceURL + "/XML/IServerInfo25.xml" and takes the
// endpoint of the port "IServerInfoPort" of the service "IServerInfoservice" and
// each operation's SOAPAction and style from it, so one action makes exactly one
// description fetch. No state survives between actions, and no call carries the
// login: later calls name their data by online tournament and class ids.
//
// Calls are synchronous for the caller: each runs a local event loop until the
// reply is complete, so the caller keeps its controls from the user while it
// waits. The HTTP is spoken by HttpExchange (httpexchange.h) in the caller's
// thread, so nothing of a transfer runs on after it ended. Each transfer has a
// deadline of its own from its start, however slowly the bytes come, and caps
// on the reply's headers and body (unpacked too); the user may end it at once
// through a LiveCancel. https is checked as QSslSocket checks it (certificate
// and host name); plain http is used only when the configured address says so.
//
// What the user typed never leaves for another host: the endpoint of the
// description must lie on the configured address's origin (scheme, host and
// port) or on one the per-user settings name (LiveLimits::trustedEndpoints),
// and a call (a POST) follows no redirect and is not sent again with an HTTP
// login (a 401 is its answer). Only the description's GET follows redirects
// that stay as safe (never from https to http), at most five; what it names is
// checked all the same. The configured address's user and password answer a
// Basic login the configured server asks for on that GET, and go nowhere else.
//
// A call is sent once, on a connection of its own that is never used again:
// for a call that changes the service's state (a new class, the players) the
// service may have acted on it, so a connection that ends after it was sent is
// a failure of its own, never a silent second call.
//
// Every failure is a LiveError with a German message: the service unreachable,
// no reply in time, the connection closed without a reply, a redirect or an
// endpoint elsewhere, a reply too large (its headers, or its body as sent or
// unpacked), an HTTP error status, a broken reply or description, or a SOAP
// Fault (its faultstring); a cancelled call is a LiveCancelled.
#pragma once

#include "live/soapmessages.h"
#include "platform/apperror.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace bw {

class HttpExchange;

class LiveError : public AppError {
public:
    using AppError::AppError;
};

// The user ended the call ("Der Vorgang wurde abgebrochen.").
class LiveCancelled : public LiveError {
public:
    LiveCancelled();
};

// What a client may do.
struct LiveLimits {
    std::chrono::milliseconds deadline{30000}; // per transfer, from its start
    qint64 maxReplyBytes = 16 * 1024 * 1024;
    // Origins besides the configured address's that the description may name
    // as its endpoint, as "https://soap.example.org:8443" (per-user settings).
    QStringList trustedEndpoints{};
    // The description's fetch when it is to have a deadline of its own: a
    // quick deadline for the calls then cannot run out on the fetch before them.
    std::optional<std::chrono::milliseconds> descriptionDeadline{};
};

// Lets the user end a client's transfer in progress at once; the call then
// throws LiveCancelled, and so does every later transfer until reset().
class LiveCancel {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    void reset() { m_cancelled = false; }

private:
    friend class LiveClient;
    std::function<void()> m_abort; // ends the transfer in progress
    bool m_cancelled = false;
};

class LiveClient {
public:
    ~LiveClient();
    LiveClient(const LiveClient&) = delete;
    LiveClient& operator=(const LiveClient&) = delete;

    // Fetches and reads the service description. Throws LiveError.
    static std::unique_ptr<LiveClient> bind(const QString& liveServiceURL, const LiveLimits& limits = {},
                                            LiveCancel* cancel = nullptr);

    // The seven operations of IServerInfo; every parameter and result is a string.
    QString CheckLogIn(const QString& Group, const QString& Email, const QString& Password);
    QString GetAllGroups();
    QString GetAnmeldung(const QString& TurnierID, const QString& Code);
    QString GetKlassen(const QString& TurnierID);
    QString SetLokalPlayer(const QString& PlayerString);
    QString SetKlasse(const QString& KlassenString);
    QString ResultPublish(const QString& PublishString);

    const ServiceDescription& description() const { return m_description; }

    // Where the description lies for a base address.
    static QUrl descriptionUrl(const QString& liveServiceURL);

private:
    LiveClient(const LiveLimits& limits, LiveCancel* cancel);

    QString call(const QString& operation, const QList<QPair<QString, QString>>& parameters);
    struct Transfer {
        int status = 0; // the HTTP status
        QByteArray body;
        QUrl location; // where a redirect points
        // The transfer's deadline, from its start: reading the body counts too.
        std::chrono::milliseconds deadline{};
        std::chrono::steady_clock::time_point started{};
    };
    // GET without a body (following redirects, answering a login), POST with
    // one. Throws LiveError unless an HTTP reply came in time within the caps.
    Transfer transfer(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray* body);
    // Runs one exchange to its end, the cancel or the transfer's deadline
    // `limit` from `started`; throws LiveError unless it brought a final reply.
    void exchangeOnce(HttpExchange& exchange, std::chrono::milliseconds limit,
                      std::chrono::steady_clock::time_point started, const QUrl& shownUrl, const QByteArray* body);
    // What reading a reply's XML calls as it goes: lets the window answer, and
    // ends the reading when "Abbrechen" comes meanwhile (LiveCancelled) or the
    // transfer's deadline passes (LiveError with `late`).
    ReadPace readPace(const Transfer& reply, const QString& late) const;

    LiveLimits m_limits;
    LiveCancel* m_cancel;
    ServiceDescription m_description;
};

// Binds a new client for one action (see LiveClient::bind).
std::unique_ptr<LiveClient> GetIServerInfo(const QString& liveServiceURL, const LiveLimits& limits = {},
                                           LiveCancel* cancel = nullptr);

// Scheme, host and port of an address (the port filled in from the scheme),
// e.g. "https://live.example.org:443" or "http://[::1]:8080".
QString urlOrigin(const QUrl& url);

} // namespace bw
