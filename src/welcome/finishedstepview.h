#pragma once

#include <QWidget>

/// The last step: closing words and the annotated picture of a tile window. Made and owned by
/// the onboarding window's step switch; GUI thread.
class FinishedStepView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinishedStepView)

public:
    static constexpr int pictureWidth = 450;

    explicit FinishedStepView(QWidget *parent = nullptr);
};
