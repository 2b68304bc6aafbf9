// Draws the draw wizard's phase-1 page for docs/draw.png (target docs-pictures):
// three groups, the two seeds and three more players placed by hand.
#include "docpictures/docpicture.h"
#include "draw/tauslosungsform.h"
#include "drawfixture.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QApplication>

namespace {

// Builds the wizard on a throwaway database and returns its grabbed image, or an empty image when
// no database could be prepared.
QImage drawWizard()
{
    using namespace bw;
    test::TestDatabase tdb(Backend::SQLite);
    if (!tdb.ready())
        return {};
    // Seeds class 7, the class the wizard opens through `kid` below.
    test::draw::seedDrawClass(tdb.db(), 7);
    test::FakePrompter prompter;
    int tid = 1;
    int kid = 7;
    QWidget main;
    // A fixed seed keeps every random choice the same from run to run.
    SeededRandom random(1);
    Tauslosungsform form(&main, AuslosungLinks{.prompter = prompter,
                                               .random = random,
                                               .database = [&tdb] { return tdb.db(); },
                                               .aktuelleTID = tid,
                                               .aktuelleKID = kid});
    form.Tag = 1;
    form.resize(900, 600);
    form.show();
    DrawModel& m = form.model();
    // Each target is {phase, group, row}; the two seeds from ListBox2 go to row 0 of groups A and
    // B.
    m.dropOnGroupRow(DrawList::ListBox2, 0, {1, 0, 0});
    m.dropOnGroupRow(DrawList::ListBox2, 1, {1, 1, 0});
    // Each drop takes its entrant out of ListBox1, so these indexes count the list as earlier
    // drops left it.
    m.dropOnGroupRow(DrawList::ListBox1, 0, {1, 2, 0});
    m.dropOnGroupRow(DrawList::ListBox1, 2, {1, 0, 1});
    m.dropOnGroupRow(DrawList::ListBox1, 4, {1, 1, 2});
    form.refresh();
    return docs::grabSettled(form);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bw::docs::writePicture(argc, argv, drawWizard);
}
