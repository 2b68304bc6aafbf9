/*
 * A dialog that picks the database server for the load dialog Tturnierladen, which stays disabled
 * while this dialog is open. On each show it fills the list from the server browser, copies the
 * load dialog's path into the name field and keeps it in m_previous. Typed names are cleaned as
 * they change, and a list choice copies its text into the field. "Übernehmen" opens a candidate
 * connection and lists its tournaments: on failure it reports the reasons and restores m_previous
 * everywhere; on success it hands the connection and list to the load dialog, remembers the server
 * and closes. done re-enables the load dialog however the dialog ends.
 */
#include "app/tmsdenetworkform.h"

#include "app/appcontext.h"
#include "app/forms.h"
#include "app/serverbrowser.h"
#include "app/tturnierladen.h"
#include "controls/listchoice.h"
#include "controls/uibuttons.h"
#include "data/db_procedures.h"
#include "data/tournamentrecords.h"
#include "platform/services.h"
#include "platformui/waitcursor.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace bw {

TMSDENetworkForm::TMSDENetworkForm(QWidget* parent, AppContext& context, Services& services, ServerBrowser& browser,
                                   const Forms& forms)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_context(context), m_services(services), m_browser(browser), m_forms(forms)
{
    setObjectName(QStringLiteral("MSDENetworkForm"));
    setWindowTitle(QStringLiteral("PCs im Netzwerk"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PCs im Netzwerk"), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(ListBox1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Gewählter PC"), this));
    SelValBox = new QLineEdit(this);
    SelValBox->setObjectName(QStringLiteral("SelValBox"));
    layout->addWidget(SelValBox);

    // The wait panel stays hidden until "Übernehmen" starts a connection attempt.
    WaitPanel = new QFrame(this);
    WaitPanel->setObjectName(QStringLiteral("WaitPanel"));
    WaitPanel->setFrameShape(QFrame::Panel);
    Label3 = new QLabel(QStringLiteral("Untersuche den Computer     ...bitte warten..."), WaitPanel);
    Label3->setObjectName(QStringLiteral("Label3"));
    (new QHBoxLayout(WaitPanel))->addWidget(Label3);
    WaitPanel->setVisible(false);
    layout->addWidget(WaitPanel);

    auto* buttons = new QHBoxLayout;
    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Übernehmen"));
    uiButton1->SetDefault(true);
    uiButton2 = new TuiButton(this, QStringLiteral("uiButton2"), QStringLiteral("Abbrechen"));
    buttons->addStretch();
    buttons->addWidget(uiButton1);
    buttons->addWidget(uiButton2);
    layout->addLayout(buttons);
    resize(320, 360);

    // The name field shows the server the list highlights, whatever moved it there.
    const auto* servers = new ListChoice(ListBox1);
    connect(servers, &ListChoice::chosen, this, [this, servers] { ListBox1Click(servers->item()); });
    connect(SelValBox, &QLineEdit::textChanged, this, &TMSDENetworkForm::SelValBoxChange);
    connect(uiButton1, &TuiButton::OnClick, this, &TMSDENetworkForm::uiButton1Click);
    connect(uiButton2, &TuiButton::OnClick, this, &TMSDENetworkForm::uiButton2Click);
}

QString TMSDENetworkForm::unreachableText(const QString& server, const QString& reason)
{
    // The lines are separated by "\r", and the port in the fourth reason comes from
    // ServerAddress::forServer(server).
    const QString text =
        QStringLiteral("Die Datenbank konnte nicht erreicht werden. Dies kann die folgenden Gründe haben:\r\r"
                       "1.) Der Server %1 konnte nicht erreicht werden.\r"
                       "2.) Auf dem Server ist die Turnier-Datenbank nicht vorhanden.\r"
                       "3.) Der Datenbank-Server ist für das Netzwerk nicht freigegeben.\r"
                       "4.) Eine Firewall blockiert den Netzwerkverkehr (Port %2).")
            .arg(server)
            .arg(ServerAddress::forServer(server).port);
    // With an empty reason the text ends after the fourth line; otherwise two line breaks and
    // "Ursache: " followed by the reason are appended.
    return reason.isEmpty() ? text : text + QStringLiteral("\r\rUrsache: ") + reason;
}

void TMSDENetworkForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the list and the field are rebuilt each time the dialog opens.
    FormShow();
}

void TMSDENetworkForm::FormShow()
{
    Tturnierladen* load = m_forms.turnierladen;
    load->setEnabled(false);
    ListBox1->clear();
    SelValBox->setText(load->DBPathEditBox->text());
    // The value written back to the field, db_procedures and the load dialog when the chosen
    // server cannot be used.
    m_previous = SelValBox->text();
    ListBox1->addItems(m_browser.servers());
    // Hides the load dialog's own wait panel while this dialog is open.
    load->WaitPanel->setVisible(false);
}

void TMSDENetworkForm::ListBox1Click(QListWidgetItem* item)
{
    // A null item means nothing is highlighted; the field keeps its text.
    if (item)
        SelValBox->setText(item->text());
}

void TMSDENetworkForm::SelValBoxChange()
{
    const QString clean = ServerBrowser::cleanName(SelValBox->text());
    // setText fires textChanged and re-enters this handler. The cursor stays where it was, clamped
    // to the cleaned length: a cursor at 5 in a name cleaned to 3 characters ends at 3.
    if (clean != SelValBox->text()) {
        const int position = SelValBox->cursorPosition();
        SelValBox->setText(clean);
        SelValBox->setCursorPosition(qMin(position, int(clean.size())));
    }
}

void TMSDENetworkForm::uiButton1Click()
{
    Tturnierladen* load = m_forms.turnierladen;
    WaitPanel->setVisible(true);
    // Forces the panel to paint now, because the connection attempt below blocks the event loop.
    WaitPanel->repaint();
    const QString server = SelValBox->text();
    // A server that cannot be reached, or holds no tournament database, leaves
    // the load dialog as it was: its connection and its list of tournaments.
    ScopedConnection candidate;
    QList<TournamentEntry> tournaments;
    QString reason;
    {
        // The wait cursor lasts only for this block, so it is gone before any message is shown.
        const WaitCursor wait;
        try {
            candidate = m_forms.db_procedures->openCandidate({false, QString(), server}, m_context.serverCatalog);
            tournaments = listTournaments(candidate.db());
        } catch (const std::exception& e) {
            // Dropping the connection here makes a failure in listTournaments count as unreachable
            // too, even after openCandidate succeeded, since the validity check below then fails.
            candidate = ScopedConnection();
            reason = exceptionText(e);
        }
    }
    WaitPanel->setVisible(false);
    if (!candidate.db().isValid()) {
        m_services.prompter.prompt(PromptKind::Error, unreachableText(server, reason), PromptButtons::Ok);
        SelValBox->setText(m_previous);
        // The server name and the load dialog's path go back to m_previous as well, so all three
        // agree again.
        m_forms.db_procedures->serverName = m_previous;
        load->DBPathEditBox->setText(m_previous);
        return;
    }
    ListBox1->clear();
    // The connection moves into the load dialog along with its tournament list; this dialog keeps
    // nothing of it.
    load->showBrowsed(std::move(candidate), tournaments);
    m_forms.db_procedures->serverName = server;
    load->DBPathEditBox->setText(server);
    // Remembered so that the server appears in the list the next time the dialog opens.
    m_browser.remember(server);
    close();
}

void TMSDENetworkForm::uiButton2Click()
{
    close();
}

// Every way of ending the dialog passes here, including "Abbrechen", so the load dialog is always
// re-enabled and its wait panel hidden.
void TMSDENetworkForm::done(int result)
{
    Tturnierladen* load = m_forms.turnierladen;
    load->setEnabled(true);
    load->WaitPanel->setVisible(false);
    QApplication::restoreOverrideCursor();
    QDialog::done(result);
}

} // namespace bw
