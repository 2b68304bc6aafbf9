// Building every plan page of a class of 128 entrants in 32 groups of 4 whose
// two best go on into a knock-out of 64 (the pages torn down, then planshow:
// the group page with each group ranked as the program ranks it, the bracket
// and the placement page), in "Matrix" and in "Liste", median of seven
// alternating runs per backend. The pages are torn down first because a
// redraw of pages already shown keeps every control that stays as it is and
// builds only what changed; building them all is what opening a class costs. The floor, measured
// in the same run: on every page planshow builds, as many plain QLabels as the
// page carries controls, with their rectangles and texts, created after the
// page was torn down the same way (hidden, taken off, deleted later). Both
// are timed until the window shows them: what they tore down deleted, the
// layouts and repaints they posted done. Goal: within 2x.
#include "planfloor.h"

#include "planfixture.h"
#include "planlinks.h"

#include "platform/apppaths.h"
#include "plans/plancanvas.h"
#include "plans/planpanel.h"
#include "plans/tspielplaene.h"
#include "results/standings.h"
#include "support/fakeprompter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include <array>
#include <cstdio>
#include <functional>
#include <vector>

using namespace bw;
using namespace bw::test;
using namespace bw::timing;

namespace {

constexpr int kRuns = 7;

constexpr std::pair<int, const char*> kLayouts[] = {{0, "Matrix"}, {1, "Liste"}};

void bench(Backend backend, const char* backendName)
{
    TestDatabase tdb(backend);
    if (!timing::ready(tdb, backendName))
        return;
    const QSqlDatabase db = tdb.db();
    const int kid = drawnClass(db, QStringLiteral("Herren"), {groupPhase(32, 4, 2), knockOut()}, 128);

    FakePrompter prompter;
    QTimer timer;
    PlanPanel panel(nullptr);
    Tspielplaene spielplaene(nullptr);
    PlanLinks links = planLinks(prompter, [&] { return db; }, &timer);
    links.tabelleRechnen = [&](int k, int first, int count, const KnownOfGroups& known) {
        return Tabelle_Rechnen(db, k, first, count, known);
    };
    spielplaene.attach(&panel, links);
    panel.resize(830, 600);
    panel.show();
    spielplaene.openClass(kPlanTid, QStringLiteral("Herren (Einzel)"));

    for (const auto& [layoutIndex, layoutName] : kLayouts) {
        panel.GruppeDarBox->setCurrentIndex(layoutIndex);
        spielplaene.planshow(kid);
        drainEvents();
        std::array<FloorPage, 4> floor;
        int controls = 0;
        for (int i = 0; i < 4; ++i) {
            floor[size_t(i)] = floorOf(panel.page(i));
            controls += int(floor[size_t(i)].labels.size());
        }
        std::vector<double> rebuilds;
        std::vector<double> floors;
        for (int run = 0; run < kRuns; ++run) {
            rebuilds.push_back(millisUntilShown([&] {
                for (int i = 0; i < 4; ++i)
                    clearPlanPage(panel.page(i));
                spielplaene.planshow(kid);
            }));
            floors.push_back(millisUntilShown([&] {
                for (int i = 0; i < 4; ++i)
                    floorPage(panel.page(i), floor[size_t(i)]);
            }));
        }
        const double a = timing::median(rebuilds);
        const double b = timing::median(floors);
        std::printf("%-10s %-6s %4d controls on every page: planshow %6.1f ms, floor %6.1f ms\n", backendName,
                    layoutName, controls, a, b);
        report(layoutName, backendName, a / b, atMost(2));
    }
}

} // namespace

int main(int argc, char** argv)
{
    timing::setUpLikeTests();
    QApplication app(argc, argv);
    for (const auto& [index, name] : kLayouts)
        timing::stateOnEachBackend(name, atMost(2));
    timing::forEachBackend([](Backend backend, const char* name) { bench(backend, name); });
    return 0;
}
