#pragma once

#include "engine/tilemodel.h"
#include "tiles/attributedfield.h"

#include <QPointer>
#include <QWidget>

class PatternEditor;
class PatternFieldMenu;

/// The header content of every tile kind but activity: the editor of a hand-made tile's
/// pattern, the read-only display of an auto-capture group's pattern with its menu, or nothing
/// once the field is hidden. Follows the tile's published properties; GUI thread only.
class PatternField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PatternField)

public:
    enum class Content { empty, editor, groupDisplay };

    explicit PatternField(TileModelPtr model, QWidget *parent = nullptr);

    Content content() const { return m_content; }
    /// The editor while `content()` is `editor`, else null.
    PatternEditor *editor() const;
    /// The group display while `content()` is `groupDisplay`, else null.
    AttributedField *groupDisplay() const;
    PatternFieldMenu *menu() const;

    /// Whether the group's display text is one bracketed value ("[…]"), drawn centred.
    static bool isValueOnlyCapture(const AutoCaptureGroup &group);
    /// The styled runs of the group display for `model`.
    static QList<AttributedField::Run> groupRuns(const TileModel &model);

private:
    void refresh();
    void clear();

    TileModelPtr m_model;
    Content m_content = Content::empty;
    QPointer<PatternEditor> m_editor;
    QPointer<AttributedField> m_display;
    QPointer<PatternFieldMenu> m_menu;
};
