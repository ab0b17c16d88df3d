/*
 * Turns an article into a column of widgets. `showArticle` empties the layout, adds the title and
 * hands each parsed element to `elementView`, which picks the builder for its type. Pictures are
 * found through the callback given at construction, and one that cannot be loaded becomes a line
 * of text. Links in text and notes are not followed here but passed on through `linkActivated`,
 * whose receiver may call `showArticle` again while the clicked widget is still at work.
 */
#include "knowledgeview/articleview.h"

#include "knowledge/inlinemarkup.h"
#include "knowledgeview/articletextview.h"
#include "knowledgeview/noteview.h"
#include "uikit/tooltiptext.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int defaultPadding = 16;
constexpr int imagePadding = 8;

// A picture shown at a width, framed by a border of the secondary colour. A narrower article
// scales it down, keeping its proportions, so it never pushes the text out of view.
class FramedImage final : public QLabel {
public:
    // `m_aspect` is height over width, from which the height for a given width is worked out
    // later; the divisor is at least 1, so a pixmap without width does not divide by zero.
    FramedImage(const QPixmap &pixmap, int width, int border, QWidget *parent)
        : QLabel(parent)
        , m_width(width)
        , m_aspect(qreal(pixmap.height()) / qMax(1, pixmap.width()))
        , m_border(border) {
        const qreal ratio = devicePixelRatioF();
        // Scaled in device pixels to stay sharp: a width of 300 at a ratio of 2 makes a pixmap 600
        // pixels wide, and setting the ratio on it brings it back to 300 in layout units.
        QPixmap scaled =
            pixmap.scaledToWidth(int(std::lround(width * ratio)), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        setPixmap(scaled);
        // The label fits the pixmap to its own rectangle, which is what shrinks the picture when
        // the layout gives it less than `m_width`.
        setScaledContents(true);
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMaximumWidth(width);
    }

    QSize sizeHint() const override { return {m_width, heightForWidth(m_width)}; }
    // A minimum width of 1 lets the layout squeeze the picture; the label's own minimum would be
    // the pixmap's size.
    QSize minimumSizeHint() const override { return {1, heightForWidth(1)}; }
    bool hasHeightForWidth() const override { return true; }
    // A 400 by 300 picture shown at 200 has an aspect of 0.75: a width of 100 gives a height of
    // 75, and a width above 200 still gives 150.
    int heightForWidth(int width) const override {
        return int(std::lround(qMin(width, m_width) * m_aspect));
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QLabel::paintEvent(event);
        if (m_border <= 0) {
            return;
        }
        QPainter painter(this);
        QColor secondary = palette().color(QPalette::WindowText);
        secondary.setAlphaF(0.45);
        QPen pen(secondary, m_border);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // A pen is centred on the line it draws, so the rectangle is moved in by half the border:
        // with a border of 2 it is inset by 1 and the whole stroke stays inside the widget, over
        // the picture's edge.
        const qreal half = m_border / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }

private:
    int m_width;
    qreal m_aspect;
    int m_border;
};

// Wraps `content` in a row that keeps it at the left, the stretch taking the spare width. The
// layout makes the row its parent, so deleting the row deletes the content too.
QWidget *leading(QWidget *content, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

} // namespace

ArticleView::ArticleView(std::function<std::optional<QString>(const QString &)> imagePath,
                         QWidget *parent)
    : QWidget(parent)
    , m_imagePath(std::move(imagePath))
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ArticleView"));
    m_layout->setSpacing(spacing);
    m_layout->setContentsMargins(defaultPadding, 1, defaultPadding, 0);
}

// With a base of 10 the title and level 1 get 20, level 2 gets 13.5 and level 3 gets 11.5.
qreal ArticleView::headingPointSize(int level, qreal base) {
    switch (level) {
    case 0:
    case 1:
        return base * 2.0;
    case 2:
        return base * 1.35;
    case 3:
        return base * 1.15;
    default:
        return base;
    }
}

void ArticleView::showArticle(const std::optional<KnowledgeBaseModel::Article> &article) {
    m_article = article;
    // A taken item belongs to the caller, and deleting it does not delete its widget, so both are
    // disposed of. The widget goes through `deleteLater` because a clicked link can lead here from
    // inside that widget's own signal; hiding it first takes the old article off the screen at
    // once.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (!article) {
        return;
    }
    auto *title = new QLabel(article->title, this);
    title->setObjectName(QStringLiteral("ArticleTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    // The base is the view's own font size, so the title and the headings scale from the same
    // value.
    titleFont.setPointSizeF(headingPointSize(0, font().pointSizeF()));
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_layout->addSpacing(defaultPadding);
    m_layout->addWidget(title);
    for (const MarkParser::Element &element : MarkParser(article->content).parse()) {
        if (QWidget *view = elementView(element)) {
            view->setProperty("elementId", element.id);
            m_layout->addWidget(view);
        }
    }
    m_layout->addSpacing(20);
    m_layout->addStretch(1);
}

QWidget *ArticleView::elementView(const MarkParser::Element &element) {
    const MarkParser::Element::Kind &kind = element.kind;
    switch (kind.type) {
    case MarkParser::Element::Kind::Type::text:
        return textView(kind.text);
    case MarkParser::Element::Kind::Type::heading:
        return headingView(kind.level, kind.text);
    case MarkParser::Element::Kind::Type::image:
        return imageView(kind.name, kind.options);
    case MarkParser::Element::Kind::Type::note: {
        auto *note = new NoteView(kind.text, this);
        note->setObjectName(QStringLiteral("NoteView"));
        connect(note, &NoteView::linkActivated, this, &ArticleView::linkActivated);
        // The holder only adds space around the note, 8 pixels above and below and 16 at the
        // right. It is the holder, not the note, that `showArticle` marks with the element's id.
        auto *holder = new QWidget(this);
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, defaultPadding / 2, defaultPadding, defaultPadding / 2);
        layout->addWidget(note);
        return holder;
    }
    }
    return nullptr;
}

QWidget *ArticleView::textView(const QString &text) {
    // The text is a key of the string table, so an article line can be replaced there;
    // its inline mark-up is rendered, everything else escaped.
    auto *view = new ArticleTextView(InlineMarkup::localizedHtml(text), this);
    view->setObjectName(QStringLiteral("TextElement"));
    connect(view, &ArticleTextView::linkActivated, this, &ArticleView::linkActivated);
    // The parser puts a text element before each heading, image and note, so empty ones are
    // common. A hidden widget takes neither height nor spacing in the layout, while the element
    // keeps its widget.
    if (text.isEmpty()) {
        view->hide();
    }
    return view;
}

QWidget *ArticleView::headingView(int level, const QString &text) {
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("HeadingElement"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont headingFont = label->font();
    headingFont.setPointSizeF(headingPointSize(level, font().pointSizeF()));
    headingFont.setBold(level >= 1);
    label->setFont(headingFont);
    label->setProperty("headingLevel", level);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A heading belongs to the text below it, so the space goes above.
    label->setContentsMargins(0, level <= 2 ? 10 : 6, 0, 0);
    return label;
}

QWidget *ArticleView::imageView(const QString &name, const MarkParser::ImageOptions &options) {
    QPixmap pixmap;
    // Without a callback or a path the pixmap stays null, as it does when loading fails, so these
    // cases share the branch for a missing picture.
    if (const std::optional<QString> path = m_imagePath ? m_imagePath(name) : std::nullopt) {
        pixmap.load(*path);
    }
    QLabel *image = nullptr;
    if (pixmap.isNull()) {
        // A missing picture leaves its alternative text in its place.
        image = new QLabel(options.alt.isEmpty() ? name : options.alt, this);
        image->setTextFormat(Qt::PlainText);
        image->setEnabled(false);
        image->setProperty("missingImage", true);
    } else if (std::isfinite(options.width) && options.width > 0) {
        // The cap is applied before the conversion, so a huge width neither overflows the int nor
        // asks for an enormous pixmap: 100000 becomes 4096.
        const int width = int(std::min(options.width, 4096.0));
        image = new FramedImage(pixmap, width, int(options.borderWidth), this);
        image->setContentsMargins(0, 0, 0, 0);
    } else {
        // At its natural size, unframed, and still no wider than the article.
        const qreal ratio = devicePixelRatioF();
        // Pixels are turned into layout units: 600 pixels at a ratio of 2 are shown 300 wide, and
        // a tiny picture gets at least 1.
        image = new FramedImage(pixmap, qMax(1, int(std::lround(pixmap.width() / ratio))), 0, this);
    }
    image->setObjectName(QStringLiteral("ImageElement"));
    image->setToolTip(ToolTipText::plain(options.alt));
    QWidget *row = leading(image, this);
    // Infinity is the default and means that no width was set. With a finite width the row gets
    // its padding even when the picture is missing and only its text is shown.
    if (std::isfinite(options.width)) {
        row->layout()->setContentsMargins(imagePadding, imagePadding, imagePadding, imagePadding);
    }
    return row;
}
