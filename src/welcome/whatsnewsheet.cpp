/*
 * Decides whether the running version has news to show, then builds and colours the dialog that
 * shows it. presentIfDue parses the version, asks the record in the settings for an entry, records
 * it and opens the sheet over the window. The constructor lays out the widgets and leaves their
 * colours to applyColors, which runs again when the palette changes and needs the label lists and
 * the buttons in place. The Learn more button goes through openPage, which hands the address to
 * the configured callback or else to the desktop.
 */
#include "welcome/whatsnewsheet.h"

#include "platform/webpages.h"
#include "platform/whatsnewrecord.h"
#include "storage/bundle.h"
#include "storage/settingsfiles.h"
#include "uikit/palette.h"
#include "uikit/symbolimage.h"
#include "welcome/whatsnewprovider.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int sheetWidth = 460;
constexpr int sheetHeight = 330;
constexpr int symbolSide = 34;

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed sheet size
// whatever the screen's dots per inch.
QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// An empty name means that the entry sets no colour, and the caller's palette colour applies; any
// other name goes to the named colours and never reaches the fallback.
QColor colorNamed(const QString &name, const QColor &fallback) {
    return name.isEmpty() ? fallback : Palette::namedColor(name);
}

// Without a file this opens the user's own settings under that organisation and application name;
// a given file is read and written as INI. It returns a pointer because QSettings can be neither
// copied nor moved.
std::unique_ptr<QSettings> openSettings(const QString &file) {
    if (file.isEmpty()) {
        return std::make_unique<QSettings>(QStringLiteral("quorbel"), QStringLiteral("quorbel"));
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

WhatsNewSheet::Configuration WhatsNewSheet::Configuration::application() {
    return {Bundle::main().appVersionLong(), WhatsNewProvider().whatsNewCollection(), {}, {}};
}

// The entry is copied into m_entry, because the sheet stays on screen after presentIfDue has
// returned and the configuration it was given may be gone by then.
WhatsNewSheet::WhatsNewSheet(const WhatsNewEntry &entry, std::function<void(const QUrl &)> openUrl,
                             QWidget *parent)
    : QDialog(parent, Qt::Sheet)
    , m_entry(entry)
    , m_openUrl(std::move(openUrl)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(entry.title);
    setFixedSize(sheetWidth, sheetHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(44, 34, 44, 22);
    column->setSpacing(0);

    auto *title = new QLabel(entry.title, this);
    title->setObjectName(QStringLiteral("whatsNewTitle"));
    title->setFont(pixelFont(30, QFont::Bold));
    title->setAlignment(Qt::AlignHCenter);
    // QLabel otherwise guesses the format, and a title that looks like markup would be rendered as
    // rich text.
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);
    column->addSpacing(30);

    for (const WhatsNewFeature &feature : entry.features) {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        auto *symbol = new QLabel(this);
        // The label is 40 by 34 pixels, a little wider than the symbol centred in it; the fixed
        // width makes the texts of all rows start at the same place.
        symbol->setFixedSize(symbolSide + 6, symbolSide);
        symbol->setAlignment(Qt::AlignCenter);
        // The names travel with the label, so applyColors can draw the pixmap anew without
        // matching labels to the entry's features.
        symbol->setProperty("symbolName", feature.symbol);
        symbol->setProperty("symbolColor", feature.symbolColor);
        m_symbols.append(symbol);
        row->addWidget(symbol, 0, Qt::AlignTop);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *featureTitle = new QLabel(feature.title, this);
        featureTitle->setObjectName(QStringLiteral("featureTitle"));
        featureTitle->setFont(pixelFont(14, QFont::DemiBold));
        featureTitle->setTextFormat(Qt::PlainText);
        auto *subtitle = new QLabel(feature.subtitle, this);
        subtitle->setObjectName(QStringLiteral("featureSubtitle"));
        subtitle->setFont(pixelFont(13));
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setWordWrap(true);
        m_subtitles.append(subtitle);
        texts->addWidget(featureTitle);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        column->addLayout(row);
        column->addSpacing(22);
    }
    // Takes up the height that is left over, which keeps the buttons at the bottom however few
    // features there are.
    column->addStretch(1);

    if (entry.hasSecondaryAction) {
        m_secondary = new QPushButton(entry.secondaryAction.title, this);
        m_secondary->setObjectName(QStringLiteral("whatsNewSecondary"));
        m_secondary->setFlat(true);
        // Push buttons in a dialog are auto-default, so with the focus here Enter would open the
        // page; switched off, Enter stays with the primary button.
        m_secondary->setAutoDefault(false);
        m_secondary->setCursor(Qt::PointingHandCursor);
        m_secondary->setFont(pixelFont(13));
        connect(m_secondary, &QPushButton::clicked, this, &WhatsNewSheet::openPage);
        column->addWidget(m_secondary, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    m_primary = new QPushButton(entry.primaryAction.title, this);
    m_primary->setObjectName(QStringLiteral("whatsNewPrimary"));
    m_primary->setDefault(true);
    m_primary->setFont(pixelFont(14, QFont::DemiBold));
    m_primary->setMinimumHeight(36);
    connect(m_primary, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(m_primary);

    // Comes last, since it uses m_primary and walks the lists filled above.
    applyColors();
}

WhatsNewSheet *WhatsNewSheet::presentIfDue(QWidget *window, const Configuration &configuration) {
    const std::optional<WhatsNewVersion> running =
        WhatsNewVersion::parse(configuration.runningVersion);
    if (!running) {
        return nullptr;
    }
    const std::unique_ptr<QSettings> settings = openSettings(configuration.settingsFile);
    WhatsNewRecord record(*settings);
    const std::optional<qsizetype> index = record.select(*running, configuration.entries);
    if (!index) {
        return nullptr;
    }
    const WhatsNewEntry &entry = configuration.entries.at(*index);
    // A record that could not be written would bring the sheet over every welcome window of
    // the run; it comes once per run then, and the run says once why it will come back.
    static QSet<QString> unrecorded;
    // Keyed by settings file and version together, so a failed write for one of them does not
    // silence the sheet for another.
    const QString memo = settings->fileName() + u'|' + entry.version.toString();
    if (unrecorded.contains(memo)) {
        return nullptr;
    }
    // Recorded as it is shown, so that a crash or a closed window never brings it back.
    if (!record.add(entry.version)) {
        unrecorded.insert(memo);
        SettingsFiles::printError(
            QStringLiteral("Could not record in %1 that the what's-new sheet of version %2 was "
                           "shown; it will show again at the next start.")
                .arg(settings->fileName(), entry.version.toString()));
    }
    auto *sheet = new WhatsNewSheet(entry, configuration.openUrl, window);
    // The sheet deletes itself once closed, so the returned pointer is good only until then.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), so the caller gets the sheet while it is on screen.
    sheet->open();
    return sheet;
}

// Opening the page leaves the sheet up; only the primary button accepts the dialog.
void WhatsNewSheet::openPage() {
    const QUrl url = WebPages::url(WebPages::Page::Product, m_entry.secondaryAction.pageAddress);
    if (url.isEmpty()) {
        return;
    }
    if (m_openUrl) {
        m_openUrl(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

void WhatsNewSheet::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A sheet covers its window: centred over it, whatever the window manager would pick.
    if (const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr) {
        // Worked through for a window at 100,100 of 800 by 600: the centre is 499,399, and taking
        // off half of 460 by 330 puts the sheet at 269,234.
        const QRect area = window->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void WhatsNewSheet::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    // A hairline edge keeps the sheet apart from the window it covers, also where the window
    // manager draws no frame around a dialog.
    QPainter painter(this);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.2F);
    painter.setPen(edge);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the full
    // 460 by 330 would lose its right and bottom lines; 459 by 329 fits.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WhatsNewSheet::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    // The palettes and style sheets set by applyColors can cause palette changes themselves; the
    // flag keeps those from starting it again.
    if (event->type() == QEvent::PaletteChange && !m_applyingColors) {
        applyColors();
    }
}

void WhatsNewSheet::applyColors() {
    m_applyingColors = true;
    for (QLabel *symbol : std::as_const(m_symbols)) {
        const QColor color = colorNamed(symbol->property("symbolColor").toString(),
                                        palette().color(QPalette::WindowText));
        symbol->setPixmap(SymbolImage::pixmap(symbol->property("symbolName").toString(), symbolSide,
                                              color, devicePixelRatioF()));
    }
    for (QLabel *subtitle : std::as_const(m_subtitles)) {
        // Starts from the label's current palette, so only the text colour is replaced.
        QPalette colors = subtitle->palette();
        colors.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
        subtitle->setPalette(colors);
    }
    const WhatsNewAction &primary = m_entry.primaryAction;
    const QColor background =
        colorNamed(primary.backgroundColor, palette().color(QPalette::Highlight));
    const QColor foreground =
        colorNamed(primary.foregroundColor, palette().color(QPalette::HighlightedText));
    // Colours are written with their alpha, so a translucent named colour stays translucent. The
    // pressed shade is the background at 1/1.15 of its brightness.
    m_primary->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                       " padding: 6px 16px; }"
                       " QPushButton:pressed { background: %3; }"
                       " QPushButton:focus { border: 2px solid %4; }")
            .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb),
                 background.darker(115).name(QColor::HexArgb),
                 palette().color(QPalette::Highlight).lighter(130).name(QColor::HexArgb)));
    // Null when the entry has no secondary action.
    if (m_secondary) {
        const QColor link =
            colorNamed(m_entry.secondaryAction.foregroundColor, palette().color(QPalette::Link));
        m_secondary->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 10px; }"
                           " QPushButton:pressed { color: %2; }")
                .arg(link.name(QColor::HexArgb), link.darker(130).name(QColor::HexArgb)));
    }
    m_applyingColors = false;
}
