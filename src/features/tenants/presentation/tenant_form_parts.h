#pragma once

#include <QComboBox>
#include <QLabel>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace dv {

// A salutation picker that also takes a free-text title: the eight labels of
// the interface language to pick from, or anything typed.
class SalutationField final : public QComboBox {
    Q_OBJECT
public:
    explicit SalutationField(const std::optional<QString>& salutation, QWidget* parent = nullptr);
    // A code, a free text, or none (salutationValueOf of the text).
    std::optional<QString> value() const;
    // Wide enough for its placeholder whole at the current text size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The kind of identity document; "national_id" first.
class IdKindDropdown final : public QComboBox {
    Q_OBJECT
public:
    explicit IdKindDropdown(const std::optional<QString>& idKind, QWidget* parent = nullptr);
    QString value() const;
};

// The hint under an identity number that does not look like a Saudi ID: an
// info icon and a line in the warning colour. It follows every change of the
// number and never blocks saving.
class KsaIdWarning final : public QWidget {
    Q_OBJECT
public:
    explicit KsaIdWarning(QLineEdit* number, QWidget* parent = nullptr);
    // Whether the number asks for the hint (the widget may be hidden by its kind).
    bool applies() const { return applies_; }
    void setActive(bool active);  // false while the identity kind is not a national id
    QLabel* textLabel() const { return text_; }

private:
    void refresh();

    QLineEdit* number_;
    QLabel* text_;
    bool applies_ = false;
    bool active_ = true;
};

}  // namespace dv

namespace dv {

// "Individual" / "Company": two exclusive buttons over the stored kind.
class TenantKindSwitch final : public QWidget {
    Q_OBJECT
public:
    explicit TenantKindSwitch(const QString& kind, QWidget* parent = nullptr);
    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    bool isCompany() const { return kind_ == QStringLiteral("company"); }

signals:
    void kindChanged(const QString& kind);

private:
    QString kind_;
    QPushButton* person_;
    QPushButton* company_;
};

}  // namespace dv

namespace dv {

class DvFormDialog;

// The tenant dialogs' two side-by-side rows: the salutation (fixed width, a person's
// only) before the name; the identity kind (fixed width) before the number, with
// the identity hint under the row. Field widths come from the row alone, so the
// hint showing or hiding moves nothing across.
void addTenantNameRow(DvFormDialog& dialog, SalutationField* salutation, QLineEdit* name);
void addIdentityRow(DvFormDialog& dialog, IdKindDropdown* idKind, QLineEdit* number, KsaIdWarning* warning);

// The form's check of a text that must not be blank.
std::function<std::optional<QString>()> requiredText(const QLineEdit* field);

// The tenant dialogs' fields by kind: `personKeys` and the identity hint only
// for a person (the hint only for a national id), the number labelled as an
// identity or a CR number. Typed texts stay.
void showTenantKind(DvFormDialog& dialog, const TenantKindSwitch& kind, const IdKindDropdown& idKind, KsaIdWarning& warning,
                    const QStringList& personKeys);

}  // namespace dv
