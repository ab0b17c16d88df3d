/*
 * Builds a scrolling list of check boxes from the automatic groups in the preferences and keeps
 * the two in step. A click recolours the box and writes the choice to the preferences, while a
 * change reported by the preferences goes through refresh(), which updates the boxes without
 * writing back. The boxes are kept by group id, so both directions meet at the same widget. The
 * list is built once, in the constructor; later changes alter check marks and colours, not rows.
 */
#include "welcome/autogroupsstepview.h"

#include "engine/autocapturegroup.h"
#include "knowledge/inlinemarkup.h"
#include "storage/preferencesmodel.h"
#include "uikit/divider.h"
#include "uikit/palette.h"
#include "uikit/textlabel.h"
#include "uikit/textstyle.h"
#include "welcome/onboardingtext.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *localized(const QString &key, const QFont &font, QWidget *parent) {
    QLabel *label = TextLabel::rich(InlineMarkup::localizedHtml(key), font, parent);
    label->setContentsMargins(0, 0, 0, OnboardingText::padding);
    return label;
}

// Hands the new check box back through `box`, which must not be null, so the caller can connect
// it; the box belongs to the returned row.
QWidget *groupRow(const AutoCaptureGroup &group, QCheckBox **box, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    *box = new QCheckBox(group.description + QLatin1Char(':'), row);
    (*box)->setFont(TextStyle::font(TextStyle::Role::headline));
    (*box)->setContentsMargins(6, 0, 6, OnboardingText::padding);
    (*box)->setChecked(group.isEnabled);
    layout->addWidget(*box);
    // A group without examples gets no inner widget, so no empty gap is left under its check box.
    if (!group.examples.isEmpty()) {
        auto *examples = new QWidget(row);
        auto *list = new QVBoxLayout(examples);
        list->setContentsMargins(20, 0, 20, 0);
        list->setSpacing(6);
        for (const QString &example : group.examples) {
            list->addWidget(
                TextLabel::plain(example, TextStyle::font(TextStyle::Role::body), examples));
        }
        layout->addWidget(examples);
    }
    layout->addSpacing(OnboardingText::padding - 3);
    layout->addWidget(new Divider(row, QPalette::Mid));
    layout->addSpacing(OnboardingText::padding - 3);
    return row;
}

} // namespace

AutoGroupsStepView::AutoGroupsStepView(PreferencesModel *preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, OnboardingText::padding);
    layout->setSpacing(OnboardingText::spacing);
    layout->addWidget(OnboardingText::stepTitle(QStringLiteral("SmartGroups"), this));
    layout->addWidget(localized(QStringLiteral("QuorbelFindsLogs"),
                                TextStyle::font(TextStyle::Role::title3), this));
    QFont bold = TextStyle::font(TextStyle::Role::title3);
    bold.setBold(true);
    layout->addWidget(localized(QStringLiteral("AutoGroupsCheckBoxes"), bold, this));

    m_listArea = new QScrollArea(this);
    m_listArea->setFrameShape(QFrame::NoFrame);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list follows the width of the viewport, so long texts have to fit there and only
    // vertical scrolling remains.
    m_listArea->setWidgetResizable(true);
    auto *list = new QWidget(m_listArea);
    list->setObjectName(QStringLiteral("groups"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(OnboardingText::padding, 0, OnboardingText::padding, 0);
    rows->setSpacing(0);
    if (m_preferences) {
        for (const AutoCaptureGroup &group : m_preferences->autoCapture()) {
            QCheckBox *box = nullptr;
            rows->addWidget(groupRow(group, &box, list));
            m_boxes.insert(group.id, box);
            // The check mark was set before the toggled signal is connected, so the first colour
            // has to be applied by hand.
            colorLabel(box);
            // The handler runs long after this loop has ended, so it holds its own copy of the id
            // rather than a reference to the group.
            const QString id = group.id;
            connect(box, &QCheckBox::toggled, this, [this, box, id](bool on) {
                colorLabel(box);
                if (m_preferences) {
                    m_preferences->setAutoCaptureEnabled(id, on);
                }
            });
        }
        // The settings window edits the same list; both stay in step.
        connect(m_preferences, &PreferencesModel::autoCaptureChanged, this,
                &AutoGroupsStepView::refresh);
    }
    // Takes up spare height, so that a few rows stay at the top instead of spreading out.
    rows->addStretch(1);
    m_listArea->setWidget(list);
    layout->addWidget(m_listArea, 1);
    layout->addWidget(localized(QStringLiteral("ModifyChoicesInSettings"),
                                TextStyle::font(TextStyle::Role::title3), this));
}

// The list is first squeezed to zero so that the layout's height measures everything else. If the
// step may be 600 high and the rest takes 250, a list that wants 500 gets 350 and one that wants
// 200 gets 200. If only 300 is allowed, the remaining 50 is raised to 120, and the step then
// exceeds its limit.
void AutoGroupsStepView::fitListTo(int width, int height) {
    constexpr int smallest = 120;
    m_listArea->setFixedHeight(0);
    const int rest = layout()->totalHeightForWidth(width);
    const int wanted = m_listArea->widget()->heightForWidth(width);
    // std::clamp needs an upper bound no lower than the lower one, hence the inner maximum for
    // lists that want less than 120.
    m_listArea->setFixedHeight(std::clamp(height - rest, smallest, std::max(smallest, wanted)));
}

void AutoGroupsStepView::refresh() {
    if (!m_preferences) {
        return;
    }
    for (const AutoCaptureGroup &group : m_preferences->autoCapture()) {
        // A group that had no row when the step was built has no box here and is passed over.
        if (QCheckBox *box = m_boxes.value(group.id)) {
            // Without the blocker, setChecked would fire the toggled handler and store the value
            // again. The blocked handler also does the colouring, so that is done directly below.
            const QSignalBlocker blocker(box);
            box->setChecked(group.isEnabled);
            colorLabel(box);
        }
    }
}

void AutoGroupsStepView::colorLabel(QCheckBox *box) {
    const QColor color = box->isChecked() ? Palette::systemBlue() : QColor(0x8E, 0x8E, 0x93);
    QPalette colors = box->palette();
    // Both text roles get the colour, so the label follows whichever of them the style draws with.
    colors.setColor(QPalette::WindowText, color);
    colors.setColor(QPalette::ButtonText, color);
    box->setPalette(colors);
}
