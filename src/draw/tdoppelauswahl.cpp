/*
 * A dialog for choosing the doubles partner of a player in one class, driven by the `request` it
 * reads when it opens. Each show that the program itself triggers runs FormActivate, which fills
 * the combo box from the database: an empty "no partner" entry first, then the candidates sorted
 * by name. OK emits partnerChosen with the class, the chosen SID (0 for none) and the label text,
 * then closes; the back button only closes. askTakeOvers and partnercheck store a player's partner
 * lines, asking for each conflict whether the partner should be taken over.
 */
#include "draw/tdoppelauswahl.h"

#include "controls/uibuttons.h"
#include "platform/germantext.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QShowEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace bw {

TDoppelauswahl::TDoppelauswahl(QWidget* parent, Prompter& prompter, std::function<QSqlDatabase()> database)
    : QDialog(parent), m_prompter(prompter), m_database(std::move(database))
{
    setObjectName(QStringLiteral("Doppelauswahl"));
    setWindowTitle(QStringLiteral("Doppelpartner"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wählen Sie den Doppelpartner für die Klasse:"), this), 0, 0, 1, 2);
    doppelklasse = new QLabel(this);
    doppelklasse->setObjectName(QStringLiteral("doppelklasse"));
    QFont bold = doppelklasse->font();
    bold.setBold(true);
    doppelklasse->setFont(bold);
    layout->addWidget(doppelklasse, 1, 0, 1, 2);
    doppelcombo = new QComboBox(this);
    doppelcombo->setObjectName(QStringLiteral("doppelcombo"));
    doppelcombo->setMinimumWidth(260);
    layout->addWidget(doppelcombo, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Mannschaftsname"), this), 3, 0);
    mannschaftsname = new QLineEdit(this);
    mannschaftsname->setObjectName(QStringLiteral("mannschaftsname"));
    mannschaftsname->setEnabled(false);
    layout->addWidget(mannschaftsname, 3, 1);
    OK = new TuiButton(this, QStringLiteral("OK"), QStringLiteral("Übernehmen"));
    uiButton1 = new TuiButton(this, QStringLiteral("uiButton1"), QStringLiteral("Zurück"));
    layout->addWidget(OK, 4, 0);
    layout->addWidget(uiButton1, 4, 1);
    connect(OK, &TuiButton::OnClick, this, &TDoppelauswahl::OKClick);
    connect(uiButton1, &TuiButton::OnClick, this, &TDoppelauswahl::uiButton1Click);
}

// Filled once per opening: coming back from another window keeps the choice
// the user has not confirmed yet.
void TDoppelauswahl::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt marks shows caused by the window system, such as restoring a minimised window, as
    // spontaneous, so only an explicit show() reloads and an unconfirmed choice survives the
    // others.
    if (!e->spontaneous())
        FormActivate();
}

void TDoppelauswahl::FormActivate()
{
    // Cleared outside the guarded block, so a failing read leaves an empty box rather than the
    // previous opening's list.
    doppelcombo->clear();
    runGuarded(m_prompter, [&] {
        const QSqlDatabase db = m_database();
        QList<int> candidates =
            partnerCandidates(db, request.kid, request.sid, request.mixed, request.mann, request.frau);
        // Only an existing player (sid > 0) can have a current partner; value_or(0) turns "none
        // found" into the same 0 as the empty entry.
        const int current = request.sid > 0 ? currentPartner(db, request.sid, request.kid).value_or(0) : 0;
        // Keeps the current partner selectable even when partnerCandidates no longer offers him,
        // so the box can show him preselected.
        if (current > 0 && !candidates.contains(current))
            candidates.append(current);
        std::sort(candidates.begin(), candidates.end(), [&](int a, int b) {
            return german::lessThan(request.names.value(a), request.names.value(b));
        });
        // An empty first entry stands for "no partner".
        doppelcombo->addItem(QString(), 0);
        for (int sid : candidates) {
            // A candidate with no entry in request.names gets no combo entry.
            if (request.names.contains(sid))
                doppelcombo->addItem(request.names.value(sid), sid);
        }
        // findData(0) hits the empty first entry; a current partner left out for lacking a name
        // gives -1, which max turns into 0, the empty entry.
        doppelcombo->setCurrentIndex(std::max(0, doppelcombo->findData(current)));
    });
}

void TDoppelauswahl::OKClick()
{
    const int partner = doppelcombo->currentData().toInt();
    QString text = doppelklasse->text();
    // The partner's name is appended after a blank only when one was chosen; for "no partner" the
    // text is the class label alone.
    if (partner > 0)
        text += QLatin1Char(' ') + doppelcombo->currentText();
    emit partnerChosen(request.kid, partner, text);
    close();
}

void TDoppelauswahl::uiButton1Click()
{
    close();
}

QSet<std::pair<int, int>> TDoppelauswahl::askTakeOvers(const QSqlDatabase& db, int sid,
                                                        const QList<PartnerLine>& lines)
{
    QSet<std::pair<int, int>> takeOver;
    // Each conflict that partnerConflicts reports is put to the user; only the confirmed ones
    // become (kid, partnerSid) pairs in the result.
    for (const PartnerConflict& c : partnerConflicts(db, sid, lines)) {
        if (m_prompter.confirmLoss(
                QStringLiteral("%1 spielt schon mit %2 .Tauschen?").arg(c.partnerName, c.currentName)))
            takeOver.insert({c.kid, c.partnerSid});
    }
    return takeOver;
}

void TDoppelauswahl::partnercheck(const QSqlDatabase& db, int sid, const QList<PartnerLine>& lines)
{
    // All questions are asked before storePartners runs, so the store gets the complete set of
    // confirmed takeovers in one call.
    storePartners(db, sid, lines, askTakeOvers(db, sid, lines));
}

} // namespace bw
