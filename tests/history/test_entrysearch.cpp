// The rule by which a search finds entries, and where a match is shown.
#include <QtTest>

#include "history/entrysearch.h"

// Table-driven checks of the search: searchWords() folds and splits the typed field,
// foldForSearch() folds an entry for matchesAll(), and firstMatch() finds the stretch to mark in
// the entry as it was copied. Qt Test runs a check once per row of the function with the same name
// plus _data, so a new case is a new row with its values in column order.
class EntrySearchTest : public QObject {
    Q_OBJECT
private slots:
    void wordsAreSplitAtAnySpace_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("spaces only") << u" \u3000 "_qs << QStringList{};
        QTest::newRow("half-width spaces") << "  git  push " << QStringList{"git", "push"};
        QTest::newRow("a full-width space") << u"東京\u3000駅"_qs << QStringList{u"東京"_qs, u"駅"_qs};
        QTest::newRow("a tab") << "a\tb" << QStringList{"a", "b"};
        QTest::newRow("full-width capitals fold") << u"ＡＢＣ"_qs << QStringList{"abc"};
        QTest::newRow("katakana folds to hiragana") << u"カタカナ"_qs << QStringList{u"かたかな"_qs};
    }
    void wordsAreSplitAtAnySpace()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, words);
        QCOMPARE(history::searchWords(field), words);
    }

    void entriesMatchEveryWord_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("shown"); // the part of the entry marked as the match
        QTest::newRow("no words: everything") << "" << "anything" << true << "";
        QTest::newRow("case") << "HELLO" << "say hello" << true << "hello";
        // The mark follows the order of the words, not of the entry: "push" is marked at 4
        // although "git" stands at 0.
        QTest::newRow("every word, any order") << "push git" << "git push origin" << true << "push";
        // firstMatch() does not depend on matchesAll(): "pull" is missing, so the entry fails, yet
        // "git" is still reported.
        QTest::newRow("one word missing") << "git pull" << "git push origin" << false << "git";
        QTest::newRow("full-width entry, ASCII field") << "abc" << u"ｘＡＢＣｙ"_qs << true << u"ＡＢＣ"_qs;
        QTest::newRow("ASCII entry, full-width field") << u"ＡＢＣ"_qs << "xabcy" << true << "abc";
        QTest::newRow("hiragana field, katakana entry") << u"かな"_qs << u"カナ入力"_qs << true << u"カナ"_qs;
        QTest::newRow("katakana field, hiragana entry") << u"カナ"_qs << u"かな入力"_qs << true << u"かな"_qs;
        // Folding can shorten the text. The last two characters, at 4 and 5, fold to one, so the
        // match must be mapped back to start 4, length 2.
        QTest::newRow("half-width katakana with a voiced mark") << u"が"_qs << u"ﾃﾞｰﾀｶﾞ"_qs << true << u"ｶﾞ"_qs;
        QTest::newRow("a combining voiced mark") << u"が"_qs << u"か\u3099き"_qs << true << u"か\u3099"_qs;
        QTest::newRow("a ligature-like sign") << u"平成"_qs << u"㍻元年"_qs << true << u"㍻"_qs;
        // Folding can also lengthen it: the one sign becomes two characters. A hit on either half
        // marks the whole sign, since the entry has no smaller piece to mark.
        QTest::newRow("part of a sign's folding") << u"平"_qs << u"㍻元年"_qs << true << u"㍻"_qs;
        QTest::newRow("kanji stay kanji") << u"日本"_qs << u"にほん"_qs << false << "";
        QTest::newRow("a word across a line break") << "ab" << "a\r\nb" << false << "";
        QTest::newRow("a tab in the entry") << "x" << "\tx\t" << true << "x";
        QTest::newRow("ampersand") << "&a" << "R&&D &amp" << true << "&a";
        QTest::newRow("surrogate pair") << u"😀"_qs << u"a😀b"_qs << true << u"😀"_qs;
    }
    void entriesMatchEveryWord()
    {
        QFETCH(QString, field);
        QFETCH(QString, entry);
        QFETCH(bool, matches);
        QFETCH(QString, shown);
        const QStringList words = history::searchWords(field);
        // matchesAll() takes the folded entry, while firstMatch() below takes the raw one, because
        // its start and length must index the text the user sees.
        QCOMPARE(history::matchesAll(history::foldForSearch(entry), words), matches);
        const history::Found found = history::firstMatch(entry, words);
        // A negative start means nothing to mark; it compares equal to the empty "shown" of the
        // rows without a match.
        QCOMPARE(found.start < 0 ? QString() : entry.mid(found.start, found.length), shown);
    }

    // Folding that changes nothing keeps the entry's own string: a search
    // over a long history keeps no second copy of ordinary entries.
    void unchangedEntriesAreShared_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("shared");
        QTest::newRow("lower-case ASCII") << "git push --force-with-lease" << true;
        QTest::newRow("capitals") << "Git Push" << false;
        QTest::newRow("kanji and hiragana") << u"日本語のひらがな"_qs << true;
        QTest::newRow("katakana") << u"テキスト"_qs << false;
        QTest::newRow("full-width letters") << u"ＡＢＣ"_qs << false;
    }
    void unchangedEntriesAreShared()
    {
        QFETCH(QString, literal);
        QFETCH(bool, shared);
        // A string of its own, as the history's entries are (Qt never
        // counts a literal's data as shared).
        const QString entry(literal.constData(), literal.size());
        // Sharing is judged by the data pointer, so a fold that builds an equal but new string
        // fails the rows that expect true.
        const QString folded = history::foldForSearch(entry);
        QCOMPARE(folded.isSharedWith(entry), shared);
    }
};

QTEST_APPLESS_MAIN(EntrySearchTest)
#include "test_entrysearch.moc"
