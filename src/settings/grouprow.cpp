/*
 * Builds one row from a group: a check box at the leading edge and a body with the description,
 * the examples in a two-column grid and two dividers. A click goes out through the callback with
 * the group's id, while a stored state comes in through setChecked, which stays silent, so the two
 * directions cannot feed each other. The texts are set once in the constructor; only the check
 * mark changes later.
 */
#include "settings/grouprow.h"

#include "settings/settingsstyle.h"
#include "storage/localizable.h"
#include "uikit/tilefonts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

GroupRow::GroupRow(const AutoCaptureGroup &group,
                   std::function<void(const QString &, bool)> toggled, QWidget *parent)
    : QWidget(parent)
    , m_id(group.id)
    , m_check(new QCheckBox(this))
    , m_body(new QWidget(this))
    , m_examples(new QGridLayout) {
    setObjectName(group.id);
    m_check->setObjectName(group.id + QStringLiteral("/isEnabled"));
    m_check->setAccessibleName(group.description);
    setChecked(group.isEnabled);
    // QCheckBox emits clicked for the user's action but not for setChecked, so only a real click
    // reaches the callback, which may be empty.
    connect(m_check, &QCheckBox::clicked, this, [this, toggled = std::move(toggled)](bool checked) {
        if (toggled) {
            toggled(m_id, checked);
        }
    });

    auto *description = new QLabel(group.description + QLatin1Char(':'), m_body);
    description->setObjectName(QStringLiteral("description"));
    // Plain text keeps characters such as < and & in a group's text from being read as markup.
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setContentsMargins(0, 3, 0, 0);

    // A first column of 150 points and a second that takes the rest, so examples stand two to
    // a line; the two dividers fill the cells after the last example.
    m_examples->setContentsMargins(0, 0, 0, 0);
    m_examples->setHorizontalSpacing(8);
    m_examples->setVerticalSpacing(4);
    m_examples->setColumnMinimumWidth(0, 150);
    m_examples->setColumnMinimumWidth(1, 10);
    m_examples->setColumnStretch(1, 1);
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, SettingsStyle::secondaryText(this));
    int cell = 0;
    // The running cell number gives the place: row cell / 2, column cell % 2. Three examples take
    // (0,0), (0,1) and (1,0), and the dividers then take cells 3 and 4, which are (1,1) and (2,0).
    for (const QStringList &chunk : exampleChunks(group.examples)) {
        for (const QString &example : chunk) {
            auto *text = new QLabel(example, m_body);
            text->setObjectName(QStringLiteral("example"));
            text->setTextFormat(Qt::PlainText);
            text->setFont(TileFonts::callout());
            text->setPalette(secondary);
            if (cell % 2 == 0) {
                text->setFixedWidth(150);
            }
            m_examples->addWidget(text, cell / 2, cell % 2, Qt::AlignLeading | Qt::AlignTop);
            ++cell;
        }
    }
    for (int i = 0; i < 2; ++i, ++cell) {
        auto *holder = new QWidget(m_body);
        holder->setObjectName(QStringLiteral("divider"));
        auto *padded = new QVBoxLayout(holder);
        padded->setContentsMargins(0, 6, 0, 0);
        padded->addWidget(SettingsStyle::divider(holder));
        m_examples->addWidget(holder, cell / 2, cell % 2);
    }

    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);
    body->addWidget(description);
    body->addLayout(m_examples);
    // Set on the body, so it also appears over the labels inside, which have no tooltip of their
    // own, but not over the check box.
    m_body->setToolTip(tooltipText(group.examples));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(m_check, 0, Qt::AlignTop);
    layout->addWidget(m_body, 1);
}

void GroupRow::setChecked(bool enabled) {
    // Keeps the check box's toggled signal from reaching anyone when the change comes from the
    // store.
    const QSignalBlocker blocker(m_check);
    m_check->setChecked(enabled);
}

QList<QStringList> GroupRow::exampleChunks(const QStringList &examples) {
    QList<QStringList> chunks;
    // mid stops at the end of the list, so three examples give a pair and then a single one.
    for (qsizetype i = 0; i < examples.size(); i += 2) {
        chunks.append(examples.mid(i, 2));
    }
    return chunks;
}

QString GroupRow::tooltipText(const QStringList &examples) {
    // Every example ends with a line feed, the last one too; without examples only the heading and
    // its blank line remain.
    QString text = Localizable::string(QStringLiteral("ExampleMatches")) + QStringLiteral(": \n\n");
    for (const QString &example : examples) {
        text += QStringLiteral("  ") + example + QLatin1Char('\n');
    }
    return text;
}
