// The choice of a list that loads a record: every way the user moves the
// highlight reports it once, with the highlighted entry.
#include "controls/listchoice.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace bw;

namespace {

struct Fixture {
    QListWidget list;
    ListChoice* choice = new ListChoice(&list);
    QSignalSpy spy{choice, &ListChoice::chosen};
    QStringList chosen;

    Fixture()
    {
        list.addItems({QStringLiteral("Abel, Anna"), QStringLiteral("Bauer, Felix"), QStringLiteral("Berg, Bernd"),
                       QStringLiteral("von Hohenzollern-Sigmaringen, Ludwig-Ferdinand"),
                       QStringLiteral("Zander, Zoe")});
        QObject::connect(choice, &ListChoice::chosen, &list, [this] { chosen << choice->item()->text(); });
        list.resize(300, 200);
        list.show();
        QApplication::setActiveWindow(&list);
        list.setFocus();
    }
    QPoint centre(int row) const { return list.visualItemRect(list.item(row)).center(); }
    void clickRow(int row) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(row)); }
};

} // namespace

class TestListChoice : public QObject {
    Q_OBJECT
private slots:
    void keysChooseAtOnce()
    {
        Fixture f;
        f.clickRow(0);
        QTest::keyClick(&f.list, Qt::Key_Down);
        QTest::keyClick(&f.list, Qt::Key_End);
        QTest::keyClick(&f.list, Qt::Key_Home);
        QTest::keyClicks(&f.list, QStringLiteral("von"));
        QTest::keyClick(&f.list, Qt::Key_PageUp);
        QCOMPARE(f.chosen, (QStringList{QStringLiteral("Abel, Anna"), QStringLiteral("Bauer, Felix"),
                                        QStringLiteral("Zander, Zoe"), QStringLiteral("Abel, Anna"),
                                        QStringLiteral("von Hohenzollern-Sigmaringen, Ludwig-Ferdinand"),
                                        QStringLiteral("Abel, Anna")}));
        // A key that leaves the highlight where it is chooses nothing.
        QTest::keyClick(&f.list, Qt::Key_Up);
        QCOMPARE(f.spy.count(), 6);
    }

    // One click chooses once, also when it moves the highlight; a click on the
    // entry already chosen chooses it again (its record is read anew).
    void oneChoicePerClick()
    {
        Fixture f;
        f.clickRow(2);
        QCOMPARE(f.chosen, QStringList{QStringLiteral("Berg, Bernd")});
        f.clickRow(2);
        QCOMPARE(f.chosen, (QStringList{QStringLiteral("Berg, Bernd"), QStringLiteral("Berg, Bernd")}));
        f.clickRow(1);
        QCOMPARE(f.spy.count(), 3);
        QCOMPARE(f.chosen.last(), QStringLiteral("Bauer, Felix"));
    }

    // The button pressed on one entry and moved to another before it comes
    // up: the entry under it is chosen, once, when it comes up.
    void pressMovedToAnotherEntry()
    {
        Fixture f;
        f.clickRow(0);
        f.spy.clear();
        f.chosen.clear();
        QTest::mousePress(f.list.viewport(), Qt::LeftButton, {}, f.centre(1));
        QMouseEvent move(QEvent::MouseMove, f.centre(2), f.list.viewport()->mapToGlobal(f.centre(2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.list.viewport(), &move);
        QCOMPARE(f.spy.count(), 0);
        QTest::mouseRelease(f.list.viewport(), Qt::LeftButton, {}, f.centre(2));
        QTRY_COMPARE(f.chosen, QStringList{QStringLiteral("Berg, Bernd")});
        QTest::qWait(20);
        QCOMPARE(f.spy.count(), 1);
    }

    // A highlight the program sets chooses nothing, nor does emptying the
    // list or its selection.
    void theProgramsHighlightChoosesNothing()
    {
        Fixture f;
        f.clickRow(0);
        QTest::keyClick(&f.list, Qt::Key_Down);
        f.list.setCurrentRow(3);
        f.list.item(4)->setSelected(true);
        f.list.clearSelection();
        f.list.clear();
        QTest::qWait(20);
        QCOMPARE(f.spy.count(), 2);
    }
};

QTEST_MAIN(TestListChoice)
#include "test_listchoice.moc"
