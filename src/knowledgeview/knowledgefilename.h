#pragma once

#include "storage/decodingerror.h"

#include <QJsonValue>
#include <QString>

/// The argument of a knowledge window: the file name of the article to show, such as
/// "getting-started-zentra.md". Queued in `Arguments` before the "kb" window opens.
struct KnowledgeFileName {
    static constexpr const char *typeName = "KnowledgeFileName";

    QString name;

    /// {"name": …}
    QJsonValue encode() const;
    /// The key "name" required, a text.
    static DecodeResult<KnowledgeFileName> decode(const QJsonValue &json);

    friend bool operator==(const KnowledgeFileName &, const KnowledgeFileName &) = default;
};
