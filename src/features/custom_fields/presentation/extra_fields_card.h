#pragma once

#include "features/custom_fields/application/custom_fields_providers.h"

#include <QFrame>
#include <QWidget>
#include <QHash>
#include <QPointer>

class QVBoxLayout;

namespace dv {

class Clock;
class CustomFieldEditor;

// The extra fields of one record, each filled in place. Hidden while its scope
// has no active field. Editors are kept by definition id, so fields added,
// archived or restored while it is shown never move a typed text to another
// field. A press anywhere outside the focused text or number line saves it
// first (an application event filter); Tab does not.
class ExtraFieldsCard final : public QWidget {
    Q_OBJECT
public:
    ExtraFieldsCard(CustomFieldsProviders& providers, const Clock& clock, QString entityTable, QString entityId,
                    QWidget* parent = nullptr);

    // The editor of a definition while it is shown, else none.
    CustomFieldEditor* editorFor(const QString& defId) const { return editors_.value(defId); }
    QList<CustomFieldEditor*> editors() const;
    // Whether the card shows (its scope has active fields).
    bool isShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    const CustomFieldsRepository& repo_;
    const Clock& clock_;
    QString entityTable_;
    QString entityId_;
    CustomFieldsShared<std::vector<CustomFieldDef>> defs_;
    CustomFieldsShared<CustomFieldValueMap> values_;
    QFrame* frame_ = nullptr;  // hidden, not the card itself, so a card without a parent never becomes a window
    QVBoxLayout* fields_ = nullptr;
    QHash<QString, QPointer<CustomFieldEditor>> editors_;
};

}  // namespace dv
