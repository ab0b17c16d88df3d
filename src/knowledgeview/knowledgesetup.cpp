/*
 * Joins the knowledge window to the application: `attach` registers how a "kb" window is made or
 * reused and returns the function that requests one. The article's name does not pass through
 * these callbacks but waits in `Arguments`, where `KnowledgeWindow::create` or the reuse callback
 * picks it up.
 */
#include "knowledgeview/knowledgesetup.h"

#include "knowledgeview/knowledgefilename.h"
#include "knowledgeview/knowledgewindow.h"
#include "knowledgeview/openknowledge.h"
#include "shell/tileapp.h"
#include "storage/arguments.h"

#include <QPointer>

KnowledgeSetup::Opener KnowledgeSetup::attach(TileApp &app) {
    app.registerKind({
        .id = QStringLiteral("kb"),
        .title = QStringLiteral("Knowledge Base"),
        .size = {820, 580},
        .factory = []() -> QWidget * { return KnowledgeWindow::create(); },
        // Two requests before the first window shows: the second one's article goes to that
        // window instead of waiting for a later one.
        .reuse =
            [](QWidget *window) {
                const std::optional<KnowledgeFileName> argument =
                    Arguments::take<KnowledgeFileName>();
                if (auto *knowledge = qobject_cast<KnowledgeWindow *>(window);
                    knowledge && argument) {
                    knowledge->openLink(argument->name);
                }
            },
    });
    // The returned function can outlive the application object; the guarded pointer is then null
    // and a call does nothing.
    QPointer<TileApp> tileApp(&app);
    return [tileApp](const QString &fileName) {
        if (tileApp) {
            openKnowledge(*tileApp,
                          fileName.isEmpty() ? std::nullopt : std::optional<QString>(fileName));
        }
    };
}
