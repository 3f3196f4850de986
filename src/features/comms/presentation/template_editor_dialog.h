#pragma once

#include "core/db/tables/message_templates_table.h"
#include "features/comms/domain/template_language.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace dv {

class CommsRepository;
class FeatureServices;
class InlineSnackBars;

// The preview values of every catalogue variable in one language.
TemplateVars sampleTemplateVars(const QString& locale);

// Rewrites one template's text: variable chips, a live preview, the lint of
// unknown variables and unbalanced sections, save, and restore of the
// built-in text of a system template.
class TemplateEditorDialog final : public QDialog {
    Q_OBJECT
public:
    // `tmpl`: the template as the list holds it now; none shows an empty dialog.
    TemplateEditorDialog(FeatureServices& services, std::optional<MessageTemplate> tmpl, QWidget* parent = nullptr);
    ~TemplateEditorDialog() override;

    QPlainTextEdit* textEdit() const { return text_; }
    QLabel* errorLabel() const { return error_; }
    QTextBrowser* preview() const { return preview_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* restoreButton() const { return restore_; }
    QList<QPushButton*> chips() const { return chips_; }
    // The dialog's own notices (a refused save), above its buttons.
    InlineSnackBars& notices() const { return *notices_; }
    void insertVariable(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void save();
    void restore();

    FeatureServices& services_;
    CommsRepository& repo_;
    std::optional<MessageTemplate> template_;
    bool saving_ = false;
    bool focusedOnce_ = false;
    std::optional<QString> officeName_;  // the organisation's name in the template's language
    QPlainTextEdit* text_ = nullptr;
    QLabel* error_ = nullptr;
    QTextBrowser* preview_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* restore_ = nullptr;
    QList<QPushButton*> chips_;
    std::unique_ptr<InlineSnackBars> notices_;
};

}  // namespace dv
