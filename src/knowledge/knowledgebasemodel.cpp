/*
 * Loads the help articles of one resource folder into memory and answers selection, title search
 * and image lookups from them. The constructor does all the article reading: names from the table
 * of contents come first, scanned names it does not mention follow, and each that loads becomes an
 * entry of `m_indexSource`. That list is not changed afterwards; a search rebuilds `m_index` from
 * it. The selection is held as a file name and looked up in `m_index` on demand, so it can name an
 * article the present list lacks.
 */
#include "knowledge/knowledgebasemodel.h"

#include "knowledge/articletext.h"
#include "storage/eventlog.h"
#include "storage/jsonfields.h"

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <QJsonObject>

namespace {

// The model constructed last. When it is destroyed this becomes null, even if an older model is
// still alive.
QPointer<KnowledgeBaseModel> currentModel;

const QString tocName = QStringLiteral("toc.md");

// `encode` and `decode` share these keys, so renaming one makes values encoded before the change
// fail to decode.
const QString keyFileName = QStringLiteral("fileName");
const QString keyTitle = QStringLiteral("title");
const QString keyContent = QStringLiteral("content");

void trackSelection(const QString &fileName) {
    EventLog::shared().track(EventLog::Event::Kind::knowledgeBase(fileName));
}

// Walks subfolders depth first and appends bare file names, without the folder they were found in.
void scan(const QDir &dir, QStringList &names) {
    // Name order keeps the index the same on every file system; the resource tree has no
    // order of its own.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            scan(QDir(entry.filePath()), names);
            continue;
        }
        const QString name = entry.fileName();
        // The default article is left out here, so it enters the index only when the table of
        // contents lists it.
        if (name.endsWith(u".md") && name != tocName &&
            name != KnowledgeBaseModel::defaultFileName()) {
            names.append(name);
        }
    }
}

} // namespace

QJsonValue KnowledgeBaseModel::Article::encode() const {
    return QJsonObject{{keyFileName, fileName}, {keyTitle, title}, {keyContent, content}};
}

// Stops at the first field that fails and returns that field's error; nothing partly filled gets
// out.
DecodeResult<KnowledgeBaseModel::Article>
KnowledgeBaseModel::Article::decode(const QJsonValue &json) {
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    auto name = JsonFields::requiredString(*object, keyFileName);
    if (!name) {
        return name.error();
    }
    auto title = JsonFields::requiredString(*object, keyTitle);
    if (!title) {
        return title.error();
    }
    auto content = JsonFields::requiredString(*object, keyContent);
    if (!content) {
        return content.error();
    }
    return Article{std::move(name).value(), std::move(title).value(), std::move(content).value()};
}

size_t qHash(const KnowledgeBaseModel::Article &article, size_t seed) {
    seed = qHash(article.fileName, seed);
    seed = qHash(article.title, seed);
    return qHash(article.content, seed);
}

KnowledgeBaseModel::KnowledgeBaseModel(const std::optional<QString> &file,
                                       QString resourceDirectory, QObject *parent)
    : QObject(parent)
    , m_uuid(QUuid::createUuid())
    , m_resourceDirectory(std::move(resourceDirectory))
    , m_preselectedFileName(file.value_or(defaultFileName())) {
    // Only a file the caller asked for is logged as a selection; falling back to the default
    // article is not.
    if (file) {
        trackSelection(*file);
    }
    // Set directly instead of through `select`, which would log the default too and log a given
    // file twice.
    m_selected = m_preselectedFileName;
    currentModel = this;

    const QStringList scanned = listArticleFiles(m_resourceDirectory);
    QStringList order = readTableOfContents(m_resourceDirectory);
    // With contents b.md, a.md and scanned a.md, b.md, c.md the order becomes b.md, a.md, c.md.
    order += filesNotInContents(order, scanned);
    m_indexSource = loadArticles(m_resourceDirectory, order);
    m_index = m_indexSource;
}

// A model replaced by a newer one leaves `current` on the newer; QPointer forgets this one
// by itself when it is the current one.
KnowledgeBaseModel::~KnowledgeBaseModel() = default;

KnowledgeBaseModel *KnowledgeBaseModel::current() {
    return currentModel.data();
}

// Looks in the filtered list: a search that hides the selected article gives nullopt here while
// `m_selected` keeps its name, and clearing the search brings the article back.
std::optional<KnowledgeBaseModel::Article> KnowledgeBaseModel::selectedArticle() const {
    for (const Article &article : m_index) {
        if (article.fileName == m_selected) {
            return article;
        }
    }
    return std::nullopt;
}

// Every call is logged, even for the name already selected; the signal goes out only on a change.
void KnowledgeBaseModel::select(const QString &fileName) {
    const bool changed = m_selected != fileName;
    m_selected = fileName;
    trackSelection(m_selected);
    if (changed) {
        emit selectedChanged();
    }
}

void KnowledgeBaseModel::setSearchQuery(const QString &query) {
    m_searchQuery = query;
    // Sent before the list is rebuilt, so a directly connected slot that reads the index here
    // still sees the previous result.
    emit searchQueryChanged();
    // An empty query would match every title, and with a single article would select it. Returning
    // early restores the full list and leaves the selection alone.
    if (query.isEmpty()) {
        m_index = m_indexSource;
        emit indexChanged();
        return;
    }
    QList<Article> matches;
    for (const Article &article : std::as_const(m_indexSource)) {
        if (article.title.contains(query, Qt::CaseInsensitive)) {
            matches.append(article);
        }
    }
    m_index = matches;
    emit indexChanged();
    // One match is opened at once and no match clears the selection; with several the selection
    // stays, even if it is not among them.
    if (m_index.size() == 1) {
        select(m_index.constFirst().fileName);
    } else if (m_index.isEmpty()) {
        select(QString());
    }
}

// Tries the folder itself before "images", and the exact name before the one with ".png". For
// "icon" that is icon, icon.png, images/icon, images/icon.png; the first existing file wins.
std::optional<QString> KnowledgeBaseModel::imagePath(const QString &name) const {
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) {
        return std::nullopt;
    }
    const QDir root(m_resourceDirectory);
    QStringList candidates{name};
    if (QFileInfo(name).suffix().isEmpty()) {
        candidates.append(name + u".png");
    }
    for (const QString &folder : {QString(), QStringLiteral("images")}) {
        for (const QString &candidate : candidates) {
            const QString path = folder.isEmpty() ? root.filePath(candidate)
                                                  : root.filePath(folder + u'/' + candidate);
            if (QFileInfo(path).isFile()) {
                return path;
            }
        }
    }
    return std::nullopt;
}

QStringList KnowledgeBaseModel::listArticleFiles(const QString &directory) {
    QStringList names;
    const QDir dir(directory);
    // An empty path must be caught first, because QDir takes it as the current working directory.
    if (directory.isEmpty() || !dir.exists()) {
        return names;
    }
    scan(dir, names);
    return names;
}

QStringList KnowledgeBaseModel::tableOfContents(const QString &text) {
    QStringList names;
    for (const QString &raw : ArticleText::splitLines(text)) {
        const QString line = ArticleText::trimWhiteSpaceAndNewlines(raw);
        // The line is already trimmed, so indented entries count too, and a bare "- " has shrunk
        // to "-" and is skipped.
        if (line.startsWith(u"- ")) {
            // Keeps what follows the last "- ": "- Intro - intro.md" gives "intro.md".
            names.append(line.split(QStringLiteral("- ")).constLast());
        }
    }
    return names;
}

QStringList KnowledgeBaseModel::readTableOfContents(const QString &directory) {
    if (directory.isEmpty()) {
        return {};
    }
    const std::optional<QString> text = ArticleText::readFile(QDir(directory).filePath(tocName));
    // Without a readable table of contents the list is empty, and the index falls back to the
    // scan's order.
    return text ? tableOfContents(*text) : QStringList();
}

QStringList KnowledgeBaseModel::filesNotInContents(const QStringList &contents,
                                                   const QStringList &scanned) {
    QStringList rest;
    for (const QString &name : scanned) {
        if (!contents.contains(name)) {
            rest.append(name);
        }
    }
    return rest;
}

// Text that does not begin with "# " at its very first character is no article. "#
// Start\nOne\nTwo" gives the title "Start" and the content "One\nTwo"; the heading line is not
// part of the content.
std::optional<KnowledgeBaseModel::Article>
KnowledgeBaseModel::articleFromText(const QString &fileName, const QString &text) {
    if (!text.startsWith(u"# ")) {
        return std::nullopt;
    }
    QStringList lines = ArticleText::splitLines(text);
    QString title = lines.takeFirst();
    title.remove(QStringLiteral("# "));
    return Article{fileName, ArticleText::trimWhiteSpaceAndNewlines(title), lines.join(u'\n')};
}

std::optional<KnowledgeBaseModel::Article>
KnowledgeBaseModel::loadArticle(const QString &directory, const QString &fileName) {
    // Only a file at the folder's top level counts; a name with a path in it could reach
    // outside the folder.
    if (directory.isEmpty() || fileName.isEmpty() || fileName.contains(u'/')) {
        return std::nullopt;
    }
    const std::optional<QString> text = ArticleText::readFile(QDir(directory).filePath(fileName));
    return text ? articleFromText(fileName, *text) : std::nullopt;
}

// Keeps the order of `names` and silently drops those that do not load, such as a contents entry
// whose file is gone.
QList<KnowledgeBaseModel::Article> KnowledgeBaseModel::loadArticles(const QString &directory,
                                                                    const QStringList &names) {
    QList<Article> articles;
    for (const QString &name : names) {
        if (std::optional<Article> article = loadArticle(directory, name)) {
            articles.append(*std::move(article));
        }
    }
    return articles;
}
