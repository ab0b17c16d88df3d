/*
 * Compares the HTML that InlineMarkup::toHtml makes of short mark-up texts with the exact string
 * expected. Two tables drive the same comparison: one pins down the syntax, pair by pair, and the
 * other feeds very long or deeply nested input. A last test goes through localizedHtml, which
 * looks a text up before it is marked up. Since whole strings are compared, a change in the
 * nesting order of tags fails a row too.
 */
#include "knowledge/inlinemarkup.h"

#include <QTest>

class InlineMarkupTest final : public QObject {
    Q_OBJECT

private slots:
    void toHtml_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");

        QTest::newRow("plain") << "Hello"
                               << "Hello";
        QTest::newRow("escaped") << "a < b & \"c\" > d"
                                 << "a &lt; b &amp; &quot;c&quot; &gt; d";
        QTest::newRow("tags stay text") << "<b>x</b>"
                                        << "&lt;b&gt;x&lt;/b&gt;";
        QTest::newRow("strong") << "a **bold** b"
                                << "a <b>bold</b> b";
        QTest::newRow("strong with underscores") << "__bold__"
                                                 << "<b>bold</b>";
        QTest::newRow("emphasis") << "an *emphasised* word"
                                  << "an <i>emphasised</i> word";
        QTest::newRow("emphasis with underscores") << "_this_"
                                                   << "<i>this</i>";
        QTest::newRow("strong inside emphasis") << "*a **b** c*"
                                                << "<i>a <b>b</b> c</i>";
        // Three markers on either side split into strong outside and emphasis inside; the opposite
        // nesting would look the same to a reader but fail here.
        QTest::newRow("both at once") << "***x***"
                                      << "<b><i>x</i></b>";
        // An underscore with a letter on both sides neither opens nor closes, so identifiers keep
        // theirs.
        QTest::newRow("underscores inside words stay")
            << "QUORBEL_SIGNPOST_NAME and snake_case_name"
            << "QUORBEL_SIGNPOST_NAME and snake_case_name";
        // The star has a space after it and so cannot open emphasis.
        QTest::newRow("a lone star") << "5 * 3 = 15"
                                     << "5 * 3 = 15";
        QTest::newRow("unclosed strong") << "**open"
                                         << "**open";
        QTest::newRow("space after the opener") << "* not emphasis*"
                                                << "* not emphasis*";
        QTest::newRow("code") << "run `ls -l`"
                              << "run <code>ls -l</code>";
        QTest::newRow("code keeps mark-up characters") << "`**a** <b> _c_`"
                                                       << "<code>**a** &lt;b&gt; _c_</code>";
        // The closing run must be as long as the opening one: two backticks open, so the single
        // one inside is content.
        QTest::newRow("code with a backtick inside") << "``a ` b``"
                                                     << "<code>a ` b</code>";
        QTest::newRow("unclosed code") << "a `b"
                                       << "a `b";
        QTest::newRow("link") << "see [Credits](credits.md)"
                              << "see <a href=\"credits.md\">Credits</a>";
        QTest::newRow("link text with mark-up")
            << "[**bold** `x`](a.md)"
            << "<a href=\"a.md\"><b>bold</b> <code>x</code></a>";
        QTest::newRow("link address escaped")
            << "[x](https://e.org/?a=1&b=\"2\")"
            << "<a href=\"https://e.org/?a=1&amp;b=&quot;2&quot;\">x</a>";
        // Parentheses in the address are paired off: the first ")" closes "(b", and the second
        // ends the link.
        QTest::newRow("link with parentheses in the address")
            << "[w](https://e.org/a_(b))"
            << "<a href=\"https://e.org/a_(b)\">w</a>";
        QTest::newRow("brackets without an address") << "[not a link] (x)"
                                                     << "[not a link] (x)";
        QTest::newRow("address with a space") << "[x](a b)"
                                              << "[x](a b)";
        QTest::newRow("empty address") << "[x]()"
                                       << "[x]()";
        QTest::newRow("backslash escapes") << R"(\*not\* \`code\`)"
                                           << "*not* `code`";
        QTest::newRow("line breaks") << "one\n\ntwo"
                                     << "one<br><br>two";
        QTest::newRow("empty") << ""
                               << "";
        // The escaped star is passed over as a closer and emphasis runs on to the last star; the
        // backslash itself is dropped.
        QTest::newRow("escaped marker is no closer") << R"(*a\* b*)"
                                                     << "<i>a* b</i>";
        QTest::newRow("escaped marker right after the opener") << R"(*\*a*)"
                                                               << "<i>*a</i>";
        // The star inside the backticks belongs to the code, so emphasis closes at the star after
        // "c".
        QTest::newRow("code binds tighter than emphasis") << "*a `b*` c*"
                                                          << "<i>a <code>b*</code> c</i>";
        QTest::newRow("code binds tighter than a link")
            << "[a `]` b](x.md)"
            << "<a href=\"x.md\">a <code>]</code> b</a>";
        // Links may nest, and the inner one is written out as an anchor inside the outer anchor.
        QTest::newRow("nested links") << "[[a](b.md) c](d.md)"
                                      << "<a href=\"d.md\"><a href=\"b.md\">a</a> c</a>";
        // A star inside link text cannot pair with one beyond the link, so both stay plain
        // characters.
        QTest::newRow("emphasis cut by the link text's end") << "[*a](x.md)*"
                                                             << "<a href=\"x.md\">*a</a>*";
        QTest::newRow("strong inside a link inside emphasis")
            << "_see [**b**](c.md)_"
            << "<i>see <a href=\"c.md\"><b>b</b></a></i>";
    }

    void toHtml() {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(InlineMarkup::toHtml(text), html);
    }

    // Any text costs time in proportion to its length and no stack: a long run of openers
    // that close nothing, and links nested as deep as the text is long.
    void longAndDeepTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        // Long enough that work growing with the square of the length would show as a test that
        // hardly ends.
        const int count = 160000;
        QTest::newRow("unclosed brackets") << QString(count, u'[') << QString(count, u'[');
        // Every star is followed by a letter and so may open, but none can close, as each later
        // one comes after a space.
        QTest::newRow("unclosed stars") << u"*a "_qs.repeated(count) << u"*a "_qs.repeated(count);
        // The backslash takes one backtick and leaves a run of two as opener. The runs further on
        // are three long, so no closer of the right length is ever found.
        QTest::newRow("unclosed backticks after escapes")
            << u"\\``` "_qs.repeated(count / 4) << u"``` "_qs.repeated(count / 4);
        // The first underscore of each group can open; the second stands between letters and
        // cannot close it.
        QTest::newRow("underscores inside words")
            << u"_a_b "_qs.repeated(count / 2) << u"_a_b "_qs.repeated(count / 2);
        // A parser that called itself once per nested link would need 20000 levels of stack here.
        const int depth = 20000;
        QTest::newRow("deeply nested links")
            << QString(depth, u'[') + u"a"_qs + u"](b)"_qs.repeated(depth)
            << u"<a href=\"b\">"_qs.repeated(depth) + u"a"_qs + u"</a>"_qs.repeated(depth);
    }

    void longAndDeepTexts() {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(InlineMarkup::toHtml(text), html);
    }

    void localizedHtmlFallsBackToTheKey() {
        // A key without a translation comes back as its own text, and that text still goes through
        // the mark-up step: the stars become a tag.
        QCOMPARE(InlineMarkup::localizedHtml(u"No such *key*"_qs), u"No such <i>key</i>"_qs);
        QCOMPARE(InlineMarkup::localizedHtml(u"Search topics"_qs), u"Search topics"_qs);
    }
};

// The guiless main sets up a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(InlineMarkupTest)
#include "inlinemarkup_test.moc"
