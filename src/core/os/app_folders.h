#pragma once

#include <QString>

namespace dv {

// The standard folders, injected so tests point them into a temporary tree.
class AppFolders {
public:
    virtual ~AppFolders() = default;
    virtual QString applicationSupport() const = 0;  // per-user application data
    virtual QString documents() const = 0;           // the user's documents folder
    virtual QString temporary() const = 0;
};

// The platform's folders (QStandardPaths).
class SystemFolders final : public AppFolders {
public:
    QString applicationSupport() const override;
    QString documents() const override;
    QString temporary() const override;
};

// All three under one root; for tests.
class FixedFolders final : public AppFolders {
public:
    explicit FixedFolders(QString root) : root_(std::move(root)) {}
    QString applicationSupport() const override { return root_ + QStringLiteral("/support"); }
    QString documents() const override { return root_ + QStringLiteral("/documents"); }
    QString temporary() const override { return root_ + QStringLiteral("/tmp"); }

private:
    QString root_;
};

}  // namespace dv
