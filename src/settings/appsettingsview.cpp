#include "settings/appsettingsview.h"

#include "settings/preferencescolorbutton.h"
#include "settings/settingsstyle.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "uikit/symbolbutton.h"
#include "uikit/tilefonts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

AppSettingsView::AppSettingsView(PreferencesModel *preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_name(new QLabel(this))
    , m_autoGroups(new QCheckBox(this))
    , m_clear(new SymbolButton(QStringLiteral("xmark.circle"), this)) {
    m_name->setObjectName(QStringLiteral("processName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(TileFonts::headline());
    m_autoGroups->setObjectName(QStringLiteral("UseAutoGroups"));
    m_autoGroups->setAccessibleName(Localizable::string(QStringLiteral("UseAutoGroups")));
    m_clear->setObjectName(QStringLiteral("clearColor"));
    m_clear->setFixedSize(PreferencesColorButton::frameSide, PreferencesColorButton::frameSide);
    m_clear->setSymbolSize({14, 14});
    m_clear->setColor(palette().color(QPalette::WindowText));
    m_clear->setToolTip(QString());
    m_clear->setKeyboardFocusable(true);

    auto *autoRow = new QHBoxLayout;
    autoRow->setSpacing(16);
    autoRow->addWidget(new QLabel(Localizable::string(QStringLiteral("UseAutoGroups")), this));
    autoRow->addWidget(m_autoGroups);
    autoRow->addStretch();

    auto *swatches = new QHBoxLayout;
    swatches->setSpacing(6);
    for (const TileColor color : TileColors::allCases) {
        auto *swatch = new PreferencesColorButton(
            color,
            [this](TileColor chosen) {
                write([chosen](AppSettings &app) { app.defaultTileColor = chosen; });
            },
            false, this);
        m_swatches.append(swatch);
        swatches->addWidget(swatch);
    }
    swatches->addWidget(m_clear);
    auto *colorRow = new QHBoxLayout;
    colorRow->setSpacing(16);
    colorRow->addWidget(new QLabel(Localizable::string(QStringLiteral("DefaultTileColor")), this));
    colorRow->addLayout(swatches);
    colorRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SettingsStyle::padding, SettingsStyle::padding,
                               SettingsStyle::padding, SettingsStyle::padding);
    layout->setSpacing(8);
    layout->addWidget(m_name);
    layout->addLayout(autoRow);
    layout->addLayout(colorRow);
    layout->addStretch();
    setMinimumHeight(100);
    // Made before the swatches, the clear button follows them as it stands.
    setTabOrder(m_swatches.constLast(), m_clear);

    connect(m_autoGroups, &QCheckBox::clicked, this, [this](bool checked) {
        write([checked](AppSettings &app) { app.useAutoCaptureGroups = checked; });
    });
    connect(m_clear, &SymbolButton::clicked, this,
            [this] { write([](AppSettings &app) { app.defaultTileColor.reset(); }); });
    if (m_preferences) {
        connect(m_preferences, &PreferencesModel::appsChanged, this, &AppSettingsView::showApp);
    }
}

// An index outside the list leaves the bound name empty and the pane blank.
void AppSettingsView::bind(qsizetype index) {
    m_index = index;
    const QList<AppSettings> apps = m_preferences ? m_preferences->apps() : QList<AppSettings>();
    m_boundName = index >= 0 && index < apps.size() ? apps.at(index).processName : QString();
    showApp();
}

// With [A, B, C] bound at 1 to B, removing A leaves [B, C]; position 1 now holds C, the names
// differ and the result is none. The binding does not follow B to position 0, so bind must be
// called again.
std::optional<AppSettings> AppSettingsView::app() const {
    if (!m_preferences || m_index < 0 || m_index >= m_preferences->apps().size()) {
        return std::nullopt;
    }
    const AppSettings &entry = m_preferences->apps().at(m_index);
    // The entry at the bound position must still be the app the pane was made for.
    if (entry.processName != m_boundName) {
        return std::nullopt;
    }
    return entry;
}

// The check through app comes first because the lines after it use m_preferences and m_index
// unguarded. The whole list is read, edited in one place and set again, so the other entries go
// back as they were read.
void AppSettingsView::write(const std::function<void(AppSettings &)> &edit) {
    if (!app()) {
        return;
    }
    QList<AppSettings> apps = m_preferences->apps();
    edit(apps[m_index]);
    m_preferences->setApps(apps);
}

void AppSettingsView::showApp() {
    const std::optional<AppSettings> entry = app();
    m_name->setText(entry ? entry->processName : QString());
    {
        const QSignalBlocker blocker(m_autoGroups);
        m_autoGroups->setChecked(entry && entry->useAutoCaptureGroups);
    }
    const bool hasColor = entry && entry->defaultTileColor.has_value();
    for (PreferencesColorButton *swatch : std::as_const(m_swatches)) {
        swatch->setSelected(hasColor && *entry->defaultTileColor == swatch->color());
    }
    if (!hasColor && m_clear->hasFocus()) {
        // Cleared from the keyboard: the focus stays with the colours rather than leaving the
        // pane.
        m_swatches.constLast()->setFocus(Qt::TabFocusReason);
    }
    m_clear->setVisible(hasColor);
}
