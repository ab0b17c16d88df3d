#pragma once

#include <QList>
#include <QSet>
#include <QString>

class TileModel;

/// Turns an auto-capture group's display text into the runs a tile's pattern field draws: the
/// tile's heading in place of "(.heading)", and each known bracketed token as a highlighted
/// label. A plain value made by the pattern field on the GUI thread; the drawing is the view's:
/// plain runs in the control-text colour, token runs in "TokenText" at 90 % opacity on
/// "TokenBackground", bold at the label font size plus one point, with the arrow cursor.
class CaptureRenderer final {
public:
    enum class RunKind { plain, token };

    struct Run {
        QString text;
        RunKind kind = RunKind::plain;
        friend bool operator==(const Run &, const Run &) = default;
    };

    /// `model` may be null (then the heading is the placeholder "Some text"); it is only read.
    CaptureRenderer(QString text, const TileModel *model, bool isInteractive = false);

    const QString &text() const { return m_text; }
    const TileModel *model() const { return m_model; }
    bool isInteractive() const { return m_isInteractive; }

    /// The runs in order, never two plain runs in a row; a token run carries one blank before
    /// and after the token. Every character outside recognised tokens appears exactly once.
    QList<Run> render() const;

    /// The bracketed texts drawn as labels: "Text", "Text or number", "Boolean", "Intervals".
    static const QSet<QString> &knownTokens();

private:
    QString headingSubstituted() const;

    QString m_text;
    const TileModel *m_model = nullptr;
    bool m_isInteractive = false;
};
