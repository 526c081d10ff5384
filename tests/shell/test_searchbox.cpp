// The search box on its own: the keys that move, choose and close, and an
// input method's conversion, which changes the list only once committed.
#include <algorithm>
#include <functional>

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QtTest>

#include "controls/memorytextcontrol.h"
#include "support/fakeclipboard.h"
#include "shell/searchbox.h"

namespace {

const QStringList someEntries = {"gamma ray", "beta test", "alpha beta", "ベータ版のメモ", "delta"};

// Runs the box over a pane holding `entries` (newest first) while `act`
// types into it, once it lists them all; what it returned.
std::optional<SearchBox::Choice> runBox(SearchBox& box, const QStringList& entries, const std::function<void()>& act,
                                       const QStringList& phrases = {})
{
    FakeClipboard clipboard;
    MemoryTextControl pane(clipboard);
    QString text = QStringLiteral("-^&-^\r\n");
    for (const QString& entry : entries)
        text += entry + QStringLiteral("\r\n-^&-^\r\n");
    pane.setText(text);
    QTimer::singleShot(0, &box, [&] {
        if (!QTest::qWaitFor([&] { return box.list()->model()->rowCount() == entries.size() + phrases.size(); }))
            QFAIL("the box did not list the entries");
        act();
        // Whatever the keys left open closes now: no choice.
        if (box.isVisible())
            QTest::keyClick(box.field(), Qt::Key_Escape);
    });
    return box.exec(pane, phrases, QPoint(20, 20));
}

void type(SearchBox& box, const QString& keys)
{
    for (const QString& key : keys.split(' ', Qt::SkipEmptyParts)) {
        if (key == "Down")
            QTest::keyClick(box.field(), Qt::Key_Down);
        else if (key == "Up")
            QTest::keyClick(box.field(), Qt::Key_Up);
        else if (key == "PageDown")
            QTest::keyClick(box.field(), Qt::Key_PageDown);
        else if (key == "Enter")
            QTest::keyClick(box.field(), Qt::Key_Return);
        else if (key == "Esc")
            QTest::keyClick(box.field(), Qt::Key_Escape);
        else if (std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            QTest::keyClicks(box.field(), QString(key).replace('_', ' '));
        else // QTest types ASCII only; an input method commits the rest
            box.field()->insert(key);
    }
}

} // namespace

class SearchBoxTest : public QObject {
    Q_OBJECT
private slots:
    void keysMoveChooseAndClose_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::newRow("Enter on an empty field: the newest") << "Enter" << 0;
        QTest::newRow("a word, Enter: the newest holding it") << "beta Enter" << 1;
        QTest::newRow("two words, any order") << "beta_alpha Enter" << 2;
        QTest::newRow("capitals") << "DELTA Enter" << 4;
        QTest::newRow("Down moves to the next found") << "beta Down Enter" << 2;
        QTest::newRow("Down stops at the last") << "beta Down Down Down Enter" << 2;
        QTest::newRow("Up stops at the first") << "Up Up Enter" << 0;
        QTest::newRow("PageDown") << "PageDown Enter" << 4;
        QTest::newRow("katakana found by hiragana") << "べーた Enter" << 3;
        QTest::newRow("nothing found: Enter chooses nothing") << "zzz Enter" << -1;
        QTest::newRow("Esc") << "beta Esc" << -1;
        QTest::newRow("digits are typed, not chosen") << "1 Enter" << -1;
    }
    void keysMoveChooseAndClose()
    {
        QFETCH(QString, keys);
        QFETCH(int, chosen);
        SearchBox box;
        const std::optional<SearchBox::Choice> got = runBox(box, someEntries, [&] { type(box, keys); });
        QCOMPARE(got ? got->index : -1, chosen);
        // The choice carries the entry's text.
        QCOMPARE(got ? got->text : QString(), someEntries.value(chosen));
        QVERIFY(!box.isVisible());
    }

    // Fixed phrases are searched too and listed before the entries.
    void phrasesComeBeforeEntries_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("isPhrase");
        QTest::addColumn<int>("chosen");
        QTest::newRow("Enter on an empty field: the first phrase") << "Enter" << true << 0;
        QTest::newRow("a word in a phrase and in entries") << "beta Enter" << true << 1;
        QTest::newRow("Down from the phrase to the entries") << "beta Down Enter" << false << 1;
        QTest::newRow("a phrase found through folding") << "faq Enter" << true << 2;
        QTest::newRow("a word in entries only") << "alpha Enter" << false << 2;
    }
    void phrasesComeBeforeEntries()
    {
        QFETCH(QString, keys);
        QFETCH(bool, isPhrase);
        QFETCH(int, chosen);
        const QStringList phrases = {u"お世話になっております。"_qs, u"beta signature\r\nline two"_qs, u"ＦＡＱ の回答"_qs};
        SearchBox box;
        const std::optional<SearchBox::Choice> got = runBox(box, someEntries, [&] { type(box, keys); }, phrases);
        QVERIFY(got);
        QCOMPARE(got->isPhrase, isPhrase);
        QCOMPARE(got->index, chosen);
        QCOMPARE(got->text, (isPhrase ? phrases : someEntries).at(chosen));
    }

    // An input method's preedit is no change of the field's text: the list
    // stays until the conversion is committed, and then follows it.
    void theListFollowsCommittedTextOnly()
    {
        SearchBox box;
        int duringPreedit = -1, afterCommit = -1;
        const std::optional<SearchBox::Choice> got = runBox(box, someEntries, [&] {
            QInputMethodEvent preedit(QStringLiteral("べーた"), {});
            QCoreApplication::sendEvent(box.field(), &preedit);
            duringPreedit = box.list()->model()->rowCount();
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("ベータ"));
            QCoreApplication::sendEvent(box.field(), &commit);
            afterCommit = box.list()->model()->rowCount();
            QTest::keyClick(box.field(), Qt::Key_Return);
        });
        QCOMPARE(duringPreedit, int(someEntries.size()));
        QCOMPARE(afterCommit, 1);
        QCOMPARE(got ? got->index : -1, 3);
    }

    // A history of many entries: the box lists them all and finds an old one.
    void findsAnOldEntryAmongMany()
    {
        QStringList many;
        for (int i = 0; i < 5000; ++i)
            many << QStringLiteral("entry %1").arg(4999 - i);
        many << QStringLiteral("the oldest\r\nwith a second line");
        SearchBox box;
        int listed = -1;
        const std::optional<SearchBox::Choice> got = runBox(box, many, [&] {
            listed = box.list()->model()->rowCount();
            type(box, "second Enter");
        });
        QCOMPARE(listed, 5001);
        QCOMPARE(got ? got->index : -1, 5000);
    }

    // The line an entry is listed with: its start, breaks and tabs as marks.
    void linesShowBreaksAndTabs()
    {
        SearchResults results;
        results.setPaneText(u"-^&-^\r\na\r\nb\tc\r\n-^&-^\r\n"_qs + QString(70, 'x') + u"\r\n-^&-^\r\nline\nfeed\r\n-^&-^\r\n"_qs);
        QCOMPARE(results.data(results.index(0), Qt::DisplayRole).toString(), u"a↵b→c"_qs);
        QCOMPARE(results.data(results.index(1), Qt::DisplayRole).toString(), QString(60, 'x') + "...");
        QCOMPARE(results.data(results.index(2), Qt::DisplayRole).toString(), u"line↵feed"_qs);
        results.setQuery(QStringLiteral("b c"));
        QCOMPARE(results.rowCount(), 1);
        // The first word's match, in the line's characters: "b" after "a↵".
        QCOMPARE(results.data(results.index(0), SearchResults::MatchRole).toPoint(), QPoint(2, 1));

        // A phrase's line is marked; its match is found after the mark.
        results.setPaneText(u"-^&-^\r\nentry\r\n-^&-^\r\n"_qs, {u"phrase\r\nb c"_qs});
        QCOMPARE(results.data(results.index(0), Qt::DisplayRole).toString(), SearchResults::phraseMark() + u"phrase↵b c"_qs);
        QCOMPARE(results.data(results.index(1), Qt::DisplayRole).toString(), u"entry"_qs);
        results.setQuery(QStringLiteral("b"));
        QCOMPARE(results.rowCount(), 1);
        QCOMPARE(results.data(results.index(0), SearchResults::MatchRole).toPoint(),
                 QPoint(int(SearchResults::phraseMark().size()) + 7, 1));
    }
};

QTEST_MAIN(SearchBoxTest)
#include "test_searchbox.moc"
