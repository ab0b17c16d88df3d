#pragma once

#include "storage/alertqueue.h"
#include "storage/launcharguments.h"

#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>

class AppModel;
class InputProvider;
class PreferencesModel;
class TileGrid;
struct LogInputConfiguration;

/// One tile window: owns the `AppModel` of one watched process or followed file, starts its
/// log source when shown and lays its tiles out as a grid over the window's gradient. Closing
/// the window stops the source, writes a pending save and releases the model. Made by the
/// application object; GUI thread.
class AppWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppWindow)

public:
    /// Makes the log source for a configuration; replaceable for tests.
    using SourceFactory =
        std::function<std::unique_ptr<InputProvider>(const LogInputConfiguration &)>;

    AppWindow(LaunchArguments arguments, PreferencesModel *preferences, AlertQueue *alertQueue,
              QWidget *parent = nullptr);
    ~AppWindow() override;

    /// A file path (beginning with "/") is followed as a file, any other name is a process
    /// whose journal entries are streamed.
    static std::unique_ptr<InputProvider> makeSource(const LogInputConfiguration &configuration);
    static void setSourceFactory(SourceFactory factory);

    /// The height of the title-bar strip the grid formula leaves out.
    static constexpr int titleBarStrip = 28;
    /// The window's content size for a grid of `rows` rows whose formula size is `gridSize`.
    static QSize contentSize(const QSize &gridSize, int rows);

    AppModel *appModel() const { return m_appModel; }
    const LaunchArguments &arguments() const { return m_arguments; }
    TileGrid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchExposure();
    void appeared();
    void configure();
    void relayout();
    void release();

    LaunchArguments m_arguments;
    QPointer<PreferencesModel> m_preferences;
    QPointer<AlertQueue> m_alertQueue;
    AppModel *m_appModel = nullptr;
    QWidget *m_content = nullptr;
    TileGrid *m_grid = nullptr;
    bool m_started = false;
    QPointer<QWindow> m_watchedHandle;
    bool m_wasExposed = false;
};
