#include "knowledgeview/openknowledge.h"

#include "knowledgeview/knowledgefilename.h"
#include "shell/tileapp.h"
#include "storage/arguments.h"

void openKnowledge(const std::optional<QString> &fileName) {
    TileApp *app = TileApp::shared();
    if (!app) {
        return;
    }
    if (fileName) {
        Arguments::add(KnowledgeFileName{*fileName});
    }
    app->openWindow(QStringLiteral("kb"), true);
}
