#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace dv {

// The one line over a list: the search field, a segmented status choice
// (exactly one chosen), the property drop-down ("All" first) and "Clear
// filters". The screen connects the controls to its list controller and
// shows the controller's state back with showState.
class DvListToolbar final : public QWidget {
    Q_OBJECT
public:
    // `segments` as (Arabic, English) labels, by the status filter's order.
    DvListToolbar(const QString& searchHint, const QList<QPair<QString, QString>>& segments, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QButtonGroup* segments() const { return segments_; }
    QComboBox* propertyFilter() const { return property_; }
    QPushButton* clearButton() const { return clear_; }

    // The field takes the query only when it differs (so typing keeps its cursor).
    void showState(const QString& query, int segment, bool filtered);
    // "All" (no value) then the names; selects `chosen`, or "All" when it is none or gone.
    void setPropertyNames(const QStringList& names, const std::optional<QString>& chosen);

private:
    QLineEdit* search_;
    QButtonGroup* segments_;
    QComboBox* property_;
    QPushButton* clear_;
};

}  // namespace dv
