// The platform layers: code page 1252, ini files, files replaced as a whole,
// German numbers and dates, case-insensitive program paths, guarded actions and
// the scripted prompter.
#include "platform/apperror.h"
#include "platform/apppaths.h"
#include "platform/atomicfile.h"
#include "platform/cp1252.h"
#include "platform/germantext.h"
#include "platform/inifile.h"
#include "platform/lazy.h"
#include "platform/prompter.h"
#include "platform/waitwatch.h"
#include "platformui/messageboxprompter.h"
#include "platformui/rowstyle.h"
#include "platformui/waitnotice.h"
#include "platformui/windowowner.h"
#include "support/fakeprompter.h"
#include "support/tempprogramfolder.h"

#include "support/pgfixture.h"

#include <QCollatorSortKey>
#include <QDir>
#include <QTemporaryDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QMessageBox>
#include <QLabel>
#include <QScopeGuard>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <langinfo.h>

#include <sys/stat.h>

using namespace bw;

// Qt Test runs each private slot as one test in the order declared, and a slot ending in _data
// fills the rows for the slot of the same name; the slots declared without a body here are defined
// after the class.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    // The real box: Enter takes the default button, Yes of a plain question,
    // No of one whose Yes loses what a desk stored; Escape answers No.
    void lossQuestionDefaultsToNo_data()
    {
        // Each row holds the button set, the key pressed in the live box and the answer prompt()
        // must return; the key is kept as an int and turned back into Qt::Key inside the test.
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::newRow("question, Enter") << PromptButtons::YesNo << int(Qt::Key_Return) << PromptAnswer::Yes;
        // The same Yes and No as the row above, but the DefaultNo variant makes Enter answer No,
        // so a stray Enter cannot confirm a loss.
        QTest::newRow("loss, Enter") << PromptButtons::YesNoDefaultNo << int(Qt::Key_Return) << PromptAnswer::No;
        QTest::newRow("loss, Escape") << PromptButtons::YesNoDefaultNo << int(Qt::Key_Escape) << PromptAnswer::No;
        QTest::newRow("OK/Abbrechen, Enter") << PromptButtons::OkCancel << int(Qt::Key_Return) << PromptAnswer::Ok;
        QTest::newRow("OK/Abbrechen loss, Enter")
            << PromptButtons::OkCancelDefaultCancel << int(Qt::Key_Return) << PromptAnswer::Cancel;
        QTest::newRow("Ja/Abbrechen loss, Enter")
            << PromptButtons::YesCancelDefaultCancel << int(Qt::Key_Return) << PromptAnswer::Cancel;
        QTest::newRow("Ja/Nein/Ignorieren loss, Enter")
            << PromptButtons::YesNoIgnoreDefaultNo << int(Qt::Key_Return) << PromptAnswer::No;
        // With Ignore among the buttons, Escape is expected to give Ignore rather than No.
        QTest::newRow("Ja/Nein/Ignorieren loss, Escape")
            << PromptButtons::YesNoIgnoreDefaultNo << int(Qt::Key_Escape) << PromptAnswer::Ignore;
    }
    // A box with a short text is still wide enough for its title beside the
    // title bar's buttons: "Gruppe beendet" under "Information", not "Info…tion".
    void shortTextKeepsTheTitleWhole()
    {
        // Constructed with no window, so the box has no owner given to it.
        MessageBoxPrompter prompter;
        int width = 0;
        QString title;
        // information() blocks in the box's own event loop, so the checks must run from a
        // zero-delay timer that fires inside that loop; without the Return key press the call
        // would never return.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            width = box->width();
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        });
        prompter.information(QStringLiteral("Gruppe beendet"));
        // The box has no title of its own here, so it takes the default title for the Information
        // kind.
        QCOMPARE(title, defaultPromptTitle(PromptKind::Information));
        // The width is measured against the bold form of the application font, plus
        // kTitleBarButtons for the room the title bar's buttons take.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(title) + kTitleBarButtons,
                 qPrintable(QString::number(width)));
    }
    // A box belongs to the window the user works in and blocks that window's
    // windows only; with no window active, to the window it was given.
    void boxBelongsToTheWindowAtWork()
    {
        // A main window with a dialog on top of it; the dialog is made the active window, while
        // the prompter is handed the main window.
        QWidget main;
        main.show();
        QDialog dialog(&main);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        MessageBoxPrompter prompter(&main);
        QWidget* owner = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        // The owner and the modality are read while the box is open, because both are gone once
        // the key press closes it.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            owner = box->parentWidget();
            modality = box->windowModality();
            QTest::keyClick(box, Qt::Key_Return);
        });
        prompter.information(QStringLiteral("Gespeichert"));
        // The box hangs under the active dialog, not under the window passed to the constructor,
        // and WindowModal blocks only that window's chain and leaves other top-level windows
        // usable.
        QCOMPARE(owner, &dialog);
        QCOMPARE(modality, Qt::WindowModal);
    }

    // A wait is told from a quarter second on, and its end once more; a
    // wait shorter than that tells nothing, so a moment's lock makes no box
    // flicker. The box sits over the window at work with the wait cursor and
    // goes with the wait.
    void waitsAreToldOnceTheyLast()
    {
        // Each call of the watcher is recorded: a copy of the state, or nullopt when the watch
        // passes null, which marks the end of a wait.
        QList<std::optional<WaitState>> told;
        setWaitWatcher([&](const WaitState* state) {
            told << (state ? std::optional<WaitState>(*state) : std::nullopt);
        });
        // The watcher captures told by reference, so it must be removed on every exit, including
        // an early return from a failed QVERIFY; otherwise later tests would write into a dead
        // list.
        const auto unset = qScopeGuard([] { setWaitWatcher({}); });
        {
            // Ticked before kWaitShownAfterMilliseconds have passed, this watch reports nothing,
            // neither the tick nor its end when destroyed.
            WaitWatch brief;
            brief.tick(WaitFor::File, 9000);
        }
        QVERIFY(told.isEmpty());
        {
            WaitWatch lasting;
            // Sleeping 20 ms past the threshold makes the next tick the first one reported, with
            // an elapsed time of at least the threshold.
            QTest::qSleep(kWaitShownAfterMilliseconds + 20);
            lasting.tick(WaitFor::Server, 4200);
            // A negative time left is given here; the recorded state is expected to carry 0
            // instead.
            lasting.tick(WaitFor::Silent, -5);
        }
        // Three calls: the two ticks and the null sent when lasting is destroyed at the block's
        // end.
        QCOMPARE(told.size(), 3);
        QVERIFY(told[0] && told[0]->what == WaitFor::Server && told[0]->leftMilliseconds == 4200);
        QVERIFY(told[0]->elapsedMilliseconds >= kWaitShownAfterMilliseconds);
        QVERIFY(told[1] && told[1]->what == WaitFor::Silent && told[1]->leftMilliseconds == 0);
        QVERIFY(!told[2]);

        QWidget window;
        window.resize(600, 400);
        window.show();
        {
            // The notice is declared before the watch, so the watch is destroyed first and the end
            // of the wait reaches the notice while it still exists.
            const WaitNotice notice(&window);
            WaitWatch lasting;
            QTest::qSleep(kWaitShownAfterMilliseconds + 20);
            // 4200 ms left is expected as "höchstens 5 Sekunden" below: the seconds are rounded
            // up, while 1000 ms later becomes the singular "1 Sekunde".
            lasting.tick(WaitFor::File, 4200);
            const auto* box = window.findChild<QLabel*>(WaitNotice::kBoxName);
            QVERIFY(box && box->isVisible());
            QCOMPARE(box->text(), QStringLiteral("Die Datenbankdatei wird gerade von einem anderen Programm oder "
                                                 "Arbeitsplatz benutzt. Brackwell wartet, bis sie frei wird, noch "
                                                 "höchstens 5 Sekunden ..."));
            // The label lies wholly inside the window it was given.
            QVERIFY(window.rect().contains(box->geometry()));
            QVERIFY(QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
            // The kind changes from File to Silent and the same label takes the server's text, so
            // one box serves a wait whose cause changes.
            lasting.tick(WaitFor::Silent, 1000);
            QCOMPARE(box->text(), QStringLiteral("Der Datenbankserver antwortet nicht. Brackwell wartet noch "
                                                 "höchstens 1 Sekunde auf ihn ..."));
        }
        // Once both are gone the label is hidden or deleted and no override cursor is left on the
        // application's cursor stack.
        const auto* box = window.findChild<QLabel*>(WaitNotice::kBoxName);
        QVERIFY(!box || !box->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A list's row holds an accented capital whole: "Abel, Özlem" is drawn
    // with the whole dots of its "Ö" (as tall as on a free page), within its
    // own row.
    void rowsHoldAccentedCapitals()
    {
        // Called before any list is built, since the lists below must be created with the row room
        // it provides.
        giveRowsRoomForAccents();
        // Returns the bounding rectangle of the pixels that differ between two images of equal
        // size, and an empty rectangle when they match.
        const auto differing = [](const QImage& a, const QImage& b) {
            QRect found;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    if (a.pixel(x, y) != b.pixel(x, y))
                        found |= QRect(x, y, 1, 1);
                }
            }
            return found;
        };
        // The reference: the name drawn on a free 200×60 page with its baseline at y 40, where
        // nothing can clip the dots.
        const auto onPage = [](const QString& name) {
            QImage page(200, 60, QImage::Format_ARGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            painter.setFont(QApplication::font());
            painter.drawText(10, 40, name);
            return page;
        };
        QRect row;
        // Builds a three-row list with the name in the middle; the row rectangle comes in viewport
        // coordinates, so it is moved by the viewport's offset to match the grab of the whole
        // widget.
        const auto inList = [&row](const QString& name) {
            QListWidget list;
            list.addItems({QStringLiteral("Abel, Anton"), name, QStringLiteral("Cramer, Carl")});
            list.resize(200, 100);
            row = list.visualItemRect(list.item(1)).translated(list.viewport()->pos());
            return list.grab().toImage();
        };
        // "Ozlem" and "Özlem" differ only above the O, so the differing rectangle is the extent of
        // the dots.
        const QRect dots = differing(onPage(QStringLiteral("Abel, Ozlem")), onPage(QStringLiteral("Abel, Özlem")));
        const QRect shown = differing(inList(QStringLiteral("Abel, Ozlem")), inList(QStringLiteral("Abel, Özlem")));
        QVERIFY(!dots.isEmpty());
        // An equal height means the list clipped nothing of the dots, and containment in the
        // middle row means they do not spill into the row above.
        QCOMPARE(shown.height(), dots.height());
        QVERIFY(row.contains(shown));
    }

    // The Enter and Escape cases and their answers come from lossQuestionDefaultsToNo_data; the
    // box's text is also kept to show the question reached the QMessageBox unchanged.
    void lossQuestionDefaultsToNo()
    {
        QFETCH(PromptButtons, buttons);
        QFETCH(int, key);
        QFETCH(PromptAnswer, answer);
        MessageBoxPrompter prompter;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            // The key arrives as an int from the data rows and is cast back to Qt::Key for the key
            // click.
            QTest::keyClick(box, Qt::Key(key));
        });
        QCOMPARE(prompter.prompt(PromptKind::Question, QStringLiteral("Trotzdem?"), buttons), answer);
        QCOMPARE(shown, QStringLiteral("Trotzdem?"));
    }
    void cp1252_roundTripsEveryByte();
    void cp1252_mapsGermanLetters();
    void cp1252_writesOtherLettersWithoutAccents_data();
    void cp1252_writesOtherLettersWithoutAccents();
    void ini_updateKeepsOtherLinesAndOrder();
    void ini_cp1252FileRoundTrip();
    void ini_readsDefaultsAndTypes();
    void atomicFile_replacesOnlyOnCommit();
    void atomicFile_keepsLinkAndPermissions();
    void german_numbers_data();
    void german_numbers();
    void german_sumOfFractionsPrintsShort();
    void german_dates();
    void numbers_followCWhateverTheDesksLocale();
    void german_sortByNamesKeepsEqualNamesInOrder();
    void german_sortByNamesFollowsTheCollatorsKeys();
    void paths_resolveIgnoresCaseAndBackslashes();
    void guarded_showsErrorAndContinues();
    void lazy_madeOnceOnFirstUse();
    void pg_fixtureGivesOwnDatabase();
};

// All 256 byte values go through decode and back through encode and must come out unchanged, so
// decode has to give each byte a character that encode maps back to that byte.
void TestPlatform::cp1252_roundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
}

void TestPlatform::cp1252_mapsGermanLetters()
{
    QCOMPARE(cp1252::decode(QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC\xDF\x80")), QStringLiteral("ÄÖÜäöüß€"));
    QCOMPARE(cp1252::encode(QStringLiteral("Müller €")), QByteArray("M\xFCller \x80"));
    // byteFor gives the byte as an int, 0x80 for the euro sign, and -1 for a character the code
    // page cannot hold.
    QCOMPARE(cp1252::byteFor(U'€'), 0x80);
    QCOMPARE(cp1252::byteFor(U'\u4E00'), -1);
}

// Letters the code page lacks: written as close as it allows, never as "?"
// while a base letter exists.
void TestPlatform::cp1252_writesOtherLettersWithoutAccents_data()
{
    // Each row pairs a text with the exact bytes encode must produce for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Turkish") << QStringLiteral("Şahin Yıldız Doğan") << QByteArray("Sahin Yildiz Dogan");
    QTest::newRow("Polish") << QStringLiteral("Łukasz Wałęsa Żółć") << QByteArray("Lukasz Walesa Z\xF3lc");
    QTest::newRow("Czech keeps what the page has") << QStringLiteral("Dvořák Čapek") << QByteArray("Dvor\xE1k Capek");
    QTest::newRow("Vietnamese, two accents") << QStringLiteral("Nguyễn Đức") << QByteArray("Nguyen Duc");
    QTest::newRow("Croatian, Maltese, Sami") << QStringLiteral("đ ħĦ ŋŊ ŧ") << QByteArray("d hH nN t");
    // Combining accents written after their letter are first joined to it, so "e" plus a combining
    // acute becomes the page's single é byte.
    QTest::newRow("accents written apart are joined") << QStringLiteral("Jose\u0301 R\u030Cimek") << QByteArray("Jos\xE9 Rimek");
    QTest::newRow("compatibility forms") << QStringLiteral("ﬁnal ①") << QByteArray("final 1");
    // The capital sharp s turns into two letters, "SS", so the output can be longer than the
    // input.
    QTest::newRow("capital sharp s and dashes") << QStringLiteral("STRAẞE 3‐5 −2") << QByteArray("STRASSE 3-5 -2");
    QTest::newRow("Danish and German as they are") << QStringLiteral("Søren Æbelø Weiß") << QByteArray("S\xF8ren \xC6" "bel\xF8 Wei\xDF");
    QTest::newRow("no letter to write") << QStringLiteral("李 Ω😀") << QByteArray("? ??");
}

void TestPlatform::cp1252_writesOtherLettersWithoutAccents()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // encode is first checked alone, then through an ini file that is saved in the same code page.
    QCOMPARE(cp1252::encode(text), bytes);

    // Files written in the code page take the same form.
    test::TempProgramFolder dir(test::TempProgramFolder::Content::Empty);
    // The saved file is expected to be exactly "[S]", CRLF, "Name=" with the encoded bytes and
    // CRLF, so the writer uses CRLF line ends.
    IniFile ini(dir.file(QStringLiteral("a.ini")), IniFile::Encoding::Cp1252);
    ini.writeString(QStringLiteral("S"), QStringLiteral("Name"), text);
    QVERIFY(ini.save());
    QCOMPARE(dir.read(QStringLiteral("a.ini")), "[S]\r\nName=" + bytes + "\r\n");
}

void TestPlatform::ini_updateKeepsOtherLinesAndOrder()
{
    // Used without a file: parse() fills it from bytes and serialize() returns them.
    IniFile ini;
    ini.parse("; Kommentar\r\n[Allgemein]\r\nName=Alt\r\nZahl=3\r\n\r\n[Andere]\r\nX=1\r\n");
    // Section and key names match regardless of case: "allgemein" and "NAME" update the existing
    // line, which keeps its own spelling "Name".
    ini.writeString(QStringLiteral("allgemein"), QStringLiteral("NAME"), QStringLiteral("Neu"));
    // A new key goes to the end of its section, after X=1, and the blank line before [Andere]
    // stays where it was.
    ini.writeInteger(QStringLiteral("Andere"), QStringLiteral("Y"), 2);
    // A missing section is appended at the end of the file, and true is written as 1.
    ini.writeBool(QStringLiteral("Dritte"), QStringLiteral("An"), true);
    QCOMPARE(ini.serialize(),
             QByteArray("; Kommentar\r\n[Allgemein]\r\nName=Neu\r\nZahl=3\r\n\r\n[Andere]\r\nX=1\r\nY=2\r\n"
                        "[Dritte]\r\nAn=1\r\n"));
    ini.deleteKey(QStringLiteral("Allgemein"), QStringLiteral("Zahl"));
    ini.eraseSection(QStringLiteral("Andere"));
    QVERIFY(!ini.hasKey(QStringLiteral("Allgemein"), QStringLiteral("Zahl")));
    QVERIFY(!ini.hasSection(QStringLiteral("Andere")));
    // sections() lists the remaining sections in file order.
    QCOMPARE(ini.sections(), (QStringList{QStringLiteral("Allgemein"), QStringLiteral("Dritte")}));
}

void TestPlatform::ini_cp1252FileRoundTrip()
{
    test::TempProgramFolder dir(test::TempProgramFolder::Content::Empty);
    // The file is written as raw code page bytes, so load() has to decode them to give
    // "Kröllbach".
    QVERIFY(dir.write(QStringLiteral("a.ini"), "[S]\r\nOrt=Kr\xF6llbach\r\n"));
    IniFile ini(dir.file(QStringLiteral("a.ini")), IniFile::Encoding::Cp1252);
    QVERIFY(ini.load());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("Ort")), QStringLiteral("Kröllbach"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("Ort"), QStringLiteral("Lüttgenau"));
    QVERIFY(ini.save());
    // Saving encodes the changed value back into the code page, with the untouched section line
    // kept.
    QCOMPARE(dir.read(QStringLiteral("a.ini")), QByteArray("[S]\r\nOrt=L\xFCttgenau\r\n"));
}

void TestPlatform::ini_readsDefaultsAndTypes()
{
    IniFile ini;
    // LF-only line ends are read as well as CRLF.
    ini.parse("[S]\nN=12\nB=0\nT=x\n");
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("N"), -1), 12);
    // A value that is not a number gives the default, as does a missing key or, for strings, a
    // missing section.
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("T"), -1), -1);
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("fehlt"), 7), 7);
    // "0" reads as false even when the default is true.
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("B"), true), false);
    QCOMPARE(ini.readString(QStringLiteral("X"), QStringLiteral("N"), QStringLiteral("d")), QStringLiteral("d"));
}

namespace {

// A file that cannot be opened yields "(missing)", so a missing target is told apart from an empty
// one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

void TestPlatform::atomicFile_replacesOnlyOnCommit()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Liste.pdf"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // Written but not committed: the old content stays, nothing is left behind.
    {
        // Written but destroyed without commit() at the end of this block.
        AtomicFile file(target);
        QVERIFY(file.open());
        QVERIFY(file.write("neu", 3));
        // While the new content is written, the target still holds the old one, so the writes go
        // to a separate file.
        QCOMPARE(contentOf(target), QByteArray("alt"));
    }
    QCOMPARE(contentOf(target), QByteArray("alt"));
    // Only the target is left after the uncommitted file is destroyed: no temporary file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Liste.pdf")});

    // Two files at once, each complete at its commit.
    AtomicFile first(target);
    // Two files open on the same target at once; each commit replaces the whole target with that
    // file's content, "zweit" plus "e" giving "zweite", and the later commit of "erst" replaces it
    // without mixing.
    AtomicFile second(target);
    QVERIFY(first.open() && second.open());
    QVERIFY(first.write("erst", 4) && second.write("zweit", 5) && second.write("e", 1));
    QVERIFY(second.commit());
    QCOMPARE(contentOf(target), QByteArray("zweite"));
    QVERIFY(first.commit());
    QCOMPARE(contentOf(target), QByteArray("erst"));
    // After both commits the folder again holds the target alone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Liste.pdf")});

    // A folder that is not there: the reason, and no file.
    AtomicFile nowhere(dir.filePath(QStringLiteral("fehlt/Liste.pdf")));
    // Opening in a missing folder fails with the system's text for ENOENT; write and commit then
    // fail as well and leave that same reason in errorString().
    QVERIFY(!nowhere.open());
    QCOMPARE(nowhere.errorString(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    QVERIFY(!nowhere.write("x", 1));
    QVERIFY(!nowhere.commit());
    QCOMPARE(nowhere.errorString(), QString::fromLocal8Bit(std::strerror(ENOENT)));
}

void TestPlatform::atomicFile_keepsLinkAndPermissions()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.pdf"));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    {
        QFile old(real);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // The real file is given mode 0640 before the link to it is made, so the check after commit
    // shows the mode was carried over.
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
    QVERIFY(QFile::link(real, link));

    AtomicFile file(link);
    QVERIFY(file.open());
    QVERIFY(file.write("neu", 3));
    QVERIFY(file.commit());
    // After commit the link is still a symbolic link, the new content is in the file it points to,
    // and that file keeps 0640.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(real), QByteArray("neu"));
    struct stat replaced {};
    QVERIFY(::stat(QFile::encodeName(real).constData(), &replaced) == 0);
    QCOMPARE(replaced.st_mode & 07777, mode_t(0640));
    // QDir::System makes the listing count the link as well, so two entries mean the real file and
    // the link, with no temporary file left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

void TestPlatform::german_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    // A comma is the decimal separator, surrounding spaces are allowed, and an empty text, letters
    // or a second comma give no value.
    QTest::newRow("comma") << "3,5" << true << 3.5;
    QTest::newRow("integer") << "42" << true << 42.0;
    QTest::newRow("negative") << "-1,25" << true << -1.25;
    QTest::newRow("spaces") << " 7 " << true << 7.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
}

void TestPlatform::german_numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // parseNumber returns an empty optional for invalid text, so the value is compared only when a
    // number is expected.
    const auto parsed = german::parseNumber(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestPlatform::german_sumOfFractionsPrintsShort()
{
    // 1.1 + 2.2 is 3.3000000000000003 as a double; formatNumber is expected to print the shortest
    // form, "3,3".
    QCOMPARE(german::formatNumber(1.1 + 2.2), QStringLiteral("3,3"));
    QCOMPARE(german::formatNumber(2.0), QStringLiteral("2"));
    // formatNumber puts no thousands separator into 1234567, unlike formatCount below.
    QCOMPARE(german::formatNumber(1234567.0), QStringLiteral("1234567"));
    QCOMPARE(german::formatFixed(2.5, 2), QStringLiteral("2,50"));
    // Counts in messages carry thousands separators.
    QCOMPARE(german::formatCount(18777216), QStringLiteral("18.777.216"));
    QCOMPARE(german::formatCount(999), QStringLiteral("999"));
}

// The application object takes the C library's locale from the environment;
// the numbers of the C library (and of every library that formats through it,
// such as the spreadsheet writer) go back to C at once, while the rest of the
// desk's locale stays. Under a German environment (as ./test runs) the check
// is not empty: there the desk's own locale has a decimal comma.
void TestPlatform::numbers_followCWhateverTheDesksLocale()
{
    // LC_NUMERIC must be "C", so printf and strtod use a decimal point: 20.7109375 with %.2f
    // prints "20.71".
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    char text[32];
    std::snprintf(text, sizeof text, "%g %.2f", 0.5, 20.7109375);
    QCOMPARE(QByteArray(text), QByteArray("0.5 20.71"));
    QCOMPARE(std::strtod("0.25", nullptr), 0.25);

    // The rest of the check needs a real locale in LC_ALL; with none, "C" or "POSIX" there is
    // nothing more to compare.
    const QByteArray desk = qgetenv("LC_ALL");
    if (desk.isEmpty() || desk == "C" || desk == "POSIX")
        return;
    // Messages and character types keep the locale the environment set.
    QCOMPARE(QByteArray(std::setlocale(LC_MESSAGES, nullptr)), desk);
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), desk);
    if (desk.startsWith("de_")) {
        // newlocale builds a separate German numeric locale without touching the process's own, to
        // show that this locale would have given a comma; it is freed after the check.
        const locale_t german = newlocale(LC_NUMERIC_MASK, desk.constData(), locale_t(nullptr));
        QVERIFY(german);
        QCOMPARE(QByteArray(nl_langinfo_l(RADIXCHAR, german)), QByteArray(","));
        freelocale(german);
    }
}

void TestPlatform::german_dates()
{
    // Day and month are padded to two digits.
    QCOMPARE(german::formatDate(QDate(2026, 3, 7)), QStringLiteral("07.03.2026"));
    // The first and last years of four digits, and those beyond them as Qt writes them.
    for (const QDate& date : {QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(999, 5, 6), QDate(10000, 5, 6)}) {
        QCOMPARE(german::formatDate(date), date.toString(QStringLiteral("dd.MM.yyyy")));
        const QDateTime moment(date, QTime(23, 59, 8));
        QCOMPARE(german::formatDateTime(moment), moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    }
    // A UTC moment at midnight is expected as "00:00:00", the clock time it was given.
    QCOMPARE(german::formatDateTime(QDateTime(QDate(2026, 3, 7), QTime(0, 0), Qt::UTC)), QStringLiteral("07.03.2026 00:00:00"));
    // An invalid date or date-time gives an empty string.
    QVERIFY(german::formatDate(QDate()).isEmpty() && german::formatDateTime(QDateTime()).isEmpty());
    QCOMPARE(german::parseDate(QStringLiteral("07.03.2026")), std::optional<QDate>(QDate(2026, 3, 7)));
    // 31 February does not exist, so parseDate gives no value rather than a moved date.
    QVERIFY(!german::parseDate(QStringLiteral("31.02.2026")).has_value());
    QCOMPARE(german::formatTime(QTime(9, 5)), QStringLiteral("09:05"));
    // By code point "Ä" would sort after "B"; lessThan puts it before.
    QVERIFY(german::lessThan(QStringLiteral("Äpfel"), QStringLiteral("Birnen")));
}

// Surname first, then first name; case and umlauts as a German reader
// takes them; rows with equal names keep their order. The same for a QList
// and a std::vector.
void TestPlatform::german_sortByNamesKeepsEqualNamesInOrder()
{
    // A row with a surname, a first name and an id that shows the order after sorting.
    struct Row {
        QString nachname, vorname;
        int id = 0;
    };
    const QList<Row> rows{{QStringLiteral("Öz"), QStringLiteral("Anna"), 1},
                          {QStringLiteral("meier"), QStringLiteral("Bob"), 2},
                          {QStringLiteral("Meier"), QStringLiteral("Anna"), 3},
                          {QStringLiteral("Abel"), QStringLiteral("Tom"), 4},
                          {QStringLiteral("Meier"), QStringLiteral("anna"), 5},
                          {QStringLiteral("Pohl"), QStringLiteral("Eva"), 6}};
    const auto names = [](const Row& r) { return QStringList{r.nachname, r.vorname}; };
    // Abel first, then Meier Anna (3) and Meier anna (5), which differ only in case and keep their
    // input order, then meier Bob (2), then Öz sorted among the O names before Pohl.
    const QList<int> expected{4, 3, 5, 2, 1, 6};

    QList<Row> list = rows;
    german::sortByNames(list, names);
    QList<int> ids;
    for (const Row& r : list)
        ids << r.id;
    QCOMPARE(ids, expected);

    // The same rows as a std::vector must come out in the same order as the QList.
    std::vector<Row> vector(rows.begin(), rows.end());
    german::sortByNames(vector, names);
    ids.clear();
    for (const Row& r : vector)
        ids << r.id;
    QCOMPARE(ids, expected);

    // Many rows with repeated, differently cased, umlauted and numbered names,
    // some with a first name only part of the time: the order is a stable sort
    // comparing the names one by one with the collator.
    const QStringList surnames{QStringLiteral("Müller"), QStringLiteral("mueller"), QStringLiteral("MÜLLER"),
                               QStringLiteral("Tisch 10"), QStringLiteral("tisch 2"), QStringLiteral("Öz"),
                               QStringLiteral("Oz"), QStringLiteral(""), QStringLiteral("Abel")};
    // Surname index (i*7)%9 and, unless i is a multiple of 3, a second name at (i*5+1)%9: row 0 is
    // ["Müller"] only, row 1 is ["", "Oz"].
    std::vector<std::pair<QStringList, int>> many;
    for (int i = 0; i < 400; ++i) {
        QStringList n{surnames[(i * 7) % surnames.size()]};
        if (i % 3)
            n << surnames[(i * 5 + 1) % surnames.size()];
        many.emplace_back(n, i);
    }
    auto expectedMany = many;
    // The reference order: the first name pair the collator finds different decides, and when all
    // shared names are equal the row with fewer names comes first.
    std::stable_sort(expectedMany.begin(), expectedMany.end(), [](const auto& a, const auto& b) {
        for (qsizetype k = 0; k < a.first.size() && k < b.first.size(); ++k) {
            if (const int d = german::threadCollator().compare(a.first[k], b.first[k]))
                return d < 0;
        }
        return a.first.size() < b.first.size();
    });
    // sortByNames must match this order exactly, including the order of rows whose names compare
    // equal.
    german::sortByNames(many, [](const auto& row) { return row.first; });
    QCOMPARE(many, expectedMany);
}

// The names' order is the one of the collator's own sort keys for any text:
// letters of many kinds, umlauts and ß, accents written apart in either order,
// digits, spaces, punctuation, characters the collator ignores, empty names and
// long ones that begin alike.
void TestPlatform::german_sortByNamesFollowsTheCollatorsKeys()
{
    // Besides letters and punctuation, the text mixes in a soft hyphen, a zero-width space,
    // combining acute, diaeresis and cedilla, and a tab.
    const QString letters = QStringLiteral("aAbBeEmMoOsSuUzZäÄöÖüÜßẞéÉèñçøæœłŁıİšŠ09 -.,'/&") +
                            QStringLiteral("\u00AD\u200B\u0301\u0308\u0327\t");
    // A fixed seed gives the same names on every run, so a failure can be repeated.
    QRandomGenerator random(57);
    const auto text = [&] {
        QString t;
        // bounded(0, 12) excludes 12, so names are 0 to 11 characters long and some are empty.
        for (int n = random.bounded(0, 12); n > 0; --n)
            t += letters[random.bounded(int(letters.size()))];
        return t;
    };
    // Some names come again, as first names do.
    QStringList pool;
    for (int i = 0; i < 1500; ++i)
        pool << text();
    // Long names that begin alike.
    for (int i = 0; i < 120; ++i)
        pool << QStringLiteral("Meyer-Lüdenscheidt %1").arg(i * 37 % 120) + pool[i].left(i % 3);
    // Pairs that differ only in how they are written: ü decomposed and precomposed, two combining
    // marks in either order, a number with and without a leading zero, and an empty name.
    pool << QStringLiteral("u\u0308") << QStringLiteral("ü") << QStringLiteral("a\u0301\u0327")
         << QStringLiteral("a\u0327\u0301") << QStringLiteral("Tisch 02") << QStringLiteral("Tisch 2") << QString();
    std::vector<std::pair<QStringList, int>> rows;
    // 3000 rows drawn from the pool, so names repeat; every fourth row, where i%4 is 0, has one
    // name only.
    for (int i = 0; i < 3000; ++i) {
        QStringList names{pool[random.bounded(int(pool.size()))]};
        if (i % 4)
            names << pool[random.bounded(int(pool.size()))];
        rows.emplace_back(names, i);
    }
    // A sort key is made once for each distinct pool name with the thread's collator.
    const QCollator& c = german::threadCollator();
    QHash<QString, QCollatorSortKey> keys;
    for (const QString& name : pool)
        keys.insert(name, c.sortKey(name));
    auto expected = rows;
    // The reference compares sort keys rather than calling compare(), and sortByNames must give
    // exactly this order.
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        for (qsizetype k = 0; k < a.first.size() && k < b.first.size(); ++k) {
            // constFind always finds the name, since every row's names come from the pool.
            if (const int d = keys.constFind(a.first[k])->compare(*keys.constFind(b.first[k])))
                return d < 0;
        }
        return a.first.size() < b.first.size();
    });
    german::sortByNames(rows, [](const auto& row) { return row.first; });
    QCOMPARE(rows, expected);
}

void TestPlatform::paths_resolveIgnoresCaseAndBackslashes()
{
    test::TempProgramFolder dir(test::TempProgramFolder::Content::Empty);
    QVERIFY(dir.write(QStringLiteral("images/greydot.gif"), "GIF89a"));
    const AppPaths paths = dir.paths();
    // A request with other case and backslashes resolves to the existing file under its real name.
    QCOMPARE(paths.programFile(QStringLiteral("Images\\GreyDot.gif")), dir.file(QStringLiteral("images/greydot.gif")));
    // For a file that does not exist, the backslash becomes a slash and the case stays as asked.
    QCOMPARE(paths.programFile(QStringLiteral("Neu\\Datei.txt")), dir.file(QStringLiteral("Neu/Datei.txt")));
}

// A lazy object is made at its first use, once, and shared by every copy;
// whenMade() wires it up when it is made, or at once when it exists.
void TestPlatform::lazy_madeOnceOnFirstUse()
{
    // made counts the factory's runs; owner keeps the object alive, since the factory hands back
    // only a raw pointer.
    int made = 0;
    QStringList wired;
    std::unique_ptr<QString> owner;
    const Lazy<QString> lazy([&] {
        ++made;
        owner = std::make_unique<QString>(QStringLiteral("Dialog"));
        return owner.get();
    });
    // A copy taken before anything is made shares the same state, so making it through one copy
    // makes it for both.
    const Lazy<QString> copy = lazy;
    // Registered before the object exists, this callback waits until the object is made.
    lazy.whenMade([&](QString& text) { wired << text; });
    // A Lazy with a factory counts as true while nothing is made yet, made() is null, and the
    // factory has not run.
    QVERIFY(bool(lazy));
    QCOMPARE(lazy.made(), nullptr);
    QCOMPARE(made, 0);
    // The first use, through the copy's ->, runs the factory once and then the waiting callback
    // with "Dialog".
    QCOMPARE(copy->size(), 6);
    QCOMPARE(made, 1);
    QCOMPARE(wired, QStringList{QStringLiteral("Dialog")});
    // The conversion to a reference gives the shared object, so the change shows through the copy.
    QString& text = lazy;
    text += QStringLiteral(" 2");
    QCOMPARE(*copy, QStringLiteral("Dialog 2"));
    QCOMPARE(lazy.made(), owner.get());
    // On an object that exists, whenMade runs at once with its current text, "Dialog 2", without
    // making it again.
    copy.whenMade([&](QString& now) { wired << now; });
    QCOMPARE(wired, (QStringList{QStringLiteral("Dialog"), QStringLiteral("Dialog 2")}));
    QCOMPARE(made, 1);

    QString existing = QStringLiteral("da");
    // A Lazy built from an object that exists reports that object's address and has no factory to
    // run.
    const Lazy<QString> given(existing);
    QCOMPARE(given.made(), &existing);
    // A default-constructed Lazy is false.
    QVERIFY(!Lazy<QString>());
}

void TestPlatform::guarded_showsErrorAndContinues()
{
    test::FakePrompter prompter;
    // The scripted prompter expects exactly one error prompt with this text.
    prompter.expect(PromptKind::Error, QStringLiteral("Datei fehlt"));
    // runGuarded returns false when the action throws an AppError, after the error is shown, and
    // true when the action runs through.
    QVERIFY(!runGuarded(prompter, [] { throw AppError(QStringLiteral("Datei fehlt")); }));
    QVERIFY(runGuarded(prompter, [] {}));
    // verify() holds only when every expected prompt came.
    QVERIFY(prompter.verify());
}

void TestPlatform::pg_fixtureGivesOwnDatabase()
{
    test::PgFixture pg;
    // With no server ready the test returns without failing.
    if (!pg.ready())
        return;
    QSqlDatabase db = pg.open(QStringLiteral("fixture"));
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT current_database()")) && q.next());
    // The connection is to the fixture's own database, so the table made below lands there.
    QCOMPARE(q.value(0).toString(), pg.databaseName());
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
