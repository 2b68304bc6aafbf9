// The SOAP client against the fake service on 127.0.0.1: the request follows
// the service description it fetched (two descriptions with other endpoints,
// actions and styles), one description fetch per binding, and every way a call
// can fail ends in its German message. The readers of descriptions and replies
// are also checked on their own.
#include "fakeliveservice.h"
#include "live/httpreply.h"
#include "live/liveclient.h"
#include "live/soapmessages.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <netinet/in.h>
#include <zlib.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace bw;
using namespace bw::test;

Q_DECLARE_METATYPE(bw::test::FakeLiveService::Binding)
Q_DECLARE_METATYPE(bw::test::FakeLiveService::Answer)

namespace {

using Binding = FakeLiveService::Binding;
using Answer = FakeLiveService::Answer;

QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const LiveError& e) {
        return e.message();
    }
    return QStringLiteral("(kein Fehler)");
}

QByteArray description(const QString& port, const QString& extraBinding = QString())
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>"
               "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\">"
               "<binding name=\"b\"><soap:binding style=\"rpc\"/>%2"
               "<operation name=\"GetKlassen\"><soap:operation soapAction=\"a#GetKlassen\"/>"
               "<input><soap:body use=\"literal\" namespace=\"urn:x\"/></input></operation></binding>"
               "<service name=\"IServerInfoservice\"><port name=\"IServerInfoPort\" binding=\"tns:b\">"
               "<soap:address location=\"%1\"/></port></service></definitions>")
        .arg(port, extraBinding)
        .toUtf8();
}

// A reply whose result (or faultstring) holds "tief" inside `depth` nested
// elements.
QByteArray nestedEnvelope(bool fault, int depth)
{
    QByteArray open;
    QByteArray close;
    open.reserve(depth * 3);
    close.reserve(depth * 4);
    for (int i = 0; i < depth; ++i) {
        open += "<i>";
        close += "</i>";
    }
    const QByteArray text = open + "tief" + close;
    const QByteArray env = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>";
    return fault ? env + "<e:Fault><faultcode>e:Server</faultcode><faultstring>" + text +
                       "</faultstring></e:Fault></e:Body></e:Envelope>"
                 : env + "<r:GetKlassenResponse xmlns:r=\"urn:x\"><return>" + text +
                       "</return></r:GetKlassenResponse></e:Body></e:Envelope>";
}

const QStringList kOperations{QStringLiteral("CheckLogIn"),     QStringLiteral("GetAllGroups"),
                               QStringLiteral("GetAnmeldung"),   QStringLiteral("GetKlassen"),
                               QStringLiteral("SetLokalPlayer"), QStringLiteral("SetKlasse"),
                               QStringLiteral("ResultPublish")};

// Calls an operation of IServerInfo by its name with small arguments.
QString callOperation(LiveClient& client, const QString& operation)
{
    if (operation == QLatin1String("CheckLogIn"))
        return client.CheckLogIn(QString(), QStringLiteral("anna"), QStringLiteral("geheim"));
    if (operation == QLatin1String("GetAllGroups"))
        return client.GetAllGroups();
    if (operation == QLatin1String("GetAnmeldung"))
        return client.GetAnmeldung(QStringLiteral("4711"), QStringLiteral("quimbex"));
    if (operation == QLatin1String("GetKlassen"))
        return client.GetKlassen(QStringLiteral("4711"));
    if (operation == QLatin1String("SetLokalPlayer"))
        return client.SetLokalPlayer(QStringLiteral("#-#4711"));
    if (operation == QLatin1String("SetKlasse"))
        return client.SetKlasse(QStringLiteral("#-#4711#-#0"));
    return client.ResultPublish(QStringLiteral("#-#4711#-#31"));
}

// A server on 127.0.0.1 that treats every connection one way, below HTTP:
// "never reads", "closes during the body" (after the first 64 KiB of the
// request), "sends after the request's headers" (its bytes, then the
// connection stays open), "sends after the headers and closes". It counts the
// connections and the requests begun on them.
class RawServer : public QObject {
public:
    RawServer(const QString& mode, const QByteArray& bytes) : m_mode(mode), m_bytes(bytes)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                m_held << socket;
                if (m_mode == QLatin1String("never reads")) {
                    socket->setReadBufferSize(1);
                    continue;
                }
                auto received = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                    const bool fresh = received->isEmpty();
                    *received += socket->readAll();
                    if (fresh)
                        ++requests;
                    if (requests == 1)
                        request = *received;
                    if (m_mode == QLatin1String("closes during the body")) {
                        if (received->size() >= 64 * 1024)
                            socket->abort();
                    } else if (received->contains("\r\n\r\n") && !m_answered.contains(socket)) {
                        m_answered << socket;
                        socket->write(m_bytes);
                        if (m_mode.endsWith(QLatin1String("closes")))
                            socket->disconnectFromHost();
                    }
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    ~RawServer() override { qDeleteAll(m_held); }
    quint16 port() const { return m_server.serverPort(); }
    int connections = 0;
    int requests = 0;
    QByteArray request; // the first request, as far as it came

private:
    QString m_mode;
    QByteArray m_bytes;
    QTcpServer m_server;
    QList<QTcpSocket*> m_held;
    QList<QTcpSocket*> m_answered;
};

// A listening socket on 127.0.0.1 that never accepts, its queue of waiting
// connections filled: a connection to it is never answered (a server
// overloaded, or a host that drops the packets).
class FullBacklog {
public:
    FullBacklog()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, 0) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            auto* filler = new QTcpSocket;
            filler->connectToHost(QHostAddress::LocalHost, m_port);
            m_fillers << filler;
        }
        QTest::qWait(200);
    }
    ~FullBacklog()
    {
        qDeleteAll(m_fillers);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QList<QTcpSocket*> m_fillers;
};


// What a message adds when a call's outcome is not known.
const QString kDeliveryUnknown = QStringLiteral(" Ob die Daten angekommen sind, ist nicht bekannt; bitte prüfen Sie es vor "
                                                "einem neuen Versuch.");

// A reply envelope whose result is "okay".
QByteArray okayEnvelope()
{
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><r:XResponse xmlns:r=\"urn:x\">"
           "<return>okay</return></r:XResponse></e:Body></e:Envelope>";
}

// A reply of status 200 with this body and these further header lines.
QByteArray replyWith(const QByteArray& body, const QByteArray& headers)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The bytes packed as gzip, or as zlib (HTTP's "deflate").
QByteArray packed(const QByteArray& bytes, bool gzip)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// The threads of this process.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

class TestLiveClient : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeLiveService> m_fake;
    // A small cap; and a short timeout for the calls a silent service lets
    // wait, with the description before them fetched in its own time (on a
    // loaded machine it may take longer than such a call may).
    const LiveLimits m_small{std::chrono::milliseconds(30000), 64 * 1024, {}};
    const LiveLimits m_quick{std::chrono::milliseconds(300), 64 * 1024, {}, std::chrono::milliseconds(30000)};
    // The short timeout for the description itself.
    const LiveLimits m_quickDescription{std::chrono::milliseconds(300), 64 * 1024, {}};

    // A client whose description sends the calls to a server of the test on 127.0.0.1.
    std::unique_ptr<LiveClient> clientCallingAt(quint16 port, LiveLimits limits)
    {
        const QString there = QStringLiteral("http://127.0.0.1:%1").arg(port);
        limits.trustedEndpoints = {there};
        m_fake->scriptDescription(
            Answer::raw(m_fake->description(Binding::Encoded, there + QStringLiteral("/Webservice/soap/IServerInfo"))));
        return GetIServerInfo(m_fake->baseUrl(), limits);
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeLiveService>();
        QVERIFY(m_fake->start());
    }
    void cleanup()
    {
        if (m_fake)
            QVERIFY2(m_fake->problems().isEmpty(), qPrintable(m_fake->problems().join(QLatin1Char('\n'))));
        m_fake.reset();
    }

    void followsTheDescription_data()
    {
        QTest::addColumn<Binding>("binding");
        QTest::newRow("rpc/encoded") << Binding::Encoded;
        QTest::newRow("rpc/literal, relative endpoint") << Binding::Literal;
    }
    void followsTheDescription()
    {
        QFETCH(Binding, binding);
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(binding));
        QCOMPARE(m_fake->descriptionFetches(), 1);
        QCOMPARE(client->description().endpoint.path(), binding == Binding::Encoded
                                                            ? QStringLiteral("/Webservice/soap/IServerInfo")
                                                            : QStringLiteral("/lit/services/ServerInfo"));

        m_fake->script(QStringLiteral("CheckLogIn"), Answer::reply(QStringLiteral("#*#17#*#4711#*#Pokal <Nord> & Süd#*#x")));
        QCOMPARE(client->CheckLogIn(QString(), QStringLiteral("anna@example.org"), QStringLiteral("ge<heim>&\"'")),
                 QStringLiteral("#*#17#*#4711#*#Pokal <Nord> & Süd#*#x"));
        const FakeLiveService::Call call = m_fake->calls().last();
        QCOMPARE(call.binding, binding);
        QCOMPARE(call.encodingStyle, binding == Binding::Encoded);
        QCOMPARE(call.typed, binding == Binding::Encoded);
        QCOMPARE(call.parameters, (QList<QPair<QString, QString>>{{QStringLiteral("Group"), QString()},
                                                                  {QStringLiteral("Email"), QStringLiteral("anna@example.org")},
                                                                  {QStringLiteral("Password"), QStringLiteral("ge<heim>&\"'")}}));

        // Every operation with its parameters in order; still the one description fetch.
        for (const QString& op : {QStringLiteral("GetAllGroups"), QStringLiteral("GetAnmeldung"),
                                  QStringLiteral("GetKlassen"), QStringLiteral("SetLokalPlayer"),
                                  QStringLiteral("SetKlasse"), QStringLiteral("ResultPublish")})
            m_fake->script(op, Answer::reply(op + QStringLiteral(" okay")));
        QCOMPARE(client->GetAllGroups(), QStringLiteral("GetAllGroups okay"));
        QCOMPARE(client->GetAnmeldung(QStringLiteral("4711"), QStringLiteral("quimbex")), QStringLiteral("GetAnmeldung okay"));
        QCOMPARE(client->GetKlassen(QStringLiteral("4711")), QStringLiteral("GetKlassen okay"));
        QCOMPARE(client->SetLokalPlayer(QStringLiteral("#-#1")), QStringLiteral("SetLokalPlayer okay"));
        QCOMPARE(client->SetKlasse(QStringLiteral("#-#2")), QStringLiteral("SetKlasse okay"));
        QCOMPARE(client->ResultPublish(QStringLiteral("#-#3")), QStringLiteral("ResultPublish okay"));
        QCOMPARE(m_fake->descriptionFetches(), 1);
        const QList<FakeLiveService::Call>& calls = m_fake->calls();
        QCOMPARE(calls.at(1).names(), QStringList{});
        QCOMPARE(calls.at(2).names(), (QStringList{QStringLiteral("TurnierID"), QStringLiteral("Code")}));
        QCOMPARE(calls.at(3).names(), QStringList{QStringLiteral("TurnierID")});
        QCOMPARE(calls.at(4).names(), QStringList{QStringLiteral("PlayerString")});
        QCOMPARE(calls.at(5).names(), QStringList{QStringLiteral("KlassenString")});
        QCOMPARE(calls.at(6).names(), QStringList{QStringLiteral("PublishString")});
        QCOMPARE(calls.at(6).value(QStringLiteral("PublishString")), QStringLiteral("#-#3"));

        // A new binding fetches the description again.
        GetIServerInfo(m_fake->baseUrl(binding));
        QCOMPARE(m_fake->descriptionFetches(), 2);
    }

    void callFailures_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("Fault") << Answer::fault(QStringLiteral("Turnier <4711> gesperrt"))
                               << QStringLiteral("Der Courtcast-Dienst meldet einen Fehler: Turnier <4711> gesperrt");
        QTest::newRow("HTTP 500") << Answer::http500()
                                  << QStringLiteral("Der Courtcast-Dienst antwortete mit dem HTTP-Status 500.");
        QTest::newRow("garbage") << Answer::garbage()
                                 << QStringLiteral("Die Antwort des Courtcast-Dienstes ist keine gültige SOAP-Nachricht.");
        QTest::newRow("too large") << Answer::tooLarge(64 * 1024 + 1)
                                   << QStringLiteral("Die Antwort des Courtcast-Dienstes ist größer als 64 KiB und wurde verworfen.");
        QTest::newRow("silence") << Answer::silence()
                                 << QStringLiteral("Der Courtcast-Dienst unter %1 hat nicht innerhalb von 0,3 Sekunden geantwortet.");
    }
    void callFailures()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        const std::unique_ptr<LiveClient> client =
            GetIServerInfo(m_fake->baseUrl(), answer.kind == Answer::Kind::Silence ? m_quick : m_small);
        m_fake->script(QStringLiteral("GetKlassen"), answer);
        QCOMPARE(errorOf([&] { client->GetKlassen(QStringLiteral("4711")); }),
                 message.contains(QLatin1String("%1")) ? message.arg(client->description().endpoint.toString()) : message);
        // The client goes on working after a failed call.
        if (answer.kind == Answer::Kind::Silence)
            return;
        m_fake->script(QStringLiteral("GetKlassen"), Answer::reply(QStringLiteral("#-#1#-#0#-#A#-#0#-#")));
        QCOMPARE(client->GetKlassen(QStringLiteral("4711")), QStringLiteral("#-#1#-#0#-#A#-#0#-#"));
    }

    // A connection closed after the call was sent is a failure of its own: the
    // call arrived once, and QtNetwork did not send it again.
    void closedWithoutReply_data()
    {
        QTest::addColumn<QString>("operation");
        for (const QString& operation : kOperations)
            QTest::newRow(qPrintable(operation)) << operation;
    }
    void closedWithoutReply()
    {
        QFETCH(QString, operation);
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), m_small);
        m_fake->script(operation, Answer::close());
        QCOMPARE(errorOf([&] { callOperation(*client, operation); }),
                 QStringLiteral("Der Courtcast-Dienst unter %1 hat die Verbindung ohne Antwort geschlossen. Ob die "
                                "Daten angekommen sind, ist nicht bekannt; bitte prüfen Sie es vor einem neuen Versuch.")
                     .arg(client->description().endpoint.toString()));
        QCOMPARE(m_fake->operations(), QStringList{operation});
        // The next call of the same client goes through, once.
        m_fake->script(operation, Answer::reply(QStringLiteral("okay")));
        QCOMPARE(callOperation(*client, operation), QStringLiteral("okay"));
        QCOMPARE(m_fake->operations(), (QStringList{operation, operation}));
    }

    // Every transfer ends at its deadline, counted from its start: the
    // description's GET and every call whose reply stops inside its headers
    // (a reply dripping its body: drippingReply).
    void deadlines_data()
    {
        QTest::addColumn<QString>("operation"); // empty: the description
        QTest::newRow("description") << QString();
        for (const QString& operation : kOperations)
            QTest::newRow(qPrintable(operation)) << operation;
    }
    void deadlines()
    {
        QFETCH(QString, operation);
        const QString message = QStringLiteral("Der Courtcast-Dienst unter %1 hat nicht innerhalb von 0,3 Sekunden "
                                               "geantwortet.");
        const Answer inHeaders = Answer::stall("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Le");
        QElapsedTimer clock;
        if (operation.isEmpty()) {
            m_fake->scriptDescription(inHeaders);
            clock.start();
            QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_quickDescription); }),
                     message.arg(m_fake->baseUrl() + QStringLiteral("/XML/IServerInfo25.xml")));
        } else {
            const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), m_quick);
            m_fake->script(operation, inHeaders);
            clock.start();
            QCOMPARE(errorOf([&] { callOperation(*client, operation); }),
                     message.arg(client->description().endpoint.toString()));
        }
        // Never early: the deadline is the clock's, not a coarse timer's.
        QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // A reply that has come in full stands when the cancel comes in the same
    // turn of the loop: the service made the class, the caller gets its id;
    // the client's next call is the one refused.
    void cancelAfterTheReply()
    {
        LiveCancel cancel;
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), m_small, &cancel);
        m_fake->script(QStringLiteral("SetKlasse"), Answer::reply(QStringLiteral("31")));
        QString reply;
        {
            CancelWhenFinished cancelling([&] { cancel.cancel(); });
            reply = client->SetKlasse(QStringLiteral("#-#4711#-#0"));
            QVERIFY(cancelling.fired);
        }
        QCOMPARE(reply, QStringLiteral("31"));
        QVERIFY(cancel.isCancelled());
        QVERIFY_THROWS_EXCEPTION(LiveCancelled, client->SetLokalPlayer(QStringLiteral("#-#4711")));
        QCOMPARE(m_fake->operations(), QStringList{QStringLiteral("SetKlasse")});
    }

    // A reply that drips in byte by byte ends at the call's deadline, counted
    // from its start; cancelling ends it at once.
    void drippingReply()
    {
        const LiveLimits deadline{std::chrono::milliseconds(1500), 64 * 1024, {}, m_quick.descriptionDeadline};
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), deadline);
        m_fake->script(QStringLiteral("GetKlassen"), Answer::drip(QString(2000, QLatin1Char('x')), 50));
        QCOMPARE(errorOf([&] { client->GetKlassen(QStringLiteral("4711")); }),
                 QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 kam nicht innerhalb von 1,5 Sekunden "
                                "vollständig an.")
                     .arg(client->description().endpoint.toString()));

        LiveCancel cancel;
        const std::unique_ptr<LiveClient> patient = GetIServerInfo(m_fake->baseUrl(), m_small, &cancel);
        m_fake->script(QStringLiteral("GetKlassen"), Answer::drip(QString(2000, QLatin1Char('x')), 50));
        m_fake->onCall = [&](const FakeLiveService::Call&) { QTimer::singleShot(100, [&] { cancel.cancel(); }); };
        QCOMPARE(errorOf([&] { patient->GetKlassen(QStringLiteral("4711")); }), QStringLiteral("Der Vorgang wurde abgebrochen."));
        m_fake->onCall = nullptr;
        QVERIFY_THROWS_EXCEPTION(LiveCancelled, patient->GetKlassen(QStringLiteral("4711")));
        QCOMPARE(m_fake->operations().size(), 2); // the cancelled client sends nothing more
        cancel.reset();
        m_fake->script(QStringLiteral("GetKlassen"), Answer::reply(QStringLiteral("#-#")));
        QCOMPARE(patient->GetKlassen(QStringLiteral("4711")), QStringLiteral("#-#"));
    }

    // Cancelling ends a call at once in every phase: while its connection is
    // not taken (a full queue), while the TLS handshake is not answered, while
    // its body is still being sent (a service that does not read), while it
    // waits for an answer and while the answer drips in.
    void cancelInEveryPhase_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("connecting") << QStringLiteral("connecting");
        QTest::newRow("TLS handshake") << QStringLiteral("TLS handshake");
        QTest::newRow("sending") << QStringLiteral("sending");
        QTest::newRow("waiting") << QStringLiteral("waiting");
        QTest::newRow("reading") << QStringLiteral("reading");
    }
    void cancelInEveryPhase()
    {
        QFETCH(QString, phase);
        LiveCancel cancel;
        QElapsedTimer sinceCancel;
        // Cancels a moment after the call has reached its phase.
        const auto cancelSoon = [&] {
            QTimer::singleShot(100, [&] {
                sinceCancel.start();
                cancel.cancel();
            });
        };
        // A service that takes connections and never reads from them.
        QTcpServer deaf;
        QVERIFY(deaf.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> held;
        connect(&deaf, &QTcpServer::newConnection, &deaf, [&] {
            while (QTcpSocket* socket = deaf.nextPendingConnection()) {
                socket->setReadBufferSize(1);
                held << socket;
                cancelSoon();
            }
        });
        LiveLimits limits{std::chrono::milliseconds(30000), 64 * 1024, {}};
        // Phases the service never sees: cancelled a moment after the call began.
        const bool unseen = phase == QLatin1String("connecting") || phase == QLatin1String("TLS handshake");
        if (phase == QLatin1String("TLS handshake") && !QSslSocket::supportsSsl())
            QSKIP("QtNetwork has no TLS here");
        std::optional<FullBacklog> backlog;
        if (phase == QLatin1String("connecting"))
            backlog.emplace();
        if (unseen || phase == QLatin1String("sending")) {
            const QString origin = backlog ? QStringLiteral("http://127.0.0.1:%1").arg(backlog->port())
                                       : QStringLiteral("%1://127.0.0.1:%2")
                                             .arg(phase == QLatin1String("sending") ? QStringLiteral("http")
                                                                                    : QStringLiteral("https"))
                                             .arg(deaf.serverPort());
            m_fake->scriptDescription(
                Answer::raw(m_fake->description(Binding::Encoded, origin + QStringLiteral("/Webservice/soap/IServerInfo"))));
            limits.trustedEndpoints = {origin};
        } else {
            m_fake->script(QStringLiteral("SetLokalPlayer"), phase == QLatin1String("waiting")
                                                                 ? Answer::silence()
                                                                 : Answer::drip(QString(2000, QLatin1Char('x')), 40));
            m_fake->onCall = [&](const FakeLiveService::Call&) { cancelSoon(); };
        }
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), limits, &cancel);
        if (phase == QLatin1String("connecting"))
            cancelSoon();
        const QString players = QStringLiteral("#-#4711") + QString(16 * 1024 * 1024, QLatin1Char('x'));
        QCOMPARE(errorOf([&] { client->SetLokalPlayer(phase == QLatin1String("sending") ? players
                                                                                         : QStringLiteral("#-#4711")); }),
                 QStringLiteral("Der Vorgang wurde abgebrochen."));
        QVERIFY(sinceCancel.isValid());
        QVERIFY2(sinceCancel.elapsed() < 3000, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(m_fake->operations().size(), unseen || phase == QLatin1String("sending") ? 0 : 1);
        m_fake->onCall = nullptr;
        qDeleteAll(held);
    }

    // A bad network below the reply: a server that closes while the call's
    // body is still coming or inside its reply's headers, a reply whose length
    // or chunks never come, an interim "100 Continue" and nothing after it, a
    // server that never reads, one that never takes the connection, also for
    // the description's GET. Each ends with its message by the deadline, and
    // no request is sent a second time.
    void transportFaults_data()
    {
        QTest::addColumn<QString>("mode"); // RawServer's, or "full backlog"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("description"); // the server serves the description, not the call
        QTest::addColumn<int>("deadline");     // milliseconds
        QTest::addColumn<QString>("message");  // the end of the message
        // Short where nothing comes; where bytes come and then stop, long
        // enough for them to come first on a loaded machine; where the server
        // ends the transfer itself, never reached.
        const int quick = 300;
        const int slow = 1500;
        const int never = 30000;
        const QString closed = QStringLiteral("hat die Verbindung ohne Antwort geschlossen. Ob die Daten angekommen "
                                              "sind, ist nicht bekannt; bitte prüfen Sie es vor einem neuen Versuch.");
        const QString silent = QStringLiteral("hat nicht innerhalb von 0,3 Sekunden geantwortet.");
        const QString incomplete = QStringLiteral("kam nicht innerhalb von 1,5 Sekunden vollständig an.");
        QTest::newRow("closes during the body") << QStringLiteral("closes during the body") << QByteArray() << false
                                                << never << closed;
        QTest::newRow("closes inside the headers")
            << QStringLiteral("sends after the headers and closes") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le")
            << false << never << closed;
        QTest::newRow("a length and no body")
            << QStringLiteral("sends after the headers")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: 50000\r\n\r\n")
            << false << slow << incomplete;
        QTest::newRow("chunks without end")
            << QStringLiteral("sends after the headers")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n<e:En\r\n")
            << false << slow << incomplete;
        QTest::newRow("100 Continue, then nothing") << QStringLiteral("sends after the headers")
                                                    << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") << false << quick
                                                    << silent;
        // A server that turns to another protocol gives no answer; the call may have been done.
        QTest::newRow("101 Switching Protocols")
            << QStringLiteral("sends after the headers")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n") << false
            << never << QStringLiteral("hat keine vollständige Antwort geschickt (HTTP-Status 101).") +
                   closed.mid(closed.indexOf(QLatin1String(" Ob ")));
        // Answered at once, before the call's body is all sent: the
        // description's GET, whose request is whole when the server answers.
        QTest::newRow("description, no HTTP at all")
            << QStringLiteral("sends after the headers and closes") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << true
            << never << QStringLiteral("ist unlesbar: sie beginnt nicht mit einer HTTP-Statuszeile.");
        QTest::newRow("description, a length that is no number")
            << QStringLiteral("sends after the headers and closes")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12, 13\r\n\r\n<e/>") << true << never
            << QStringLiteral("ist unlesbar: die Länge der Antwort ist unlesbar.");
        QTest::newRow("never reads") << QStringLiteral("never reads") << QByteArray() << false << quick << silent;
        QTest::newRow("a closed port") << QStringLiteral("closed port") << QByteArray() << false << never
                                       << QStringLiteral("ist nicht erreichbar: die Verbindung wurde abgelehnt.");
        QTest::newRow("full backlog") << QStringLiteral("full backlog") << QByteArray() << false << quick << silent;
        QTest::newRow("description, full backlog") << QStringLiteral("full backlog") << QByteArray() << true << quick
                                                   << silent;
        QTest::newRow("description, TLS handshake never answered")
            << QStringLiteral("never reads, TLS") << QByteArray() << true << quick << silent;
        QTest::newRow("description, a length and no body")
            << QStringLiteral("sends after the headers")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 5000\r\n\r\n<wsdl") << true
            << slow << incomplete;
    }
    void transportFaults()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, description);
        QFETCH(int, deadline);
        QFETCH(QString, message);
        std::unique_ptr<RawServer> raw;
        std::unique_ptr<FullBacklog> backlog;
        quint16 port = 0;
        if (mode == QLatin1String("full backlog")) {
            backlog = std::make_unique<FullBacklog>();
            port = backlog->port();
        } else if (mode == QLatin1String("closed port")) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        } else {
            raw = std::make_unique<RawServer>(mode.section(QLatin1Char(','), 0, 0), bytes);
            port = raw->port();
        }
        QVERIFY(port != 0);
        const bool tls = mode.endsWith(QLatin1String(", TLS"));
        if (tls && !QSslSocket::supportsSsl())
            QSKIP("QtNetwork has no TLS here");
        const QString there = QStringLiteral("%1://127.0.0.1:%2").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port);
        LiveLimits limits = description ? m_quickDescription : m_quick;
        limits.deadline = std::chrono::milliseconds(deadline);
        QElapsedTimer clock;
        QString error;
        if (description) {
            clock.start();
            error = errorOf([&] { GetIServerInfo(there + QStringLiteral("/Webservice"), limits); });
        } else {
            limits.trustedEndpoints = {there};
            m_fake->scriptDescription(
                Answer::raw(m_fake->description(Binding::Encoded, there + QStringLiteral("/Webservice/soap/IServerInfo"))));
            const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), limits);
            // Large enough to be on its way still when the server closes or stops reading.
            const QString players = QStringLiteral("#-#4711") + QString(8 * 1024 * 1024, QLatin1Char('x'));
            clock.start();
            error = errorOf([&] { client->SetLokalPlayer(players); });
        }
        QVERIFY2(error.endsWith(message), qPrintable(error));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        if (raw) {
            // QtNetwork may open a connection anew after one closed; nothing
            // is sent on it.
            QTest::qWait(200);
            QVERIFY(raw->requests <= 1);
        }
    }

    // Interim replies (1xx) are read past, however many come: the final reply
    // after them is the answer, for the description and for a call.
    void interimRepliesReadPast_data()
    {
        QTest::addColumn<QByteArray>("interim");
        QTest::addColumn<bool>("description");
        for (const bool description : {false, true}) {
            const char* what = description ? "description, " : "call, ";
            for (const QByteArray& interim : {QByteArray("100 Continue"), QByteArray("102 Processing"),
                                              QByteArray("103 Early Hints\r\nLink: </a.css>; rel=preload")})
                QTest::newRow((what + interim.left(3)).constData())
                    << QByteArray("HTTP/1.1 " + interim + "\r\n\r\n") << description;
            QTest::newRow((what + QByteArray("three in a row")).constData())
                << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\n\r\n")
                << description;
        }
    }
    void interimRepliesReadPast()
    {
        QFETCH(QByteArray, interim);
        QFETCH(bool, description);
        if (description) {
            const QByteArray wsdl = m_fake->description(Binding::Literal); // its endpoint relative to itself
            RawServer raw(QStringLiteral("sends after the headers and closes"),
                          interim + "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(wsdl.size()) + "\r\n\r\n" + wsdl);
            const std::unique_ptr<LiveClient> client =
                GetIServerInfo(QStringLiteral("http://127.0.0.1:%1/Webservice").arg(raw.port()), m_small);
            QCOMPARE(client->description().endpoint.toString(),
                     QStringLiteral("http://127.0.0.1:%1/lit/services/ServerInfo").arg(raw.port()));
            return;
        }
        RawServer raw(QStringLiteral("sends after the headers and closes"), interim + replyWith(okayEnvelope(), ""));
        const std::unique_ptr<LiveClient> client = clientCallingAt(raw.port(), m_small);
        QCOMPARE(client->SetLokalPlayer(QStringLiteral("#-#4711")), QStringLiteral("okay"));
        QCOMPARE(raw.requests, 1);
    }

    // However the body comes, it is read to its end: with a length, in chunks
    // (extensions and a trailer too), up to the end of the connection, packed
    // with gzip or deflate, with headers in any case and folded over lines.
    void replyFramings_data()
    {
        QTest::addColumn<QByteArray>("reply");
        const QByteArray body = okayEnvelope();
        QTest::newRow("length") << replyWith(body, "");
        QByteArray chunks = "HTTP/1.1 200 OK\r\ntransfer-ENCODING: Chunked\r\n\r\n";
        for (qsizetype at = 0; at < body.size(); at += 7) {
            const QByteArray piece = body.mid(at, 7);
            chunks += QByteArray::number(piece.size(), 16) + (at == 0 ? ";name=wert" : "") + "\r\n" + piece + "\r\n";
        }
        QTest::newRow("chunks") << chunks + "0\r\nX-Nachspann: 1\r\n\r\n";
        QTest::newRow("to the end of the connection")
            << "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body;
        QTest::newRow("gzip") << replyWith(packed(body, true), "Content-Encoding: gzip\r\n");
        QTest::newRow("deflate") << replyWith(packed(body, false), "content-encoding: deflate\r\n");
        QByteArray gzipChunks = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n";
        const QByteArray gz = packed(body, true);
        gzipChunks += QByteArray::number(gz.size(), 16) + "\r\n" + gz + "\r\n0\r\n\r\n";
        QTest::newRow("gzip in chunks") << gzipChunks;
        QTest::newRow("gzip as a transfer coding, in chunks")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + QByteArray::number(gz.size(), 16) + "\r\n" +
                   gz + "\r\n0\r\n\r\n";
        QTest::newRow("gzip of two members")
            << replyWith(packed(body.left(40), true) + packed(body.mid(40), true), "Content-Encoding: gzip\r\n");
        QTest::newRow("a folded header")
            << "HTTP/1.1 200 OK\r\nX-Lang: eins\r\n  zwei\r\nContent-Length: " + QByteArray::number(body.size()) +
                   "\r\n\r\n" + body;
    }
    void replyFramings()
    {
        QFETCH(QByteArray, reply);
        RawServer raw(QStringLiteral("sends after the headers and closes"), reply);
        const std::unique_ptr<LiveClient> client = clientCallingAt(raw.port(), m_small);
        QCOMPARE(client->SetLokalPlayer(QStringLiteral("#-#4711")), QStringLiteral("okay"));
        // The request offers only the packing that is read.
        QVERIFY2(raw.request.contains("\r\nAccept-Encoding: gzip\r\n"), raw.request.constData());

        // However the connection cuts the bytes: one at a time, or a few.
        for (const qsizetype piece : {1, 3, 64}) {
            HttpReply read({64 * 1024, 64 * 1024});
            for (qsizetype at = 0; at < reply.size(); at += piece)
                read.take(reply.constData() + at, std::min(piece, reply.size() - at));
            QCOMPARE(read.end(), HttpReply::State::Complete);
            QCOMPARE(read.body(), okayEnvelope());
        }
    }

    // A packed reply is bounded as it is unpacked: past the cap it is too
    // large, however small it came; packed data that is broken or cut short
    // is no reply.
    void packedReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        const QString maybeDone = QStringLiteral(" Ob die Daten angekommen sind, ist nicht bekannt; bitte prüfen Sie es vor "
                                                 "einem neuen Versuch.");
        const QByteArray bomb = packed(QByteArray(8 * 1024 * 1024, '\0'), true);
        QTest::newRow("gzip unpacking to 8 MiB") << replyWith(bomb, "Content-Encoding: gzip\r\n")
                                                << QStringLiteral("Die Antwort des Courtcast-Dienstes ist größer als 64 KiB und "
                                                                  "wurde verworfen.");
        QTest::newRow("deflate unpacking to 8 MiB")
            << replyWith(packed(QByteArray(8 * 1024 * 1024, 'x'), false), "Content-Encoding: deflate\r\n")
            << QStringLiteral("Die Antwort des Courtcast-Dienstes ist größer als 64 KiB und wurde verworfen.");
        QByteArray broken = packed(okayEnvelope(), true);
        for (qsizetype i = 12; i < broken.size() - 8; ++i)
            broken[i] = char(broken[i] ^ 0x55);
        QTest::newRow("broken") << replyWith(broken, "Content-Encoding: gzip\r\n")
                                << QStringLiteral("ist unlesbar: die gepackten Daten sind fehlerhaft.") + maybeDone;
        QTest::newRow("cut short") << replyWith(packed(okayEnvelope(), true).left(20), "Content-Encoding: gzip\r\n")
                                   << QStringLiteral("ist unlesbar: die gepackten Daten enden vorzeitig.") + maybeDone;
        // Nothing after the packed data is dropped unread.
        QTest::newRow("gzip, then bytes that are no member")
            << replyWith(packed(okayEnvelope(), true) + "<x/>", "Content-Encoding: gzip\r\n")
            << QStringLiteral("ist unlesbar: die gepackten Daten sind fehlerhaft.") + maybeDone;
        QTest::newRow("deflate, then a second stream")
            << replyWith(packed(okayEnvelope(), false) + packed("<x/>", false), "Content-Encoding: deflate\r\n")
            << QStringLiteral("ist unlesbar: die gepackten Daten sind fehlerhaft.") + maybeDone;
        QTest::newRow("a second gzip member cut short")
            << replyWith(packed(okayEnvelope(), true) + packed("<x/>", true).left(12), "Content-Encoding: gzip\r\n")
            << QStringLiteral("ist unlesbar: die gepackten Daten enden vorzeitig.") + maybeDone;
        QTest::newRow("an unknown packing") << replyWith(okayEnvelope(), "Content-Encoding: br\r\n")
                                            << QStringLiteral("ist unlesbar: sie ist mit „br“ gepackt, das hier nicht "
                                                              "entpackt werden kann.") +
                                                   maybeDone;
        QTest::newRow("chunks before gzip")
            << replyWith(packed(okayEnvelope(), true), "Transfer-Encoding: chunked, gzip\r\n")
            << QStringLiteral("ist unlesbar: ihre Übertragungskodierungen „chunked, gzip“ passen nicht zusammen.") +
                   maybeDone;
        const QByteArray gz = packed(okayEnvelope(), true);
        QTest::newRow("packed twice")
            << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" +
                   QByteArray::number(gz.size(), 16) + "\r\n" + gz + "\r\n0\r\n\r\n"
            << QStringLiteral("ist unlesbar: sie ist mit „gzip, gzip“ gepackt, das hier nicht entpackt werden kann.") +
                   maybeDone;
        QTest::newRow("an unknown transfer coding")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: br, chunked\r\n\r\n" + QByteArray::number(gz.size(), 16) +
                   "\r\n" + gz + "\r\n0\r\n\r\n"
            << QStringLiteral("ist unlesbar: sie ist mit „br“ gepackt, das hier nicht entpackt werden kann.") + maybeDone;
        QTest::newRow("chunks past the cap")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n") + QByteArray(0x10001, 'x') +
                   "\r\n0\r\n\r\n"
            << QStringLiteral("Die Antwort des Courtcast-Dienstes ist größer als 64 KiB und wurde verworfen.");
    }
    void packedReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        RawServer raw(QStringLiteral("sends after the headers and closes"), reply);
        const std::unique_ptr<LiveClient> client = clientCallingAt(raw.port(), m_small);
        const QString error = errorOf([&] { client->SetLokalPlayer(QStringLiteral("#-#4711")); });
        QVERIFY2(error.endsWith(message), qPrintable(error));
    }

    // Replies that once waited for the deadline, were read past it, or were
    // taken for what they are not: each ends in time under a deadline of half
    // a second, in its own outcome, on a connection the server keeps open.
    void repliesUnderAQuickDeadline_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome"); // %1: the endpoint
        const QString unreadable = QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 ist unlesbar: ");
        // The parser would take the text in one step of more than a second.
        QByteArray token = okayEnvelope();
        token.replace("okay", QByteArray(4 * 1024 * 1024, 'x'));
        QTest::newRow("a text of 4 MiB, parsed in one step")
            << replyWith(token, "") << unreadable + "sie enthält einen Text oder ein Element von mehr als 1 MiB." +
                                            kDeliveryUnknown;
        QTest::newRow("a result by reference (multiRef)")
            << replyWith("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                         "<e:Body e:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                         "<r:SetLokalPlayerResponse xmlns:r=\"urn:x\"><return href=\"#1\"/></r:SetLokalPlayerResponse>"
                         "<multiRef id=\"1\" xsi:type=\"xsd:string\">okay</multiRef></e:Body></e:Envelope>",
                         "")
            << unreadable + "sie gibt ihr Ergebnis als Verweis („href“) an, der hier nicht aufgelöst wird." +
                   kDeliveryUnknown;
        QTest::newRow("Transfer-Encoding: identity with a length")
            << replyWith(okayEnvelope(), "Transfer-Encoding: identity\r\n") << QStringLiteral("okay");
        const QByteArray body = okayEnvelope();
        QTest::newRow("gzip of two members")
            << replyWith(packed(body.left(60), true) + packed(body.mid(60), true), "Content-Encoding: gzip\r\n")
            << QStringLiteral("okay");
        const QByteArray deepFault = nestedEnvelope(true, 100000);
        QTest::newRow("a Fault with status 500, refused by its bounds")
            << "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nContent-Length: " +
                   QByteArray::number(deepFault.size()) + "\r\n\r\n" + deepFault
            << QStringLiteral("Der Courtcast-Dienst unter %1 antwortete mit dem HTTP-Status 500 und einer unlesbaren "
                              "Antwort: sie ist in Zeile 1 tiefer als 256 Ebenen verschachtelt.");
    }
    void repliesUnderAQuickDeadline()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        RawServer raw(QStringLiteral("sends after the headers"), reply);
        const LiveLimits limits{std::chrono::milliseconds(500), 16 * 1024 * 1024, {}, std::chrono::milliseconds(30000)};
        const std::unique_ptr<LiveClient> client = clientCallingAt(raw.port(), limits);
        QString result;
        try {
            result = client->SetLokalPlayer(QStringLiteral("#-#4711"));
        } catch (const LiveError& e) {
            result = e.message();
        }
        QCOMPARE(result, outcome.contains(QLatin1String("%1")) ? outcome.arg(client->description().endpoint.toString())
                                                               : outcome);
    }

    // A service that sends header bytes without end, as lines or as one line
    // that never ends, is cut off once the headers pass 64 KiB, as a body is
    // at its cap: the description's GET and a call alike, at once, and nothing
    // of the transfer runs on afterwards.
    void headerFlood_data()
    {
        QTest::addColumn<bool>("description");
        QTest::addColumn<Answer>("flood");
        for (const bool description : {true, false}) {
            const char* what = description ? "description, " : "call, ";
            QTest::newRow((QByteArray(what) + "lines").constData())
                << description << Answer::headerFlood(Answer::Flood::Lines);
            QTest::newRow((QByteArray(what) + "one line").constData())
                << description << Answer::headerFlood(Answer::Flood::OneLine);
        }
    }
    void headerFlood()
    {
        QFETCH(bool, description);
        QFETCH(Answer, flood);
        const int threads = threadCount();
        QElapsedTimer clock;
        QString error;
        QString at;
        if (description) {
            m_fake->scriptDescription(flood);
            at = m_fake->baseUrl() + QStringLiteral("/XML/IServerInfo25.xml");
            clock.start();
            error = errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); });
        } else {
            const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), m_small);
            m_fake->script(QStringLiteral("SetKlasse"), flood);
            at = client->description().endpoint.toString();
            clock.start();
            error = errorOf([&] { client->SetKlasse(QStringLiteral("#-#4711#-#0")); });
        }
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(error, QStringLiteral("Die Kopfzeilen der Antwort des Courtcast-Dienstes unter %1 sind länger als 64 KiB; "
                                       "die Antwort wurde verworfen.%2")
                            .arg(at, description ? QString()
                                                 : QStringLiteral(" Ob die Daten angekommen sind, ist nicht bekannt; bitte "
                                                                  "prüfen Sie es vor einem neuen Versuch.")));
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        QCOMPARE(threadCount(), threads);
    }

    // Header bytes coming slowly without end: "Abbrechen" and the deadline
    // end the transfer at once, and no thread of it is left reading.
    void headerFloodEndedAtOnce_data()
    {
        QTest::addColumn<Answer>("flood");
        QTest::addColumn<bool>("cancel"); // else the deadline
        for (const bool cancel : {true, false}) {
            const char* how = cancel ? "Abbrechen, " : "deadline, ";
            QTest::newRow((QByteArray(how) + "lines").constData()) << Answer::headerFlood(Answer::Flood::Lines, 5) << cancel;
            QTest::newRow((QByteArray(how) + "one line").constData())
                << Answer::headerFlood(Answer::Flood::OneLine, 5) << cancel;
        }
    }
    void headerFloodEndedAtOnce()
    {
        QFETCH(Answer, flood);
        QFETCH(bool, cancel);
        const int threads = threadCount();
        LiveCancel cancelling;
        const LiveLimits limits{std::chrono::milliseconds(cancel ? 30000 : 500), 64 * 1024, {},
                                m_quick.descriptionDeadline};
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), limits, &cancelling);
        m_fake->script(QStringLiteral("GetKlassen"), flood);
        QElapsedTimer sinceEnd;
        if (cancel)
            m_fake->onCall = [&](const FakeLiveService::Call&) {
                QTimer::singleShot(300, [&] {
                    sinceEnd.start();
                    cancelling.cancel();
                });
            };
        QElapsedTimer clock;
        clock.start();
        const QString error = errorOf([&] { client->GetKlassen(QStringLiteral("4711")); });
        m_fake->onCall = nullptr;
        const qint64 late = cancel ? sinceEnd.elapsed() : clock.elapsed() - 500;
        QCOMPARE(error, cancel ? QStringLiteral("Der Vorgang wurde abgebrochen.")
                               : QStringLiteral("Der Courtcast-Dienst unter %1 hat nicht innerhalb von 0,5 Sekunden "
                                                "geantwortet.")
                                     .arg(client->description().endpoint.toString()));
        QVERIFY2(late < 1000, qPrintable(QString::number(late)));
        QCOMPARE(threadCount(), threads);
    }

    // A service that keeps its connections open: the call goes out on the
    // connection the description came on, and when the service closes it
    // without a reply (as after its idle time), QtNetwork would send the call
    // again on a new one. It arrives once.
    void keptAliveConnectionClosedOnACall()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("http://127.0.0.1:%1/Webservice").arg(server.serverPort());
        const QByteArray wsdl = m_fake->description(
            Binding::Encoded, QStringLiteral("http://127.0.0.1:%1/Webservice/soap/IServerInfo").arg(server.serverPort()));
        int connections = 0;
        int posts = 0;
        QList<QTcpSocket*> held;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                held << socket;
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [&, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    if (buffer->startsWith("GET ")) {
                        buffer->clear();
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                      QByteArray::number(wsdl.size()) + "\r\n\r\n" + wsdl);
                    } else if (buffer->startsWith("POST ")) {
                        ++posts;
                        buffer->clear();
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        const std::unique_ptr<LiveClient> client = GetIServerInfo(base, m_small);
        QCOMPARE(errorOf([&] { client->SetKlasse(QStringLiteral("#-#4711#-#0")); }),
                 QStringLiteral("Der Courtcast-Dienst unter %1/soap/IServerInfo hat die Verbindung ohne Antwort "
                                "geschlossen. Ob die Daten angekommen sind, ist nicht bekannt; bitte prüfen Sie es vor "
                                "einem neuen Versuch.")
                     .arg(base));
        QTest::qWait(200);
        QCOMPARE(posts, 1);
        QVERIFY(connections <= 2); // QtNetwork may connect anew, and sends nothing there
        qDeleteAll(held);
    }

    // Quitting the program ends every event loop, the one a call waits in too:
    // the call is given up as cancelled, and so is one started while quitting.
    void programQuits()
    {
        // However the test ends, the quit ends with it, in the application's
        // own loop, so that the later tests' loops run.
        struct QuitEnds {
            ~QuitEnds()
            {
                QTimer::singleShot(0, [] { QCoreApplication::exit(); });
                QCoreApplication::exec();
            }
        } quitEnds;
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), m_small);
        m_fake->script(QStringLiteral("SetKlasse"), Answer::silence());
        m_fake->onCall = [](const FakeLiveService::Call&) { QTimer::singleShot(50, [] { QCoreApplication::exit(); }); };
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(errorOf([&] { client->SetKlasse(QStringLiteral("#-#4711#-#0")); }),
                 QStringLiteral("Der Vorgang wurde abgebrochen."));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(errorOf([&] { client->SetLokalPlayer(QStringLiteral("#-#4711")); }),
                 QStringLiteral("Der Vorgang wurde abgebrochen."));
        m_fake->onCall = nullptr;
        QCOMPARE(m_fake->operations().first(), QStringLiteral("SetKlasse"));
    }

    // What the user typed goes nowhere but to the configured server: a call
    // follows no redirect, and a description may name another server only when
    // the desk's settings trust it.
    void redirectsNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("operation");
        for (int status : {301, 302, 303, 307, 308})
            QTest::newRow(qPrintable(QStringLiteral("CheckLogIn, %1").arg(status))) << status << QStringLiteral("CheckLogIn");
        for (const QString& operation : kOperations)
            QTest::newRow(qPrintable(operation + QStringLiteral(", 307"))) << 307 << operation;
    }
    void redirectsNotFollowed()
    {
        QFETCH(int, status);
        QFETCH(QString, operation);
        FakeLiveService other;
        QVERIFY(other.start());
        other.setResponder([](const FakeLiveService::Call&) { return Answer::reply(QStringLiteral("okay")); });
        const QString target = QStringLiteral("http://127.0.0.1:%1/Webservice/soap/IServerInfo").arg(other.port());
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), m_small);
        m_fake->script(operation, Answer::redirect(status, target));
        QCOMPARE(errorOf([&] { callOperation(*client, operation); }),
                 QStringLiteral("Der Courtcast-Dienst unter %1 leitet den Aufruf nach %2 weiter; Aufrufe werden nicht "
                                "weitergeleitet.")
                     .arg(client->description().endpoint.toString(), target));
        QVERIFY(other.calls().isEmpty());
        QCOMPARE(m_fake->operations(), QStringList{operation});
    }

    // A server behind an HTTP login answers a call without one with 401 and
    // does nothing: that is the answer, also when the configured address
    // carries a user and password (the description's GET may use them) or
    // the description was fetched with them. The call is not sent again with
    // them, nor taken for a connection closed with the call perhaps done.
    void callAskedForAnHttpLogin_data()
    {
        QTest::addColumn<Binding>("binding");
        QTest::addColumn<bool>("descriptionAsks"); // the description's GET is answered with 401 first
        QTest::addColumn<QString>("operation");
        for (const QString& operation : kOperations)
            QTest::newRow(qPrintable(QStringLiteral("relative endpoint, ") + operation))
                << Binding::Literal << false << operation;
        QTest::newRow("absolute endpoint, description behind the login")
            << Binding::Encoded << true << QStringLiteral("SetKlasse");
        QTest::newRow("relative endpoint, description behind the login")
            << Binding::Literal << true << QStringLiteral("SetLokalPlayer");
    }
    void callAskedForAnHttpLogin()
    {
        QFETCH(Binding, binding);
        QFETCH(bool, descriptionAsks);
        QFETCH(QString, operation);
        const QString base =
            m_fake->baseUrl(binding).replace(QLatin1String("http://"), QLatin1String("http://anna:geheim@"));
        if (descriptionAsks)
            m_fake->scriptDescription(Answer::loginRequired());
        const std::unique_ptr<LiveClient> client = GetIServerInfo(base, m_small);
        QCOMPARE(m_fake->descriptionFetches(), descriptionAsks ? 2 : 1);
        m_fake->script(operation, Answer::loginRequired());
        QCOMPARE(errorOf([&] { callOperation(*client, operation); }),
                 QStringLiteral("Der Courtcast-Dienst antwortete mit dem HTTP-Status 401."));
        QCOMPARE(m_fake->operations(), QStringList{operation});
    }

    // The description's GET may move, to another server too: what it names is
    // checked against the configured address all the same. A redirect in a
    // circle ends with its message.
    void descriptionRedirects()
    {
        FakeLiveService other;
        QVERIFY(other.start());
        const QString wsdl = m_fake->baseUrl() + QStringLiteral("/XML/IServerInfo25.xml");
        const QString otherWsdl = other.baseUrl() + QStringLiteral("/XML/IServerInfo25.xml");

        // Moved to another server whose description sends the calls back here.
        const QString home = m_fake->baseUrl() + QStringLiteral("/soap/IServerInfo");
        other.scriptDescription(Answer::raw(other.description(Binding::Encoded, home)));
        m_fake->scriptDescription(Answer::redirect(302, otherWsdl));
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), m_small);
        QCOMPARE(client->description().endpoint.toString(), home);

        // Moved to another server that names itself: refused, nothing sent there.
        m_fake->scriptDescription(Answer::redirect(301, otherWsdl));
        QVERIFY(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); })
                    .startsWith(QStringLiteral("Die Dienstbeschreibung %1 schickt die Aufrufe an http://127.0.0.1:%2,")
                                    .arg(wsdl)
                                    .arg(other.port())));
        QVERIFY(other.calls().isEmpty());

        // In a circle.
        const int before = m_fake->descriptionFetches();
        for (int i = 0; i < 100; ++i)
            m_fake->scriptDescription(Answer::redirect(302, wsdl));
        QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); }),
                 QStringLiteral("Der Courtcast-Dienst unter %1 leitet die Anfrage mehr als 5-mal weiter; die "
                                "Weiterleitungen laufen im Kreis.")
                     .arg(wsdl));
        QVERIFY(m_fake->descriptionFetches() - before < 20);
    }

    void foreignEndpoint()
    {
        FakeLiveService other;
        QVERIFY(other.start());
        other.setResponder([](const FakeLiveService::Call&) { return Answer::reply(QStringLiteral("#*#17")); });
        const QString elsewhere = QStringLiteral("http://127.0.0.1:%1/Webservice/soap/IServerInfo").arg(other.port());
        const QString wsdl = m_fake->baseUrl() + QStringLiteral("/XML/IServerInfo25.xml");
        m_fake->scriptDescription(Answer::raw(m_fake->description(Binding::Encoded, elsewhere)));
        QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); }),
                 QStringLiteral("Die Dienstbeschreibung %1 schickt die Aufrufe an http://127.0.0.1:%2, eingerichtet ist "
                                "der Courtcast-Dienst unter http://127.0.0.1:%3. Ein anderer Server wird nur "
                                "angesprochen, wenn die Benutzereinstellungen ihn unter [Live] Endpunkte nennen.")
                     .arg(wsdl)
                     .arg(other.port())
                     .arg(m_fake->port()));

        // Trusted by the desk's settings: the calls go there.
        LiveLimits trusting = m_small;
        trusting.trustedEndpoints = {QStringLiteral("https://soap.example.org"),
                                     QStringLiteral("http://127.0.0.1:%1").arg(other.port())};
        m_fake->scriptDescription(Answer::raw(m_fake->description(Binding::Encoded, elsewhere)));
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), trusting);
        QCOMPARE(client->CheckLogIn(QString(), QStringLiteral("anna"), QStringLiteral("geheim")), QStringLiteral("#*#17"));
        QCOMPARE(other.operations(), QStringList{QStringLiteral("CheckLogIn")});
        QVERIFY(m_fake->calls().isEmpty());
    }

    // The endpoint must lie on the configured origin: another port, another
    // scheme or another name of the same machine is another server.
    void endpointOrigins_data()
    {
        QTest::addColumn<QString>("location"); // %1 the service's port, %2 another one
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same origin") << QStringLiteral("http://127.0.0.1:%1/Webservice/soap/IServerInfo") << true;
        QTest::newRow("scheme in capitals") << QStringLiteral("HTTP://127.0.0.1:%1/Webservice/soap/IServerInfo") << true;
        QTest::newRow("another port") << QStringLiteral("http://127.0.0.1:%2/Webservice/soap/IServerInfo") << false;
        QTest::newRow("no port") << QStringLiteral("http://127.0.0.1/Webservice/soap/IServerInfo") << false;
        QTest::newRow("https on the same port") << QStringLiteral("https://127.0.0.1:%1/Webservice/soap/IServerInfo")
                                                << false;
        QTest::newRow("another name of the machine") << QStringLiteral("http://localhost:%1/Webservice/soap/IServerInfo")
                                                     << false;
        QTest::newRow("the origin as user info") << QStringLiteral("http://127.0.0.1:%1@127.0.0.1:%2/Webservice/soap/IServerInfo")
                                                 << false;
    }
    void endpointOrigins()
    {
        QFETCH(QString, location);
        QFETCH(bool, accepted);
        FakeLiveService other;
        QVERIFY(other.start());
        other.setResponder([](const FakeLiveService::Call&) { return Answer::reply(QStringLiteral("#*#17")); });
        m_fake->setResponder([](const FakeLiveService::Call&) { return Answer::reply(QStringLiteral("#*#18")); });
        const QString endpoint = QString(location)
                                     .replace(QLatin1String("%1"), QString::number(m_fake->port()))
                                     .replace(QLatin1String("%2"), QString::number(other.port()));
        m_fake->scriptDescription(Answer::raw(m_fake->description(Binding::Encoded, endpoint)));
        std::unique_ptr<LiveClient> client;
        const QString error = errorOf([&] { client = GetIServerInfo(m_fake->baseUrl(), m_small); });
        if (!accepted) {
            QVERIFY2(error.startsWith(QStringLiteral("Die Dienstbeschreibung ")) &&
                         error.contains(QStringLiteral(" schickt die Aufrufe an ")),
                     qPrintable(error));
            QVERIFY(other.calls().isEmpty());
            return;
        }
        QCOMPARE(error, QStringLiteral("(kein Fehler)"));
        QCOMPARE(client->CheckLogIn(QString(), QStringLiteral("anna"), QStringLiteral("geheim")), QStringLiteral("#*#18"));
    }

    // The refusal names the other server as an address the settings take:
    // written there as it stands, that server is trusted, also an IPv6 one.
    void foreignEndpointNamedAsTheSettingsTakeIt_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("origin");
        QTest::newRow("IPv6 loopback") << QStringLiteral("http://[::1]:8080/soap") << QStringLiteral("http://[::1]:8080");
        QTest::newRow("IPv6 written out, default port")
            << QStringLiteral("https://[2001:DB8:0:0:0:0:0:1]/soap") << QStringLiteral("https://[2001:db8::1]:443");
        QTest::newRow("IPv4 in IPv6") << QStringLiteral("http://[::ffff:127.0.0.1]:8080/soap")
                                      << QStringLiteral("http://[::ffff:127.0.0.1]:8080");
        QTest::newRow("a name in capitals") << QStringLiteral("HTTPS://Soap.Example.ORG:8443/soap")
                                            << QStringLiteral("https://soap.example.org:8443");
    }
    void foreignEndpointNamedAsTheSettingsTakeIt()
    {
        QFETCH(QString, location);
        QFETCH(QString, origin);
        m_fake->scriptDescription(Answer::raw(m_fake->description(Binding::Encoded, location)));
        const QString error = errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); });
        QVERIFY2(error.contains(QStringLiteral(" schickt die Aufrufe an %1, eingerichtet ").arg(origin)), qPrintable(error));

        LiveLimits trusting = m_small;
        trusting.trustedEndpoints = {origin};
        m_fake->scriptDescription(Answer::raw(m_fake->description(Binding::Encoded, location)));
        QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), trusting); }), QStringLiteral("(kein Fehler)"));
        QCOMPARE(urlOrigin(QUrl(origin)), origin);
    }

    // Markup nested deep inside a result or a faultstring is refused as a
    // broken reply, whatever the HTTP status; a few levels still read. Deeper
    // than any reply nests, the reply is refused before it is parsed.
    void deeplyNestedReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // %1: the endpoint
        const QString broken = QStringLiteral("Die Antwort des Courtcast-Dienstes ist keine gültige SOAP-Nachricht.");
        const QString tooDeep = QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 ist unlesbar: sie ist in Zeile 1 "
                                               "tiefer als 256 Ebenen verschachtelt.") +
                                kDeliveryUnknown;
        QTest::newRow("result, 100000 levels") << nestedEnvelope(false, 100000) << tooDeep;
        QTest::newRow("faultstring, 100000 levels") << nestedEnvelope(true, 100000) << tooDeep;
        QTest::newRow("result, 33 levels") << nestedEnvelope(false, 33) << broken;
        QTest::newRow("result, 32 levels") << nestedEnvelope(false, 32) << QStringLiteral("(kein Fehler)");
        QTest::newRow("faultstring, 3 levels") << nestedEnvelope(true, 3)
                                               << QStringLiteral("Der Courtcast-Dienst meldet einen Fehler: tief");
    }
    void deeplyNestedReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), LiveLimits{});
        m_fake->script(QStringLiteral("GetKlassen"), Answer::raw(body));
        if (message.contains(QLatin1String("%1")))
            message = message.arg(client->description().endpoint.toString());
        QCOMPARE(errorOf([&] { client->GetKlassen(QStringLiteral("4711")); }), message);
        // The same through the reader alone.
        const SoapReply reply = readSoapReply(body);
        QCOMPARE(reply.kind == SoapReply::Kind::Broken, message.contains(QLatin1String("SOAP-Nachricht")) ||
                                                            message.contains(QLatin1String("unlesbar")));
        if (reply.kind != SoapReply::Kind::Broken)
            QCOMPARE(reply.text, QStringLiteral("tief"));
    }

    // XML that is small but costly to parse, kept among the fuzz inputs, is
    // refused before it is parsed, the reply or description named: an envelope
    // or a description whose root carries 60,000 attributes, a result and a
    // description nested deep, an envelope that hides its markup from the
    // bounds by the encoding it declares.
    void costlyXmlRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("message"); // %1: the reply's or the description's address
        const QString reply = QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 ist unlesbar: sie ");
        const QString wsdl = QStringLiteral("Die Dienstbeschreibung %1 ist unbrauchbar: Sie ");
        const QString wide = QStringLiteral("hat in Zeile 1 ein Element mit mehr als 256 Attributen.");
        const QString deep = QStringLiteral("ist in Zeile 1 tiefer als 256 Ebenen verschachtelt.");
        QTest::newRow("envelope of 60000 attributes")
            << QStringLiteral("envelope_of_60000_attributes.xml") << false << reply + wide + kDeliveryUnknown;
        QTest::newRow("result nested 100000 deep")
            << QStringLiteral("result_nested_100000.xml") << false << reply + deep + kDeliveryUnknown;
        QTest::newRow("description of 60000 attributes")
            << QStringLiteral("description_of_60000_attributes.xml") << true << wsdl + wide;
        QTest::newRow("description nested 10000 deep")
            << QStringLiteral("description_nested_10000.xml") << true << wsdl + deep;
        // Read as UTF-16BE before the parser, which reads on in UTF-16LE
        // after the declaration: 2,000 levels and a tag of 4,000 attributes.
        QTest::newRow("envelope declared UTF-16 without a mark")
            << QStringLiteral("utf16_declared_without_a_mark.xml") << false
            << reply + QStringLiteral("nennt die Zeichenkodierung „utf-16“ ohne die Markierung der Bytereihenfolge.") +
                   kDeliveryUnknown;
    }
    void costlyXmlRefused()
    {
        QFETCH(QString, file);
        QFETCH(bool, description);
        QFETCH(QString, message);
        QFile input(QString::fromLocal8Bit(qgetenv("BRACKWELL_SOURCE_DIR")) + QStringLiteral("/fuzz/crashes/live_soap/") +
                    file);
        QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(input.fileName()));
        const QByteArray bytes = input.readAll();
        if (description) {
            m_fake->scriptDescription(Answer::raw(bytes));
            QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl()); }),
                     message.arg(m_fake->baseUrl() + QStringLiteral("/XML/IServerInfo25.xml")));
        } else {
            const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl());
            m_fake->script(QStringLiteral("GetKlassen"), Answer::raw(bytes));
            QCOMPARE(errorOf([&] { client->GetKlassen(QStringLiteral("4711")); }),
                     message.arg(client->description().endpoint.toString()));
        }
    }

    // A reply that came in time is read under the call's deadline, and
    // "Abbrechen" while it is read ends the call; "Abbrechen" in the very turn
    // in which the reply came leaves it standing.
    void replyReadUnderTheDeadlineAndTheCancel_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("outcome"); // %1: the endpoint
        QTest::newRow("the deadline passed as the reply came")
            << QStringLiteral("late")
            << QStringLiteral("Die Antwort des Courtcast-Dienstes unter %1 ließ sich nicht innerhalb von 1,5 Sekunden "
                              "lesen.") +
                   kDeliveryUnknown;
        QTest::newRow("Abbrechen while the reply is read")
            << QStringLiteral("reading") << QStringLiteral("Der Vorgang wurde abgebrochen.");
        QTest::newRow("Abbrechen with the reply's last bytes") << QStringLiteral("with the reply") << QStringLiteral("okay");
    }
    void replyReadUnderTheDeadlineAndTheCancel()
    {
        QFETCH(QString, when);
        QFETCH(QString, outcome);
        LiveCancel cancel;
        const LiveLimits limits{std::chrono::milliseconds(1500), 16 * 1024 * 1024, {}, std::chrono::milliseconds(30000)};
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl(), limits, &cancel);
        // The result, then many elements that are read past: a reply read in many steps.
        QByteArray body = okayEnvelope();
        body.replace("</e:Body>", QByteArray("<x/>").repeated(20000) + "</e:Body>");
        m_fake->script(QStringLiteral("GetKlassen"), Answer::raw(body));
        QString result;
        {
            CancelWhenFinished atTheReply([&] {
                if (when == QLatin1String("late"))
                    QThread::msleep(1600);
                else if (when == QLatin1String("reading")) // the next turn of the loop: the reading has begun
                    QMetaObject::invokeMethod(qApp, [&] { cancel.cancel(); }, Qt::QueuedConnection);
                else
                    cancel.cancel();
            });
            try {
                result = client->GetKlassen(QStringLiteral("4711"));
            } catch (const LiveError& e) {
                result = e.message();
            }
            QVERIFY(atTheReply.fired);
        }
        if (outcome.contains(QLatin1String("%1")))
            outcome = outcome.arg(client->description().endpoint.toString());
        QCOMPARE(result, outcome);
    }

    void replyOfSixteenMegabytes()
    {
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl());
        m_fake->script(QStringLiteral("GetKlassen"), Answer::tooLarge(16 * 1024 * 1024 + 1));
        QCOMPARE(errorOf([&] { client->GetKlassen(QStringLiteral("1")); }),
                 QStringLiteral("Die Antwort des Courtcast-Dienstes ist größer als 16 MiB und wurde verworfen."));
    }

    void bindingFailures()
    {
        const QString wsdl = m_fake->baseUrl() + QStringLiteral("/XML/IServerInfo25.xml");
        m_fake->scriptDescription(Answer::http500());
        QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); }),
                 QStringLiteral("Die Dienstbeschreibung %1 konnte nicht geladen werden (HTTP-Status 500).").arg(wsdl));
        m_fake->scriptDescription(Answer::garbage());
        QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); }),
                 QStringLiteral("Die Dienstbeschreibung %1 ist unbrauchbar: Sie ist keine WSDL-Dienstbeschreibung.").arg(wsdl));
        m_fake->scriptDescription(Answer::reply(QString::fromUtf8(description(QStringLiteral("ftp://127.0.0.1/x")))));
        QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_small); }),
                 QStringLiteral("Die Dienstbeschreibung %1 ist unbrauchbar: Die Adresse \"ftp://127.0.0.1/x\" ist keine "
                                "http- oder https-Adresse.")
                     .arg(wsdl));
        m_fake->scriptDescription(Answer::silence());
        QCOMPARE(errorOf([&] { GetIServerInfo(m_fake->baseUrl(), m_quickDescription); }),
                 QStringLiteral("Der Courtcast-Dienst unter %1 hat nicht innerhalb von 0,3 Sekunden geantwortet.").arg(wsdl));
        QCOMPARE(m_fake->descriptionFetches(), 4);

        // An operation the description does not offer.
        m_fake->scriptDescription(Answer::reply(QString::fromUtf8(description(m_fake->baseUrl() + QStringLiteral("/soap")))));
        const std::unique_ptr<LiveClient> client = GetIServerInfo(m_fake->baseUrl());
        QCOMPARE(errorOf([&] { client->CheckLogIn({}, {}, {}); }),
                 QStringLiteral("Der Courtcast-Dienst bietet die Operation \"CheckLogIn\" nicht an."));
        QVERIFY(m_fake->calls().isEmpty());
    }

    void unreachable()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const QString base = QStringLiteral("http://127.0.0.1:%1/Webservice").arg(port);
        QCOMPARE(errorOf([&] { GetIServerInfo(base, m_small); }),
                 QStringLiteral("Der Courtcast-Dienst unter %1/XML/IServerInfo25.xml ist nicht erreichbar: die "
                                "Verbindung wurde abgelehnt.")
                     .arg(base));
        for (const QString& bad : {QStringLiteral("ftp://127.0.0.1/Webservice"), QStringLiteral("Webservice"), QString()})
            QCOMPARE(errorOf([&] { GetIServerInfo(bad, m_small); }),
                     QStringLiteral("Die Adresse des Courtcast-Dienstes \"%1\" ist keine http- oder https-Adresse.").arg(bad));
    }

    void endpoints_data()
    {
        QTest::addColumn<QString>("wsdl");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("endpoint");
        const QString https = QStringLiteral("https://live.example.org/Webservice/XML/IServerInfo25.xml");
        const QString http = QStringLiteral("http://live.example.org/Webservice/XML/IServerInfo25.xml");
        QTest::newRow("https stays") << https << QStringLiteral("https://soap.example.org/s") << QStringLiteral("https://soap.example.org/s");
        QTest::newRow("relative") << https << QStringLiteral("../soap/IServerInfo")
                                  << QStringLiteral("https://live.example.org/Webservice/soap/IServerInfo");
        QTest::newRow("https never down to http") << https << QStringLiteral("http://live.example.org/s") << QString();
        QTest::newRow("http up to https") << http << QStringLiteral("https://live.example.org/s")
                                          << QStringLiteral("https://live.example.org/s");
        QTest::newRow("http as configured") << http << QStringLiteral("http://live.example.org/s")
                                            << QStringLiteral("http://live.example.org/s");
        QTest::newRow("file") << http << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("javascript") << http << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("empty") << http << QString() << QString();
    }
    void endpoints()
    {
        QFETCH(QString, wsdl);
        QFETCH(QString, location);
        QString error;
        const QUrl endpoint = resolveEndpoint(QUrl(wsdl), location, &error);
        QTEST(endpoint.toString(), "endpoint");
        QCOMPARE(error.isEmpty(), endpoint.isValid());
    }

    void descriptions()
    {
        const QUrl url(QStringLiteral("http://127.0.0.1/Webservice/XML/IServerInfo25.xml"));
        QString error;
        std::optional<ServiceDescription> d = readServiceDescription(description(QStringLiteral("/soap")), url, &error);
        QVERIFY2(d, qPrintable(error));
        QCOMPARE(d->endpoint.toString(), QStringLiteral("http://127.0.0.1/soap"));
        QCOMPARE(*d->operation(QStringLiteral("GetKlassen")),
                 (SoapOperation{QStringLiteral("GetKlassen"), QStringLiteral("a#GetKlassen"), false, QStringLiteral("urn:x")}));

        // Document style is not spoken.
        const QString document = QStringLiteral("<operation name=\"X\"><soap:operation style=\"document\"/></operation>");
        QVERIFY(!readServiceDescription(description(QStringLiteral("/soap"), document), url, &error));
        QCOMPARE(error, QStringLiteral("Die Operation \"X\" verlangt den Stil \"document\"; unterstützt wird \"rpc\"."));

        // No such port; a document type declaration; broken XML after the parts.
        QVERIFY(!readServiceDescription(description(QStringLiteral("/soap")).replace("IServerInfoPort", "Other"), url, &error));
        QCOMPARE(error, QStringLiteral("Der Dienst \"IServerInfoservice\" mit dem Port \"IServerInfoPort\" fehlt."));
        QVERIFY(!readServiceDescription(description(QStringLiteral("/soap"))
                                            .replace("?>", "?><!DOCTYPE d [<!ENTITY a \"aaaa\">]>"),
                                        url, &error));
        QCOMPARE(error, QStringLiteral("Sie enthält eine Dokumenttyp-Deklaration."));
        QVERIFY(!readServiceDescription(description(QStringLiteral("/soap")) + "<trailing/>", url, &error));
        QCOMPARE(error, QStringLiteral("Sie ist kein gültiges XML."));
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QByteArray env = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\">";
        QTest::newRow("result") << env + "<e:Header><h/></e:Header><e:Body><r:XResponse xmlns:r=\"urn:x\"><return>a &amp; b</return>"
                                         "<more/></r:XResponse></e:Body></e:Envelope>"
                                << int(SoapReply::Kind::Result) << QStringLiteral("a & b");
        QTest::newRow("nil result") << env + "<e:Body><XResponse><return xsi:nil=\"true\" "
                                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/></XResponse></e:Body></e:Envelope>"
                                    << int(SoapReply::Kind::Result) << QString();
        QTest::newRow("fault") << env + "<e:Body><e:Fault><faultcode>e:Server</faultcode><faultstring>kaputt</faultstring>"
                                        "<detail><x/></detail></e:Fault></e:Body></e:Envelope>"
                               << int(SoapReply::Kind::Fault) << QStringLiteral("kaputt");
        QTest::newRow("response without result") << env + "<e:Body><XResponse/></e:Body></e:Envelope>"
                                                 << int(SoapReply::Kind::Broken) << QString();
        QTest::newRow("empty body") << env + "<e:Body/></e:Envelope>" << int(SoapReply::Kind::Broken) << QString();
        QTest::newRow("other envelope") << QByteArray("<Envelope><Body><R><r>x</r></R></Body></Envelope>")
                                        << int(SoapReply::Kind::Broken) << QString();
        QTest::newRow("cut off") << env + "<e:Body><XResponse><return>x</return></XResponse></e:Body>"
                                 << int(SoapReply::Kind::Broken) << QString();
        QTest::newRow("entity declared") << "<!DOCTYPE e:Envelope [<!ENTITY x \"xxxxxxxx\">]>" + env +
                                                "<e:Body><R><r>&x;</r></R></e:Body></e:Envelope>"
                                         << int(SoapReply::Kind::Broken) << QString();
        QTest::newRow("undeclared entity") << env + "<e:Body><R><r>&x;</r></R></e:Body></e:Envelope>"
                                           << int(SoapReply::Kind::Broken) << QString();
        QTest::newRow("empty") << QByteArray() << int(SoapReply::Kind::Broken) << QString();
        // The parser gets a reply a block of 64 KiB at a time: an envelope
        // that ends with its first block, and what may follow it or not.
        QByteArray block = env + "<e:Body><r:XResponse xmlns:r=\"urn:x\"><return>a &amp; b</return></r:XResponse></e:Body>";
        block += QByteArray(64 * 1024 - block.size() - 13, ' ') + "</e:Envelope>";
        QTest::newRow("a comment after an envelope of one block")
            << block + " \r\n<!-- nach dem Umschlag -->\r\n" << int(SoapReply::Kind::Result) << QStringLiteral("a & b");
        QTest::newRow("an element after an envelope of one block")
            << block + "\r\n<x/>" << int(SoapReply::Kind::Broken) << QString();
        QTest::newRow("an envelope of two blocks")
            << QByteArray(block).insert(block.indexOf("</e:Envelope>"), QByteArray(64 * 1024, ' '))
            << int(SoapReply::Kind::Result) << QStringLiteral("a & b");
    }
    void replies()
    {
        QFETCH(QByteArray, bytes);
        const SoapReply reply = readSoapReply(bytes);
        QTEST(int(reply.kind), "kind");
        QTEST(reply.text, "text");
    }

    void requestCarriesOnlyXmlCharacters()
    {
        const SoapOperation op{QStringLiteral("SetKlasse"), QStringLiteral("a"), true, QStringLiteral("urn:x")};
        const QByteArray bytes = soapRequest(op, {{QStringLiteral("KlassenString"), QStringLiteral("a\x01" "b\tc\u00e4")}});
        QXmlStreamReader r(bytes);
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral(">ab\tc\u00e4<")));
    }
};

QTEST_GUILESS_MAIN(TestLiveClient)
#include "test_liveclient.moc"
