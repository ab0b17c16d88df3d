/*
 * Builds small article folders on disk and checks what KnowledgeBaseModel makes of them: the order
 * of its index, the parsing and coding of articles, search, selection and image lookup. Most tests
 * call folder(), construct a model on its path and compare file names. The usage log is shared by
 * the whole process and keeps growing, so tests that look at events note its size first and read
 * from there with trackedFiles. The temporary folder has to outlive the model's use of it.
 */
#include "helpers/knowledgeevents.h"
#include "knowledge/knowledgebasemodel.h"
#include "storage/eventlog.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Files = QMap<QString, QString>;

// A resource folder made of `files` (path relative to the folder → text).
std::unique_ptr<QTemporaryDir> folder(const Files &files) {
    // The folder is deleted from disk when this object is destroyed, so a caller must hold on to
    // the result while a model reads from the path.
    auto dir = std::make_unique<QTemporaryDir>();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = dir->filePath(it.key());
        // Opening a file does not create its folder, which keys such as "more/nested.md" need.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(it.value().toUtf8());
        }
    }
    return dir;
}

// Keeps order and duplicates, so a comparison covers both.
QStringList fileNames(const QList<KnowledgeBaseModel::Article> &articles) {
    QStringList names;
    for (const auto &article : articles) {
        names.append(article.fileName);
    }
    return names;
}

// Titles are chosen so that "kinds" and "timers" match one article each and "tile" matches two.
// There is no default.md, so a model left at its default selection has no article to show.
const Files searchFixture{
    {u"toc.md"_qs, u"- a.md\n- b.md\n- c.md\n"_qs},
    {u"a.md"_qs, u"# Getting Started\nbody"_qs},
    {u"b.md"_qs, u"# Tile kinds\nbody"_qs},
    {u"c.md"_qs, u"# Timers and Tiles\nbody"_qs},
};

} // namespace

class KnowledgeBaseModelTest final : public QObject {
    Q_OBJECT

private slots:
    void index_data() {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("order");

        // The least that counts as an article: a marker, a space and a title.
        const QString article = u"# T\n"_qs;
        QTest::newRow("contents list default.md")
            << Files{{u"toc.md"_qs, u"# Contents\n- b.md\n- default.md\n"_qs},
                     {u"default.md"_qs, article},
                     {u"b.md"_qs, article}}
            << QStringList{u"b.md"_qs, u"default.md"_qs};
        // Other unlisted files are added after the contents, but default.md is not.
        QTest::newRow("default.md only where listed") << Files{{u"toc.md"_qs, u"- b.md\n"_qs},
                                                               {u"default.md"_qs, article},
                                                               {u"b.md"_qs, article}}
                                                      << QStringList{u"b.md"_qs};
        QTest::newRow("spaces before the dash")
            << Files{{u"toc.md"_qs, u"   - b.md  \n\t- c.md\n"_qs},
                     {u"b.md"_qs, article},
                     {u"c.md"_qs, article}}
            << QStringList{u"b.md"_qs, u"c.md"_qs};
        // "-b.md" is no entry. The file still gets in through the folder scan, which is why it
        // comes after the listed c.md.
        QTest::newRow("a dash without a space names nothing")
            << Files{{u"toc.md"_qs, u"-b.md\n- c.md\n"_qs},
                     {u"b.md"_qs, article},
                     {u"c.md"_qs, article}}
            << QStringList{u"c.md"_qs, u"b.md"_qs};
        // The name is what follows the last dash and space, so "Intro" is dropped.
        QTest::newRow("the last of several dashes")
            << Files{{u"toc.md"_qs, u"- Intro - b.md\n"_qs}, {u"b.md"_qs, article}}
            << QStringList{u"b.md"_qs};
        // The contents give c.md twice. The scan then adds the files not yet named, in name order:
        // a.md, b.md.
        QTest::newRow("duplicates kept, unlisted ones follow")
            << Files{{u"toc.md"_qs, u"- c.md\n- c.md\n"_qs},
                     {u"b.md"_qs, article},
                     {u"c.md"_qs, article},
                     {u"a.md"_qs, article}}
            << QStringList{u"c.md"_qs, u"c.md"_qs, u"a.md"_qs, u"b.md"_qs};
        QTest::newRow("a nested file is left out") << Files{{u"toc.md"_qs, u"- b.md\n"_qs},
                                                            {u"b.md"_qs, article},
                                                            {u"more/nested.md"_qs, article}}
                                                   << QStringList{u"b.md"_qs};
        // With empty contents the result is the scan alone, which takes neither the dot file nor
        // the suffix "MD" in capitals.
        QTest::newRow("hidden files and other kinds are not scanned")
            << Files{{u"toc.md"_qs, QString()},
                     {u".hidden.md"_qs, article},
                     {u"notes.txt"_qs, article},
                     {u"upper.MD"_qs, article},
                     {u"b.md"_qs, article}}
            << QStringList{u"b.md"_qs};
        // gone.md has no file and plain.md has no heading. The scan finds plain.md again, but it
        // still yields no article.
        QTest::newRow("missing and headless articles left out")
            << Files{{u"toc.md"_qs, u"- gone.md\n- plain.md\n- b.md\n"_qs},
                     {u"plain.md"_qs, u"no heading\n"_qs},
                     {u"b.md"_qs, article}}
            << QStringList{u"b.md"_qs};
        QTest::newRow("contents with CR LF") << Files{{u"toc.md"_qs, u"- b.md\r\n- c.md\r\n"_qs},
                                                      {u"b.md"_qs, article},
                                                      {u"c.md"_qs, article}}
                                             << QStringList{u"b.md"_qs, u"c.md"_qs};
        QTest::newRow("no contents: the scanned files")
            << Files{{u"b.md"_qs, article}, {u"a.md"_qs, article}, {u"default.md"_qs, article}}
            << QStringList{u"a.md"_qs, u"b.md"_qs};
    }

    void index() {
        QFETCH(Files, files);
        QFETCH(QStringList, order);
        const auto dir = folder(files);
        const KnowledgeBaseModel model(std::nullopt, dir->path());
        QCOMPARE(fileNames(model.indexSource()), order);
        // Without a search query the visible index is the full one.
        QCOMPARE(model.index(), model.indexSource());
    }

    void article_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::newRow("title and content") << "# Title\nline 1\nline 2"
                                           << "Title"
                                           << "line 1\nline 2";
        QTest::newRow("one line") << "#   Spaced  "
                                  << "Spaced"
                                  << "";
        // The marker "# " is removed wherever it occurs in the title line: "Tiles# and more" loses
        // two characters in the middle and becomes "Tilesand more".
        QTest::newRow("a later marker is removed") << "# Tiles# and more"
                                                   << "Tilesand more"
                                                   << "";
        // CR and LF each count as a line end, so an empty line appears after every real one: the
        // content starts with an empty line, then "a", another empty line and "b".
        QTest::newRow("CR LF doubles the breaks") << "# T\r\na\r\nb"
                                                  << "T"
                                                  << "\na\n\nb";
    }

    void article() {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, content);
        const auto article = KnowledgeBaseModel::articleFromText(u"x.md"_qs, text);
        QVERIFY(article);
        QCOMPARE(article->title, title);
        QCOMPARE(article->content, content);
        // The text must begin with the marker and its space: a missing space or a leading one
        // gives no article. These two checks do not depend on the row.
        QVERIFY(!KnowledgeBaseModel::articleFromText(u"x.md"_qs, u"#Title"_qs));
        QVERIFY(!KnowledgeBaseModel::articleFromText(u"x.md"_qs, u" # Title"_qs));
    }

    void articleCoding() {
        const KnowledgeBaseModel::Article article{u"a.md"_qs, u"A"_qs, u"text"_qs};
        QCOMPARE(article.encode(), QJsonValue(QJsonObject{{u"fileName"_qs, u"a.md"_qs},
                                                          {u"title"_qs, u"A"_qs},
                                                          {u"content"_qs, u"text"_qs}}));
        // Encoding and decoding again must give back an equal article.
        QCOMPARE(*KnowledgeBaseModel::Article::decode(article.encode()), article);
        // A number where text is expected is an error, and its message has to name the field.
        const auto notText = KnowledgeBaseModel::Article::decode(
            QJsonObject{{u"fileName"_qs, 1}, {u"title"_qs, u"A"_qs}, {u"content"_qs, u""_qs}});
        QVERIFY(!notText);
        QVERIFY2(notText.error().message().contains(u"fileName"_qs),
                 qPrintable(notText.error().message()));
        // A missing content field is an error too, not an empty text.
        QVERIFY(!KnowledgeBaseModel::Article::decode(
            QJsonObject{{u"fileName"_qs, u"a.md"_qs}, {u"title"_qs, u"A"_qs}}));
        KnowledgeBaseModel::Article other = article;
        other.content = u"changed"_qs;
        QVERIFY(article != other);
        // Equal articles must hash alike, or lookups in hashed containers would miss them.
        QCOMPARE(qHash(article), qHash(KnowledgeBaseModel::Article(article)));
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("UTF-8") << QByteArray("# Caf\xc3\xa9\n");
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xef\xbb\xbf# Caf\xc3\xa9\n");
        // The length is given because of the zeros: two bytes of mark and seven characters of two
        // bytes make 16.
        QTest::newRow("UTF-16 with a mark") << QByteArray("\xff\xfe#\0 \0C\0a\0f\0\xe9\0\n\0", 16);
        // 0xE9 followed by a zero byte is not valid UTF-8, which lets the 16-bit reading apply.
        QTest::newRow("UTF-16 big-endian without a mark")
            << QByteArray("\0#\0 \0C\0a\0f\0\xe9\0\n", 14);
        QTest::newRow("Latin-1") << QByteArray("# Caf\xe9\n");
    }

    void encodings() {
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"a.md"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closing writes out what is still buffered; loadArticle opens the file by its path and
        // would otherwise miss it.
        file.close();
        const auto article = KnowledgeBaseModel::loadArticle(dir.path(), u"a.md"_qs);
        QVERIFY(article);
        QCOMPARE(article->title, QString::fromUtf16(u"Caf\u00e9"));
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("tracked");
        // The query is in capitals and the title is "Tile kinds": case does not matter. A single
        // match is selected and logged.
        QTest::newRow("one match is selected")
            << "KINDS" << QStringList{u"b.md"_qs} << "b.md" << QStringList{u"b.md"_qs};
        // Clearing the selection is logged as well, as an event with an empty file name.
        QTest::newRow("none clears the selection")
            << "zebra" << QStringList{} << "" << QStringList{QString()};
        // With two matches the selection stays on a.md, although a.md is not among the files
        // shown, and nothing is logged.
        QTest::newRow("several keep the selection")
            << "tile" << QStringList{u"b.md"_qs, u"c.md"_qs} << "a.md" << QStringList{};
        QTest::newRow("empty shows all")
            << "" << QStringList{u"a.md"_qs, u"b.md"_qs, u"c.md"_qs} << "a.md" << QStringList{};
    }

    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        QFETCH(QStringList, tracked);
        const auto dir = folder(searchFixture);
        KnowledgeBaseModel model(u"a.md"_qs, dir->path());
        // Taken after the model is made, because creating one with a named article logs an event
        // of its own.
        const qsizetype before = EventLog::shared().log().size();
        model.setSearchQuery(query);
        QCOMPARE(fileNames(model.index()), shown);
        QCOMPARE(model.selected(), selected);
        QCOMPARE(trackedFiles(before), tracked);
        // Searching narrows index() and leaves indexSource() whole.
        QCOMPARE(model.indexSource().size(), 3);
    }

    void clearingTheSearchKeepsTheSelection() {
        const auto dir = folder(searchFixture);
        KnowledgeBaseModel model(std::nullopt, dir->path());
        model.setSearchQuery(u"tile"_qs);
        // Two titles match, so the selection stays at default.md, a name with no article behind it
        // in this fixture.
        QCOMPARE(model.selected(), u"default.md"_qs);
        QVERIFY(!model.selectedArticle());
        model.setSearchQuery(u"timers"_qs);
        QCOMPARE(model.selected(), u"c.md"_qs);
        // Each keystroke that leaves one match selects it again.
        const qsizetype before = EventLog::shared().log().size();
        // The trailing space still matches "Timers and Tiles". The selection does not change, yet
        // a second event is logged.
        model.setSearchQuery(u"timers "_qs);
        QCOMPARE(trackedFiles(before), QStringList{u"c.md"_qs});
        // An empty query brings all articles back but does not return the selection to default.md.
        model.setSearchQuery(QString());
        QCOMPARE(fileNames(model.index()), (QStringList{u"a.md"_qs, u"b.md"_qs, u"c.md"_qs}));
        QCOMPARE(model.selected(), u"c.md"_qs);
        QCOMPARE(model.selectedArticle()->title, u"Timers and Tiles"_qs);
    }

    void creationEvents() {
        const auto dir = folder(searchFixture);
        qsizetype before = EventLog::shared().log().size();
        {
            const KnowledgeBaseModel named(u"b.md"_qs, dir->path());
            QCOMPARE(trackedFiles(before), QStringList{u"b.md"_qs});
            QCOMPARE(named.selected(), u"b.md"_qs);
            QCOMPARE(named.preselectedFileName(), u"b.md"_qs);
        }
        // Move the mark past the event of the named model, so that the next check sees just what
        // the unnamed one adds.
        before = EventLog::shared().log().size();
        // Falling back to default.md is not logged as a read.
        const KnowledgeBaseModel unnamed(std::nullopt, dir->path());
        QCOMPARE(trackedFiles(before), QStringList{});
        QCOMPARE(unnamed.selected(), u"default.md"_qs);
        QCOMPARE(unnamed.preselectedFileName(), u"default.md"_qs);
    }

    void selectRecordsEveryCall() {
        const auto dir = folder(searchFixture);
        KnowledgeBaseModel model(std::nullopt, dir->path());
        QSignalSpy changed(&model, &KnowledgeBaseModel::selectedChanged);
        const qsizetype before = EventLog::shared().log().size();
        model.select(u"a.md"_qs);
        model.select(u"a.md"_qs);
        model.select(QString());
        QCOMPARE(trackedFiles(before), (QStringList{u"a.md"_qs, u"a.md"_qs, QString()}));
        // Three calls give three events but two signals: default.md to a.md, then a.md to empty.
        // Selecting a.md again changes nothing.
        QCOMPARE(changed.count(), 2);
    }

    void currentFollowsTheNewestModel() {
        const auto dir = folder(searchFixture);
        // Held by pointer so that the test decides when each model is destroyed.
        auto first = std::make_unique<KnowledgeBaseModel>(std::nullopt, dir->path());
        QCOMPARE(KnowledgeBaseModel::current(), first.get());
        auto second = std::make_unique<KnowledgeBaseModel>(std::nullopt, dir->path());
        QVERIFY(first->uuid() != second->uuid());
        // Destroying an older model must leave current() on the newer one; a destructor that
        // always reset it would fail here.
        first.reset();
        QCOMPARE(KnowledgeBaseModel::current(), second.get());
        // Once the newest is gone, current() must be null and not point at a destroyed model.
        second.reset();
        QCOMPARE(KnowledgeBaseModel::current(), nullptr);
    }

    void missingResources_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no contents") << true;
        QTest::newRow("no folder") << false;
    }

    void missingResources() {
        QFETCH(bool, folderExists);
        // Neither row has a toc.md; they differ in whether the folder itself exists.
        const auto dir = folder({{u"b.md"_qs, u"# B\n"_qs}});
        const QString path = folderExists ? dir->path() : dir->filePath(u"absent"_qs);
        KnowledgeBaseModel model(u"b.md"_qs, path);
        QCOMPARE(fileNames(model.index()), folderExists ? QStringList{u"b.md"_qs} : QStringList{});
        // "b" matches the title "B" if the folder was read. Otherwise nothing matches, which
        // clears the selection made at construction.
        model.setSearchQuery(u"b"_qs);
        QCOMPARE(model.selected(), folderExists ? u"b.md"_qs : QString());
        QVERIFY(!model.imagePath(u"none.png"_qs));
    }

    void images() {
        // One letter is enough as content: the lookup returns a path and these files are no real
        // images.
        const auto dir = folder({{u"top.png"_qs, u"x"_qs}, {u"images/shot.png"_qs, u"x"_qs}});
        const KnowledgeBaseModel model(std::nullopt, dir->path());
        QCOMPARE(model.imagePath(u"top.png"_qs), dir->filePath(u"top.png"_qs));
        // A bare name is also found in the images folder, with ".png" added.
        QCOMPARE(model.imagePath(u"shot"_qs), dir->filePath(u"images/shot.png"_qs));
        // Seen from the images folder this names the existing top.png, so it is refused for
        // leading upwards and not for being absent.
        QVERIFY(!model.imagePath(u"../top.png"_qs));
        // The name exists but is a folder, which does not count as an image.
        QVERIFY(!model.imagePath(u"images"_qs));
        QVERIFY(!model.imagePath(QString()));
    }
};

QTEST_GUILESS_MAIN(KnowledgeBaseModelTest)
#include "knowledgebasemodel_test.moc"
