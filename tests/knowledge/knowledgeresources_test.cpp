/*
 * Checks the knowledge base's own resources rather than made-up folders: articles named elsewhere
 * exist, toc.md lists each article once, the files are plain UTF-8, and links and images lead
 * somewhere. Part of the rows for the first test come from the string table, so an article newly
 * mentioned there is checked without a change here. The other tests walk the real files or the
 * parsed articles, and two of them also check that they found something to walk.
 */
#include "knowledge/articletext.h"
#include "knowledge/knowledgebasemodel.h"
#include "knowledge/markparser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

QStringList fileNames(const QList<KnowledgeBaseModel::Article> &articles) {
    QStringList names;
    for (const auto &article : articles) {
        names.append(article.fileName);
    }
    return names;
}

// Every "name.md" that a text of the string table mentions.
QStringList articlesNamedByStrings() {
    QStringList names;
    // A slash is not in the character class, so a path gives only its last part, and the word
    // boundary keeps "a.mdx" from matching.
    static const QRegularExpression articleName(QStringLiteral(R"([A-Za-z0-9_-]+\.md\b)"));
    // QDirIterator does not enter subfolders unless told to, so only tables directly in this
    // folder are read.
    QDirIterator it(QStringLiteral(":/strings/Localizable"), {QStringLiteral("*.json")});
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &match : articleName.globalMatch(text)) {
            names.append(match.captured());
        }
    }
    return names;
}

} // namespace

class KnowledgeResourcesTest final : public QObject {
    Q_OBJECT

private slots:
    void namedArticlesExist_data() {
        QTest::addColumn<QString>("fileName");
        // The Help menu, the welcome window and the onboarding open these by name.
        for (const char *name : {"default.md", "credits.md", "getting-started-zentra.md"}) {
            QTest::newRow(name) << QString::fromUtf8(name);
        }
        for (const QString &name : articlesNamedByStrings()) {
            QTest::newRow(qPrintable(u"string table: "_qs + name)) << name;
        }
    }

    void namedArticlesExist() {
        QFETCH(QString, fileName);
        const KnowledgeBaseModel model;
        QVERIFY2(fileNames(model.index()).contains(fileName), qPrintable(fileName));
    }

    void contentsListEveryArticle() {
        const QString root = KnowledgeBaseModel::defaultResourceDirectory();
        const QStringList contents = KnowledgeBaseModel::readTableOfContents(root);
        // The model adds default.md only when toc.md names it, so it has to be listed there.
        QVERIFY(contents.contains(KnowledgeBaseModel::defaultFileName()));
        for (const QString &name : KnowledgeBaseModel::listArticleFiles(root)) {
            QVERIFY2(contents.contains(name), qPrintable(name + u" is not in toc.md"_qs));
        }
        const KnowledgeBaseModel model;
        // Compares order as well as names, and a listed file that is missing or has no title would
        // drop out of the index and fail here.
        QCOMPARE(fileNames(model.indexSource()), contents);
        // A set keeps one of each name, so a smaller size means that an article is listed twice.
        QCOMPARE(QSet<QString>(contents.begin(), contents.end()).size(), contents.size());
    }

    void articlesAreUtf8WithLineFeeds() {
        QDirIterator it(KnowledgeBaseModel::defaultResourceDirectory(), {QStringLiteral("*.md")});
        int count = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            QStringDecoder utf8(QStringConverter::Utf8);
            const QString text = utf8(data);
            // Decoding happens when the result above is turned into a QString, so the error state
            // must be read after it.
            QVERIFY2(!utf8.hasError(), qPrintable(file.fileName()));
            // A carriage return would double the line breaks in the article's content.
            QVERIFY2(!data.contains('\r'), qPrintable(file.fileName()));
            // Looks at the raw bytes because the decoder drops a leading mark, so the decoded text
            // would not show it.
            QVERIFY2(!data.startsWith("\xef\xbb\xbf"), qPrintable(file.fileName()));
            ++count;
        }
        // With an empty folder the loop would check nothing and the test would pass.
        QVERIFY(count >= 4);
    }

    void linksAndImagesResolve() {
        const KnowledgeBaseModel model;
        const QStringList articles = fileNames(model.indexSource());
        // Captures the address between the parentheses; one that contains a space or a parenthesis
        // does not match.
        static const QRegularExpression link(QStringLiteral(R"(\]\(([^()\s]+)\))"));
        int links = 0;
        int images = 0;
        for (const KnowledgeBaseModel::Article &article : model.indexSource()) {
            for (const MarkParser::Element &element : MarkParser(article.content).parse()) {
                const auto &kind = element.kind;
                if (kind.type == MarkParser::Element::Kind::Type::image) {
                    QVERIFY2(model.imagePath(kind.name),
                             qPrintable(article.fileName + u": image "_qs + kind.name));
                    ++images;
                    continue;
                }
                // Every link selects an article; any other target would empty the window.
                for (const auto &match : link.globalMatch(kind.text)) {
                    QVERIFY2(articles.contains(match.captured(1)),
                             qPrintable(article.fileName + u": link "_qs + match.captured(1)));
                    ++links;
                }
            }
        }
        // If the parser or the pattern stopped finding links or images, the checks above would
        // never run; these counts turn that into a failure.
        QVERIFY(links > 0);
        QVERIFY(images > 0);
    }
};

QTEST_GUILESS_MAIN(KnowledgeResourcesTest)
#include "knowledgeresources_test.moc"
