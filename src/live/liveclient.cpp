#include "live/liveclient.h"

#include "live/httpexchange.h"
#include "live/liverecords.h"
#include "platform/germantext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslError>
#include <QTimer>

#include <algorithm>

namespace bw {

namespace {

const QString kCancelledText = QStringLiteral("Der Vorgang wurde abgebrochen.");
// After a call whose reply did not come: the service may have acted on it.
const QString kDeliveryUnknown = QStringLiteral(" Ob die Daten angekommen sind, ist nicht bekannt; bitte prüfen Sie es "
                                                "vor einem neuen Versuch.");
// How often the description's GET follows a redirect.
constexpr int kMaxRedirects = 5;
// The status lines and headers of a reply together: a service that sends them
// without end is cut off here, as a body is at its cap.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;

QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 Bytes").arg(bytes);
}

QString networkReason(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("die Verbindung wurde abgelehnt");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("der Server wurde nicht gefunden");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("der Server hat die Verbindung geschlossen");
    case QAbstractSocket::NetworkError: return QStringLiteral("das Netzwerk ist nicht erreichbar");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("die verschlüsselte Verbindung kam nicht zustande (Zertifikat ungültig?)");
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QStringLiteral("die verschlüsselte Verbindung kam nicht zustande");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError: return QStringLiteral("der Proxy-Server ließ die Verbindung nicht zu");
    case QAbstractSocket::SocketAccessError: return QStringLiteral("das System erlaubt die Verbindung nicht");
    case QAbstractSocket::SocketResourceError: return QStringLiteral("dem System fehlen die Mittel für eine Verbindung");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("diese Art von Adresse wird hier nicht unterstützt");
    default: return QStringLiteral("die Verbindung brach ab");
    }
}

// Why a server's certificate was not accepted.
QString certificateReason(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return QStringLiteral("das Zertifikat des Servers ist selbst ausgestellt");
    case QSslError::CertificateExpired: return QStringLiteral("das Zertifikat des Servers ist abgelaufen");
    case QSslError::CertificateNotYetValid: return QStringLiteral("das Zertifikat des Servers ist noch nicht gültig");
    case QSslError::HostNameMismatch: return QStringLiteral("das Zertifikat gilt nicht für diesen Server");
    case QSslError::CertificateRevoked: return QStringLiteral("das Zertifikat des Servers wurde zurückgezogen");
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("das Zertifikat des Servers stammt von keiner anerkannten Stelle");
    default: return QStringLiteral("das Zertifikat des Servers wurde nicht anerkannt");
    }
}

QString serviceAt(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString seconds(std::chrono::milliseconds time)
{
    return german::formatNumber(double(time.count()) / 1000.0);
}

// Whether a server's request for a login offers the Basic scheme, the only
// one the description's GET answers.
bool asksForBasicLogin(const QByteArray& challenge)
{
    return challenge.trimmed().toLower().startsWith("basic");
}

} // namespace

LiveCancelled::LiveCancelled() : LiveError(kCancelledText) {}

void LiveCancel::cancel()
{
    m_cancelled = true;
    if (m_abort)
        m_abort();
}

QString urlOrigin(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    // An IPv6 address keeps its brackets, so the text names the server as an
    // address the settings accept, and its last group is not taken for the port.
    QString host = url.host().toLower();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port);
}

LiveClient::LiveClient(const LiveLimits& limits, LiveCancel* cancel) : m_limits(limits), m_cancel(cancel) {}

LiveClient::~LiveClient() = default;

QUrl LiveClient::descriptionUrl(const QString& liveServiceURL)
{
    QString base = liveServiceURL;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/XML/IServerInfo25.xml"), QUrl::StrictMode);
}

std::unique_ptr<LiveClient> LiveClient::bind(const QString& liveServiceURL, const LiveLimits& limits,
                                             LiveCancel* cancel)
{
    const QUrl url = descriptionUrl(liveServiceURL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw LiveError(QStringLiteral("Die Adresse des Courtcast-Dienstes \"%1\" ist keine http- oder https-Adresse.")
                            .arg(liveServiceURL));
    std::unique_ptr<LiveClient> client(new LiveClient(limits, cancel));
    const Transfer reply = client->transfer(url, {}, nullptr);
    if (reply.status != 200)
        throw LiveError(QStringLiteral("Die Dienstbeschreibung %1 konnte nicht geladen werden (HTTP-Status %2).")
                            .arg(serviceAt(url))
                            .arg(reply.status));
    QString reason;
    const QString late = QStringLiteral("Die Dienstbeschreibung %1 ließ sich nicht innerhalb von %2 Sekunden lesen.")
                             .arg(serviceAt(url), seconds(reply.deadline));
    std::optional<ServiceDescription> description =
        readServiceDescription(reply.body, url, &reason, client->readPace(reply, late));
    if (!description)
        throw LiveError(QStringLiteral("Die Dienstbeschreibung %1 ist unbrauchbar: %2").arg(serviceAt(url), reason));
    // The calls carry the login: they go to the configured server or to one the
    // desk's own settings name, never where a description alone sends them.
    const QString endpoint = urlOrigin(description->endpoint);
    const QString configured = urlOrigin(url);
    const bool trusted = std::any_of(limits.trustedEndpoints.cbegin(), limits.trustedEndpoints.cend(),
                                     [&](const QString& entry) {
                                         const QUrl origin(entry.trimmed(), QUrl::StrictMode);
                                         return origin.isValid() && !origin.host().isEmpty() &&
                                                urlOrigin(origin) == endpoint;
                                     });
    if (endpoint != configured && !trusted)
        throw LiveError(QStringLiteral("Die Dienstbeschreibung %1 schickt die Aufrufe an %2, eingerichtet ist der "
                                       "Courtcast-Dienst unter %3. Ein anderer Server wird nur angesprochen, wenn die "
                                       "Benutzereinstellungen ihn unter [Live] Endpunkte nennen.")
                            .arg(serviceAt(url), endpoint, configured));
    client->m_description = std::move(*description);
    return client;
}

std::unique_ptr<LiveClient> GetIServerInfo(const QString& liveServiceURL, const LiveLimits& limits, LiveCancel* cancel)
{
    return LiveClient::bind(liveServiceURL, limits, cancel);
}

LiveClient::Transfer LiveClient::transfer(const QUrl& address, const QList<QPair<QByteArray, QByteArray>>& headers,
                                          const QByteArray* body)
{
    // The address's user and password serve the description's GET on the
    // configured server only, and only when that server asks for them.
    QUrl url = address;
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    const QString loginOrigin = urlOrigin(url);
    url.setUserInfo(QString());
    const QUrl shownUrl = url;
    bool useLogin = false;
    int redirects = 0;
    const std::chrono::milliseconds deadline =
        body ? m_limits.deadline : m_limits.descriptionDeadline.value_or(m_limits.deadline);
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        HttpExchange::Headers sent = headers;
        if (useLogin && urlOrigin(url) == loginOrigin)
            sent.append({"Authorization", "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()});
        const auto exchange = std::make_unique<HttpExchange>(body ? QByteArray("POST") : QByteArray("GET"), url, sent,
                                                             body ? *body : QByteArray(),
                                                             HttpExchange::Limits{kMaxHeaderBytes, m_limits.maxReplyBytes});
        exchangeOnce(*exchange, deadline, started, shownUrl, body);
        const int status = exchange->reply().status();
        if (!body && status >= 300 && status < 400 && status != 304 && !exchange->reply().header("location").isEmpty()) {
            // The description may move as long as it stays as safe.
            const QUrl target = url.resolved(QUrl(QString::fromUtf8(exchange->reply().header("location"))));
            const QString scheme = target.scheme().toLower();
            if (!target.isValid() || target.host().isEmpty() ||
                (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
                throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 leitet die Anfrage an eine Adresse weiter, "
                                               "die keine http- oder https-Adresse ist; ihr wird nicht gefolgt.")
                                    .arg(serviceAt(shownUrl)));
            if (url.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https"))
                throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 leitet die Anfrage an eine unverschlüsselte "
                                               "Adresse weiter; ihr wird nicht gefolgt.")
                                    .arg(serviceAt(shownUrl)));
            // A description that moves more often than this moves in a circle.
            if (++redirects > kMaxRedirects)
                throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 leitet die Anfrage mehr als %2-mal weiter; "
                                               "die Weiterleitungen laufen im Kreis.")
                                    .arg(serviceAt(shownUrl))
                                    .arg(kMaxRedirects));
            url = target;
            url.setUserInfo(QString());
            continue;
        }
        // A call is never sent again, with a login or without: its 401 is its answer.
        if (!body && status == 401 && !useLogin && !user.isEmpty() && urlOrigin(url) == loginOrigin &&
            asksForBasicLogin(exchange->reply().header("www-authenticate"))) {
            useLogin = true;
            continue;
        }
        Transfer result{status, exchange->reply().body(), {}, deadline, started};
        if (status >= 300 && status < 400)
            result.location = QUrl(QString::fromUtf8(exchange->reply().header("location")));
        return result;
    }
}

void LiveClient::exchangeOnce(HttpExchange& exchange, std::chrono::milliseconds limit,
                              std::chrono::steady_clock::time_point started, const QUrl& shownUrl, const QByteArray* body)
{
    // Cancelled before, also between a redirect and where it leads.
    if (m_cancel && m_cancel->isCancelled())
        throw LiveCancelled();
    bool timedOut = false;
    bool cancelled = false;
    QEventLoop loop;
    QObject::connect(&exchange, &HttpExchange::finished, &loop, &QEventLoop::quit);
    // The deadline counts from the start of the transfer, however slowly the
    // bytes come. A timer may fire a little early: the clock decides.
    const auto timeLeft = [&] {
        return std::chrono::ceil<std::chrono::milliseconds>(started + limit - std::chrono::steady_clock::now());
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        if (exchange.isFinished())
            return;
        if (const auto left = timeLeft(); left.count() > 0) {
            deadline.start(left);
            return;
        }
        timedOut = true;
        exchange.abort();
        loop.quit();
    });
    struct Abort {
        LiveCancel* cancel;
        ~Abort()
        {
            if (cancel)
                cancel->m_abort = nullptr;
        }
    } abortOnCancel{m_cancel};
    // A reply that is complete stands, even when the cancel comes in the same
    // turn of the loop: the service has acted on the call (a new class has its
    // id), so the caller keeps the answer and the next call is the one refused.
    if (m_cancel)
        m_cancel->m_abort = [&] {
            if (exchange.isFinished())
                return;
            cancelled = true;
            exchange.abort();
            loop.quit();
        };
    exchange.start();
    if (!exchange.isFinished()) {
        deadline.start(std::max(timeLeft(), std::chrono::milliseconds(0)));
        loop.exec();
    }
    // The loop ends before the exchange only when the program quits (quitting
    // ends every loop of the thread, and a loop started then ends at once):
    // the call is given up like a cancelled one, not taken for a broken network.
    if (!exchange.isFinished() && !timedOut) {
        cancelled = true;
        exchange.abort();
    }

    const QString at = serviceAt(shownUrl);
    if (cancelled)
        throw LiveCancelled();
    if (timedOut && !exchange.reply().headerComplete())
        throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 hat nicht innerhalb von %2 Sekunden geantwortet.")
                            .arg(at, seconds(limit)));
    if (timedOut)
        throw LiveError(QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 kam nicht innerhalb von %2 "
                                       "Sekunden vollständig an.")
                            .arg(at, seconds(limit)));
    // After a call went out without its answer the service may have acted on it.
    const QString maybeDone = body && exchange.requestSent() ? kDeliveryUnknown : QString();
    switch (exchange.failure()) {
    case HttpExchange::Failure::None: break;
    case HttpExchange::Failure::Unreachable: {
        QString reason = networkReason(exchange.socketError());
        if (!exchange.sslErrors().isEmpty())
            reason = QStringLiteral("die verschlüsselte Verbindung kam nicht zustande (%1)")
                         .arg(certificateReason(exchange.sslErrors().first()));
        throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 ist nicht erreichbar: %2.").arg(at, reason));
    }
    case HttpExchange::Failure::Closed:
        if (!exchange.reply().headerComplete())
            throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 hat die Verbindung ohne Antwort geschlossen.%2")
                                .arg(at, maybeDone));
        throw LiveError(QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 brach vor ihrem Ende ab: %2.%3")
                            .arg(at, networkReason(exchange.socketError()), maybeDone));
    case HttpExchange::Failure::HeaderTooLarge:
        throw LiveError(QStringLiteral("Die Kopfzeilen der Antwort des Courtcast-Dienstes unter %1 sind länger als %2; "
                                       "die Antwort wurde verworfen.%3")
                            .arg(at, sizeText(kMaxHeaderBytes), maybeDone));
    case HttpExchange::Failure::BodyTooLarge:
        throw LiveError(QStringLiteral("Die Antwort des Courtcast-Dienstes ist größer als %1 und wurde verworfen.")
                            .arg(sizeText(m_limits.maxReplyBytes)));
    case HttpExchange::Failure::Broken:
        throw LiveError(QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 ist unlesbar: %2.%3")
                            .arg(at, exchange.reply().brokenReason(), maybeDone));
    }
    // 101: the server turns to another protocol instead of answering.
    if (exchange.reply().status() < 200)
        throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 hat keine vollständige Antwort geschickt "
                                       "(HTTP-Status %2).%3")
                            .arg(at)
                            .arg(exchange.reply().status())
                            .arg(maybeDone));
}

ReadPace LiveClient::readPace(const Transfer& reply, const QString& late) const
{
    // A cancel that came with the reply's last bytes leaves the reply standing
    // (exchangeOnce); one that comes while it is read ends the reading.
    LiveCancel* cancel = m_cancel;
    const bool cancelledBefore = cancel && cancel->isCancelled();
    return [cancel, cancelledBefore, end = reply.started + reply.deadline, late] {
        QCoreApplication::processEvents();
        if (cancel && cancel->isCancelled() && !cancelledBefore)
            throw LiveCancelled();
        if (std::chrono::steady_clock::now() >= end)
            throw LiveError(late);
    };
}

QString LiveClient::call(const QString& operationName, const QList<QPair<QString, QString>>& parameters)
{
    const SoapOperation* operation = m_description.operation(operationName);
    if (!operation)
        throw LiveError(QStringLiteral("Der Courtcast-Dienst bietet die Operation \"%1\" nicht an.").arg(operationName));
    const QByteArray envelope = soapRequest(*operation, parameters);
    const Transfer reply = transfer(m_description.endpoint,
                                    {{"Content-Type", "text/xml; charset=utf-8"},
                                     {"SOAPAction", '"' + operation->soapAction.toUtf8() + '"'}},
                                    &envelope);
    if (reply.status >= 300 && reply.status < 400)
        throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 leitet den Aufruf nach %2 weiter; Aufrufe werden "
                                       "nicht weitergeleitet.")
                            .arg(serviceAt(m_description.endpoint),
                                 reply.location.isValid() ? serviceAt(m_description.endpoint.resolved(reply.location))
                                                          : QStringLiteral("(keine Adresse)")));

    // SOAP sends a Fault with status 500; any other status than 200 without
    // a readable Fault is the server's failure. The service has answered, so
    // whatever ends the reading leaves open what it did.
    const QString at = serviceAt(m_description.endpoint);
    const QString late = QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 ließ sich nicht innerhalb von %2 "
                                        "Sekunden lesen.")
                             .arg(at, seconds(reply.deadline)) +
                         kDeliveryUnknown;
    const SoapReply answer = readSoapReply(reply.body, readPace(reply, late));
    if (answer.kind == SoapReply::Kind::Fault && (reply.status == 200 || reply.status == 500))
        throw LiveError(QStringLiteral("Der Courtcast-Dienst meldet einen Fehler: ") + shownServiceText(answer.text));
    // A Fault whose XML is refused tells why, as a reply's does.
    if (reply.status == 500 && !answer.problem.isEmpty())
        throw LiveError(QStringLiteral("Der Courtcast-Dienst unter %1 antwortete mit dem HTTP-Status 500 und einer "
                                       "unlesbaren Antwort: %2.")
                            .arg(at, answer.problem));
    if (reply.status != 200)
        throw LiveError(QStringLiteral("Der Courtcast-Dienst antwortete mit dem HTTP-Status %1.").arg(reply.status));
    if (!answer.problem.isEmpty())
        throw LiveError(QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 ist unlesbar: %2.").arg(at, answer.problem) +
                        kDeliveryUnknown);
    if (answer.kind != SoapReply::Kind::Result)
        throw LiveError(QStringLiteral("Die Antwort des Courtcast-Dienstes ist keine gültige SOAP-Nachricht."));
    return answer.text;
}

QString LiveClient::CheckLogIn(const QString& Group, const QString& Email, const QString& Password)
{
    return call(QStringLiteral("CheckLogIn"),
                {{QStringLiteral("Group"), Group}, {QStringLiteral("Email"), Email}, {QStringLiteral("Password"), Password}});
}

QString LiveClient::GetAllGroups()
{
    return call(QStringLiteral("GetAllGroups"), {});
}

QString LiveClient::GetAnmeldung(const QString& TurnierID, const QString& Code)
{
    return call(QStringLiteral("GetAnmeldung"), {{QStringLiteral("TurnierID"), TurnierID}, {QStringLiteral("Code"), Code}});
}

QString LiveClient::GetKlassen(const QString& TurnierID)
{
    return call(QStringLiteral("GetKlassen"), {{QStringLiteral("TurnierID"), TurnierID}});
}

QString LiveClient::SetLokalPlayer(const QString& PlayerString)
{
    return call(QStringLiteral("SetLokalPlayer"), {{QStringLiteral("PlayerString"), PlayerString}});
}

QString LiveClient::SetKlasse(const QString& KlassenString)
{
    return call(QStringLiteral("SetKlasse"), {{QStringLiteral("KlassenString"), KlassenString}});
}

QString LiveClient::ResultPublish(const QString& PublishString)
{
    return call(QStringLiteral("ResultPublish"), {{QStringLiteral("PublishString"), PublishString}});
}

} // namespace bw
