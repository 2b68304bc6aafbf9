/*
 * Test fixture that prepares a temporary program folder with resources and fake services built on
 * it. The constructor keeps or removes the group and knockout plan files as requested and points
 * the settings variable at the folder's ini. start() must be called before openTournament(), which
 * dereferences the program. On teardown the destructor checks that every shown window had an
 * owner, destroys the program and clears the variable.
 */
#include "appfixture.h"

#include "app/tmainform.h"
#include "data/db_procedures.h"

#include <QFile>
#include <QTest>

namespace bw::test {

AppFixture::AppFixture(PlanFiles planFiles) : folder(TempProgramFolder::Content::Resources), fake(folder.path())
{
    // The shipped files when they are wanted, none at all otherwise.
    const bool groups = planFiles == Both || planFiles == OnlyGroups;
    const bool knockOut = planFiles == Both || planFiles == OnlyKnockOut;
    // If a wanted plan file is missing, it is written with minimal content so the file exists.
    if (!groups)
        QFile::remove(folder.file(QStringLiteral("Files/system.txt")));
    else if (!QFile::exists(folder.file(QStringLiteral("Files/system.txt"))))
        folder.write(QStringLiteral("Files/system.txt"), "2:\r\n");
    if (!knockOut)
        QFile::remove(folder.file(QStringLiteral("Files/ko_system.txt")));
    else if (!QFile::exists(folder.file(QStringLiteral("Files/ko_system.txt"))))
        folder.write(QStringLiteral("Files/ko_system.txt"), "4:\r\n");
    // Set in the constructor, so it is already in place when start() creates the Program.
    qputenv("BRACKWELL_SETTINGS", folder.file(QStringLiteral("brackwell.ini")).toUtf8());
}

AppFixture::~AppFixture()
{
    const QStringList withoutOwner = shownWindows.withoutOwner();
    QTest::qVerify(withoutOwner.isEmpty(), "shownWindows.withoutOwner().isEmpty()",
                   qPrintable(QStringLiteral("shown without an owning window: ") + withoutOwner.join(QStringLiteral(", "))),
                   __FILE__, __LINE__);
    // The program is destroyed while the variable still names the temporary ini.
    program.reset();
    qunsetenv("BRACKWELL_SETTINGS");
}

Program& AppFixture::start()
{
    program = std::make_unique<Program>(fake.services);
    shownWindows.setMain(program->forms.Mainform);
    return *program;
}

void AppFixture::openTournament(const QString& path, int tid, const QString& name)
{
    Tdb_procedures& data = *program->forms.db_procedures;
    data.accessDB = true;
    data.dbPfad = path;
    data.db_verbinden(QString());
    context().aktuelleTID = tid;
    context().aktuellerTurniername = name;
}

} // namespace bw::test
