#pragma once

#include <QWidget>

class QLabel;

/// The last step: closing words and the annotated picture of a tile window. Made and owned by
/// the onboarding window's step switch; GUI thread.
class FinishedStepView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinishedStepView)

public:
    static constexpr int pictureWidth = 450;
    static constexpr int bottomPadding = 40;

    explicit FinishedStepView(QWidget *parent = nullptr);

    /// Keeps the step, `width` wide, within `height` where it can: the padding below it gives
    /// way first, down to the usual padding, then the picture shrinks with its proportions.
    void fitTo(int width, int height);

    QLabel *picture() const { return m_picture; }

private:
    QLabel *m_picture;
};
