// Page 3 of the live link dialog, "Spieler-Anmeldungen": the online
// registrations of the assigned tournament, one row each, and taking the
// ticked ones over into the tournament (live/registrationtakeover.h).
#include "controls/uibuttons.h"
#include "controls/uicheckctrls.h"
#include "live/formrows.h"
#include "live/registrationtakeover.h"
#include "live/tcourtcastform.h"
#include "platform/prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace bw {

using namespace formrows;

namespace {

QString shownHint(const QString& text)
{
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// Enables the page's two buttons again however the action ends.
class ButtonsBack {
public:
    // Disables both buttons and repaints them at once, so they look disabled before the blocking
    // call starts. The destructor enables them again, even when an exception leaves the action.
    ButtonsBack(TuiButton* a, TuiButton* b) : m_a(a), m_b(b)
    {
        for (TuiButton* button : {m_a, m_b}) {
            button->setEnabled(false);
            button->repaint();
        }
    }
    ~ButtonsBack()
    {
        for (TuiButton* button : {m_a, m_b})
            button->setEnabled(true);
    }
    // Not copyable: a copy's destructor would enable the buttons a second time, possibly while the
    // original guard still means them to be off.
    ButtonsBack(const ButtonsBack&) = delete;
    ButtonsBack& operator=(const ButtonsBack&) = delete;

private:
    TuiButton* m_a;
    TuiButton* m_b;
};

} // namespace

void TCourtcastForm::buildRegistrationPage()
{
    SheetAnmeldung = new QWidget;
    SheetAnmeldung->setObjectName(QStringLiteral("SheetAnmeldung"));
    auto* layout = new QVBoxLayout(SheetAnmeldung);
    auto* titles = new QHBoxLayout;
    // Widths 195 and 235 line up with the row columns that ShowAnmeldungen places at x 10 and x
    // 205. A title given width 0 gets no fixed width and takes the rest of the line with stretch
    // 1.
    const auto title = [&](const QString& text, int width) {
        auto* label = new QLabel(text, SheetAnmeldung);
        label->setFont(boldFont(label->font()));
        if (width > 0)
            label->setFixedWidth(width);
        titles->addWidget(label, width > 0 ? 0 : 1);
    };
    titles->addSpacing(10);
    title(QStringLiteral("Spieler (Verein)"), 195);
    title(QStringLiteral("Turnierklassen"), 235);
    title(QStringLiteral("Anmeldung übernehmen"), 0);
    layout->addLayout(titles);

    ScrollBox1 = new QScrollArea(SheetAnmeldung);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("ScrollBox1Rows"));
    ScrollBox1->setWidget(rows);
    // The scroll area does not size the rows widget. ShowAnmeldungen sets its size to fit the
    // rows, and the first 560 by 40 leaves room for NoAnmeldungLab.
    ScrollBox1->setWidgetResizable(false);
    rows->resize(560, 40);
    NoAnmeldungLab = new QLabel(QStringLiteral("Es liegen keine Online-Anmeldungen vor"), rows);
    NoAnmeldungLab->setObjectName(QStringLiteral("NoAnmeldungLab"));
    NoAnmeldungLab->setFont(boldFont(NoAnmeldungLab->font()));
    NoAnmeldungLab->setGeometry(10, 10, 400, 20);
    NoAnmeldungLab->hide();
    layout->addWidget(ScrollBox1, 1);

    auto* buttons = new QHBoxLayout;
    GetAnmeldungButton =
        new TuiButton(SheetAnmeldung, QStringLiteral("GetAnmeldungButton"), QStringLiteral("Anmeldungen abrufen"));
    AnmeldungSetButton = new TuiButton(SheetAnmeldung, QStringLiteral("AnmeldungSetButton"),
                                       QStringLiteral("Übernehmen/Aktualisieren"));
    NurNeuBox = new TuiCheckbox(SheetAnmeldung, QStringLiteral("NurNeuBox"), QStringLiteral("Nur Neuanmeldungen"));
    buttons->addWidget(GetAnmeldungButton);
    buttons->addWidget(NurNeuBox);
    buttons->addStretch(1);
    buttons->addWidget(AnmeldungSetButton);
    layout->addLayout(buttons);
    PageControl1->addTab(SheetAnmeldung, QStringLiteral("Spieler-Anmeldungen"));

    // Only fetching goes through cancellable. The other two handlers work on the stored reply and
    // the database.
    m_page.handle(GetAnmeldungButton, &TuiButton::OnClick,
                  [this] { cancellable([this] { GetAnmeldungButtonClick(); }); });
    m_page.handle(AnmeldungSetButton, &TuiButton::OnClick, [this] { AnmeldungSetButtonClick(); });
    m_page.handle(NurNeuBox, &TuiCheckbox::OnClick, [this] { NurNeuBoxClick(); });
}

void TCourtcastForm::freeRegistrationRows()
{
    // Row widgets are found only by object name, so this must run while anmeldungAnzahl still
    // holds the previous count. For an index that Nur Neuanmeldungen filtered out, findChild
    // returns null, and deleting null does nothing.
    for (int i = 1; i <= anmeldungAnzahl; ++i) {
        delete ScrollBox1->findChild<QLabel*>(rowName("SpielerLabel_", i));
        delete ScrollBox1->findChild<QLabel*>(rowName("AnmeldeKlassenLabel_", i));
        delete ScrollBox1->findChild<TuiCheckbox*>(rowName("AnmeldeCheckbox_", i));
    }
    anmeldungAnzahl = 0;
    // Clearing the records as well means a failed check in ShowAnmeldungen leaves nothing for
    // AnmeldungSetButtonClick to take over.
    anmeldungen.clear();
}

void TCourtcastForm::GetAnmeldungButtonClick()
{
    const ButtonsBack back(GetAnmeldungButton, AnmeldungSetButton);
    QString reply;
    {
        // Busy covers the service call alone, so it has ended before the rows are built and any
        // message is prompted.
        Busy busy(*this);
        reply = bindService()->GetAnmeldung(QString::number(liveTurnierID), kRegistrationCode);
    }
    // The raw reply is kept so that NurNeuBoxClick and AnmeldungSetButtonClick can rebuild the
    // rows without asking the service again.
    anmeldungAntwort = reply;
    m_registrationsTid = m_links.aktuelleTID;
    ShowAnmeldungen(reply);
}

void TCourtcastForm::ShowAnmeldungen(const QString& reply)
{
    const ButtonsBack back(GetAnmeldungButton, AnmeldungSetButton);
    NoAnmeldungLab->hide();
    freeRegistrationRows();

    RegistrationCheck check = checkRegistrations(reply);
    // Each failure outcome returns with no rows and an empty anmeldungen. Only NoRegistrations
    // also shows NoAnmeldungLab, and WrongCount is reported as information rather than as an
    // error.
    switch (check.outcome) {
    case RegistrationCheck::Outcome::Ok:
        break;
    case RegistrationCheck::Outcome::NoRegistrations:
        m_links.prompter.error(check.message);
        NoAnmeldungLab->show();
        return;
    case RegistrationCheck::Outcome::ErrorReply:
        m_links.prompter.error(check.message);
        return;
    case RegistrationCheck::Outcome::WrongCount:
        m_links.prompter.information(check.message);
        return;
    }

    const QSqlDatabase db = database();
    matchRegisteredPlayers(check.records, readPlayersByOnlineId(db, m_links.aktuelleTID));
    const QList<LinkedClass> classes = readLinkedClasses(db, m_links.aktuelleTID);
    anmeldungen = check.records;
    // This counts all records, not the shown rows, because row widgets are named by the record's
    // index. freeRegistrationRows and AnmeldungSetButtonClick walk every index and find nothing
    // for a filtered one.
    anmeldungAnzahl = int(anmeldungen.size());

    QWidget* rows = ScrollBox1->widget();
    // c counts shown rows and fixes only the position. With top = 18 * c - 13, rows start at 5,
    // 23, 41 and so on, each 17 high with one pixel between them.
    int c = 0;
    for (const RegistrationRow& row : registrationRows(anmeldungen, classes, NurNeuBox->Checked())) {
        ++c;
        const int top = 18 * c - 13;
        QLabel* player = plainLabel(row.caption, rows);
        player->setObjectName(rowName("SpielerLabel_", row.index));
        player->setToolTip(shownHint(row.hint));
        player->setGeometry(10, top, 190, 17);
        player->show();

        QLabel* klassen = plainLabel(row.classText, rows);
        klassen->setObjectName(rowName("AnmeldeKlassenLabel_", row.index));
        klassen->setGeometry(205, top, 230, 17);
        if (row.unmapped)
            klassen->setStyleSheet(QStringLiteral("color: red;"));
        if (!row.classHint.isEmpty())
            klassen->setToolTip(shownHint(row.classHint));
        klassen->show();

        auto* box = new TuiCheckbox(rows, rowName("AnmeldeCheckbox_", row.index),
                                    row.update ? QStringLiteral("(Update)") : QStringLiteral("Neuanmeldung"));
        if (!row.update)
            box->SetFontColor(Qt::blue);
        // A row marked unmapped is unticked and disabled. AnmeldungSetButtonClick takes only
        // enabled, ticked boxes, so it never takes such a row over.
        box->SetChecked(!row.unmapped);
        box->setEnabled(!row.unmapped);
        box->setGeometry(440, top, 110, 17);
        box->show();
    }
    // The height fits the shown rows: three rows give 18 * 3 + 10 = 64. With no rows the height
    // stays at 40, which holds NoAnmeldungLab.
    rows->resize(560, std::max(40, 18 * c + 10));
}

void TCourtcastForm::NurNeuBoxClick()
{
    // Before the first fetch there is no stored reply and nothing happens. Otherwise the rows are
    // rebuilt from the stored reply, which also resets every tick to its default.
    if (!anmeldungAntwort.isEmpty())
        ShowAnmeldungen(anmeldungAntwort);
}

void TCourtcastForm::AnmeldungSetButtonClick()
{
    QList<AnmeldungRecord> ticked;
    // The second bound keeps at(i - 1) inside anmeldungen. Box i belongs to record i - 1 because
    // boxes are named by record index, not by shown position.
    for (int i = 1; i <= anmeldungAnzahl && i <= anmeldungen.size(); ++i) {
        const TuiCheckbox* box = ScrollBox1->findChild<TuiCheckbox*>(rowName("AnmeldeCheckbox_", i));
        if (box && box->isEnabled() && box->Checked())
            ticked << anmeldungen.at(i - 1);
    }
    if (ticked.isEmpty()) {
        m_links.prompter.information(QStringLiteral("Es wurden keine Anmeldungen ausgewählt!"));
        return;
    }
    TakeOverResult result;
    if (m_links.prompter.prompt(PromptKind::Question,
                                QStringLiteral("Wollen sie jetzt die %1 Anmeldungen aufnehmen/aktualisieren?")
                                    .arg(ticked.size()),
                                PromptButtons::YesCancelDefaultCancel) == PromptAnswer::Yes) {
        // The takeover gets the linked classes as stored at this moment, not as they were read
        // when the rows were built.
        result = takeOverRegistrations(database(), m_links.aktuelleTID, ticked,
                                       readLinkedClasses(database(), m_links.aktuelleTID), m_links.prompter);
        // The last sid is passed on only when it is positive and only when the link carries a
        // place for it.
        if (result.lastSid > 0 && m_links.aktuelleSID)
            *m_links.aktuelleSID = result.lastSid;
        if (!result.error.isEmpty())
            m_links.prompter.error(result.error);
    }
    // This runs after Cancel too. The rows are rebuilt with players and classes read anew, so they
    // show the stored state, and the ticks return to their defaults.
    ShowAnmeldungen(anmeldungAntwort);
    m_links.prompter.information(QStringLiteral("Es wurden %1 Anmeldungen bearbeitet!").arg(result.written));
}

} // namespace bw
