// Draws the four pages of the live link dialog for docs/live.png (target
// docs-pictures), logged in at the fake service with a tournament assigned, the
// online classes fetched, the online registrations fetched and the classes
// listed for publishing: the first two pages above, the last two below.
#include "data/connection.h"
#include "data/preparation.h"
#include "docpictures/docpicture.h"
#include "fakeliveservice.h"
#include "live/tcourtcastform.h"
#include "platform/prompter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QPainter>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Every box is answered with OK.
class Answering : public bw::Prompter {
public:
    // Answers every prompt with Ok whatever its kind, text and buttons, so the login's information
    // box and any other box return at once and never hold up the drawing.
    bw::PromptAnswer prompt(bw::PromptKind, const QString&, bw::PromptButtons, const QString&) override
    {
        return bw::PromptAnswer::Ok;
    }
};

// Builds a tournament in a SQLite file inside a temporary folder, drives the dialog through the
// login, the class fetch and the registration fetch against the scripted service, grabs the four
// pages and stacks them two above two. Returns a null image when the service cannot listen.
QImage drawLiveLink()
{
    using Answer = bw::test::FakeLiveService::Answer;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("turnier_db.sqlite"));
    bw::prepareSqliteFile(file);
    bw::ScopedConnection connection(bw::openSqlite(file, QStringLiteral("screenshot")));
    const QSqlDatabase db = connection.db();
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    bw::test::insertRow(db, s("Turnierdaten"), {{s("TID"), 1}, {s("LiveID"), 4711}});
    // Classes 1 and 2 are already mapped to online classes 101 and 102, which the GetKlassen reply
    // below also lists. The others carry 0, so their rows start without a mapping.
    const struct { int kid; int kind; const char* name; int live; } classes[] = {
        {1, 0, "Herren A", 101}, {2, 0, "Damen", 102}, {3, 1, "Herren-Doppel", 0}, {4, 2, "Mixed offen", 0},
        {5, 0, "Senioren 50", 0}};
    for (const auto& c : classes)
        bw::test::insertRow(db, s("Turnierklassen"), {{s("TID"), 1}, {s("KID"), c.kid}, {s("system"), c.kind},
                                                       {s("kbezeichnung"), s(c.name)}, {s("LiveKlassenID"), c.live}});

    bw::test::FakeLiveService service;
    if (!service.start())
        return QImage();
    // The reply starts with the login id and then lists tournaments as id, name and date. 4711 is
    // the LiveID stored above, so that tournament is the one preselected.
    service.script(s("CheckLogIn"), Answer::reply(s("#*#17#*#4711#*#Stadtmeisterschaft 2026#*#12.12.2026"
                                                     "#*#4712#*#Vereinsmeisterschaft#*#01.03.2027")));
    service.script(s("GetKlassen"), Answer::reply(s("#-#101#-#0#-#Herren A#-#12#-##-#102#-#0#-#Damen#-#1#-#"
                                                    "#-#103#-#1#-#Herren-Doppel#-#0#-##-#104#-#2#-#Mixed#-#0#-#")));
    Answering prompter;
    int tid = 1;
    int loginId = 0;
    const QString url = service.baseUrl();
    // The links hold tid and loginId by reference: a login writes its id back into loginId, so
    // both must live as long as the form.
    bw::TCourtcastForm form(nullptr, bw::CourtcastLinks{.prompter = prompter,
                                                        .database = [&] { return db; },
                                                        .aktuelleTID = tid,
                                                        .liveLoginID = loginId,
                                                        .liveServiceURL = url,
                                                        .settingsFolder = folder.path()});
    form.show();
    form.BenutzernameEdit->setText(s("turnierleitung@example.org"));
    form.PassWortEdit->setText(s("geheim"));
    form.LogInButtonClick();
    form.PageControl1->setCurrentIndex(bw::TCourtcastForm::KlassenPage);
    form.KlassenAbrufenButtonClick();
    // Row 3 gets item 3 of its box before the grab, so the class page shows a choice that differs
    // from what is stored.
    form.findChild<QComboBox*>(s("KlassenBox_3"))->setCurrentIndex(3);
    const QImage second = bw::docs::grabSettled(form);

    // Inserted only after the class page is grabbed, so it shows up only on the later pages. Its
    // LiveSpielerID 55 is the id of one of the registrations below.
    bw::test::insertRow(db, s("Spielerdaten"), {{s("TID"), 1}, {s("SID"), 1}, {s("nachname"), s("Kowalski")},
                                                {s("vorname"), s("Piet")}, {s("LiveSpielerID"), 55}});
    // Joins the fourteen fields with "#-#" and adds one more separator at the end. The reply below
    // starts with a separator too, so every record is framed by one on each side.
    const auto registration = [&](const char* vorname, const char* nachname, const char* id, const char* classes,
                                  const char* verein) {
        return QStringList{s(vorname), s(nachname), s("mail@example.org"), s(verein), s(id), s("12.03.1990"),
                           s("Kreis Nord"), s("Bezirk"), s("Land"), s("DE"), s(classes), s("m"), s("C"), s("1500")}
                   .join(s("#-#")) +
               s("#-#");
    };
    // The last registration names class 105, which the GetKlassen reply does not list, so the
    // pages also show a registration for a class that is unknown.
    service.script(s("GetAnmeldung"),
                   Answer::reply(s("#-#") + registration("Seán", "O'Brien", "101", "101,102", "TTC Nord") +
                                 registration("Piet", "Kowalski", "55", "101", "TSV Süd") +
                                 registration("Lea", "Brenner", "102", "102", "SV West") +
                                 registration("Tom", "Unbekannt", "104", "105", "TTF Ost")));
    form.PageControl1->setCurrentIndex(bw::TCourtcastForm::AnmeldungPage);
    form.GetAnmeldungButtonClick();
    const QImage third = bw::docs::grabSettled(form);
    form.PageControl1->setCurrentIndex(bw::TCourtcastForm::StatistikPage);
    const QImage fourth = bw::docs::grabSettled(form);
    form.PageControl1->setCurrentIndex(bw::TCourtcastForm::UserPage);
    // The login page is grabbed last, after switching back to it, so it shows the logged-in state
    // with the tournament list filled.
    const QImage top = bw::docs::sideBySide({bw::docs::grabSettled(form), second});
    const QImage bottom = bw::docs::sideBySide({third, fourth});
    // The width is that of the wider row and the height adds a 12-pixel gap. The white fill covers
    // the gap and whatever the narrower row leaves empty.
    QImage both(std::max(top.width(), bottom.width()), top.height() + 12 + bottom.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, top.height() + 12, bottom);
    painter.end();
    return both;
}

} // namespace

// The QApplication must exist before any widget is made; writePicture is given the arguments and
// the function that draws.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bw::docs::writePicture(argc, argv, drawLiveLink);
}
