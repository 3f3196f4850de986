#pragma once

#include "l10n/bi_text.h"
#include "ui/components/dv_autocomplete_field.h"

#include <QFuture>

#include <functional>

namespace dv {

// The field where a property or unit type is picked from the live list or
// typed as a new name. Its text is its value: the caller turns it into a type
// id (ensurePropertyType / ensureNodeType). Suggestions are the options whose
// name holds the trimmed text exactly (case-sensitive); the arrow lists all.
template <typename T>
using TypeComboField = DvAutocompleteField<T>;

template <typename T>
TypeComboField<T>* makeTypeComboField(const QString& label, std::function<QList<T>()> options,
                                      std::function<QString(const T&)> display, QWidget* parent = nullptr) {
    typename TypeComboField<T>::Config config;
    config.label = label;
    config.hint = bi(QStringLiteral("اختر نوعًا أو اكتب اسمًا جديدًا"), QStringLiteral("Pick a type or write a new name"));
    config.options = [options, display](const QString& text) {
        const QString needle = text.trimmed();
        QList<T> found;
        for (const T& option : options())
            if (needle.isEmpty() || display(option).contains(needle, Qt::CaseSensitive)) found.append(option);
        return QtFuture::makeReadyFuture(found);
    };
    config.displayString = display;
    config.showAll = true;
    return new TypeComboField<T>(std::move(config), parent);
}

}  // namespace dv
