#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

/// The argument of a knowledge window: the file name of the article to show, such as
/// "getting-started-zentra.md". Queued in `Arguments` before the "kb" window opens.
struct KnowledgeFileName {
    static constexpr const char *typeName = "KnowledgeFileName";

    QString name;

    /// {"name": …}
    QJsonObject toJson() const;
    static std::optional<KnowledgeFileName> fromJson(const QJsonObject &object);

    friend bool operator==(const KnowledgeFileName &, const KnowledgeFileName &) = default;
};
