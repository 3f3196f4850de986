#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace dv {

// Chooses files to attach. Injected, so tests answer without a dialog. The
// answer comes later through `done` (never within the call for the dialog),
// with local paths, empty when cancelled.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    virtual void pickFiles(QWidget* parent, const QStringList& extensions,
                           std::function<void(const QStringList& paths)> done) = 0;
};

// The system's file-open dialog, several files, restricted to `extensions`;
// window-modal and without a nested event loop.
class DialogFilePicker final : public FilePicker {
public:
    void pickFiles(QWidget* parent, const QStringList& extensions,
                   std::function<void(const QStringList& paths)> done) override;
};

// Answers with the paths it was given (empty: cancelled); remembers what was offered.
class FakeFilePicker final : public FilePicker {
public:
    void pickFiles(QWidget*, const QStringList& extensions,
                   std::function<void(const QStringList& paths)> done) override {
        offered = extensions;
        done(answer);
    }
    QStringList answer;
    QStringList offered;
};

}  // namespace dv
