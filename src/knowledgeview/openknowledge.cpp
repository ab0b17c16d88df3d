#include "knowledgeview/openknowledge.h"

#include "knowledge/knowledgebasemodel.h"
#include "knowledgeview/knowledgefilename.h"
#include "knowledgeview/knowledgewindow.h"
#include "platform/mainqueue.h"
#include "shell/tileapp.h"
#include "storage/arguments.h"

void openKnowledge(TileApp &app, const std::optional<QString> &fileName) {
    const QString name = fileName.value_or(KnowledgeBaseModel::defaultFileName());
    // An open knowledge window switches to the article; it is never in the window registry,
    // so openWindow alone would open a second one.
    if (KnowledgeBaseModel *model = KnowledgeBaseModel::current()) {
        model->select(name);
    } else {
        Arguments::add(KnowledgeFileName{name});
        app.openWindow(QStringLiteral("kb"), true);
    }
    // Queued after the window request, so the new window exists when this runs.
    QPointer<TileApp> self(&app);
    MainQueue::post([self] {
        if (self) {
            self->forEachWindow(KnowledgeWindow::titlePrefix(), &TileApp::bringToFront);
        }
    });
}
